// How alike two analysed sounds are.
#include "library/MatchScore.h"

#include <gtest/gtest.h>

using namespace ovra::library;

namespace
{
// Only the timbre fields are set; tempo and key keep their defaults, so the weights of centroid
// and energy alone make up the divisor.
MatchFeatures timbre(double centroid, double energy, const char* group = "")
{
    MatchFeatures f;
    f.centroid = centroid;
    f.energy = energy;
    f.tagGroup = group;
    return f;
}

MatchFeatures tempo(double bpm)
{
    MatchFeatures f;
    f.bpm = bpm;
    return f;
}

// The tonal flag has to be set, as the score skips the key term without it. Mode 0 is major and 1
// is minor.
MatchFeatures keyOf(int pc, int mode, double confidence = 1.0)
{
    MatchFeatures f;
    f.tonal = 1;
    f.keyPc = pc;
    f.keyMode = mode;
    f.keyConfidence = confidence;
    return f;
}

MatchOptions preset(int p, bool strict = false)
{
    MatchOptions o;
    o.preset = p;
    o.strictKey = strict;
    return o;
}
} // namespace

TEST(MatchScore, EqualTimbreScoresOneAndTheGroupBonusIsClamped)
{
    EXPECT_DOUBLE_EQ(matchScore(timbre(0.3, 0.5), timbre(0.3, 0.5), preset(0)), 1.0);
    // The two terms already average 1.0, so the group bonus would give 1.05 if the score were not
    // capped.
    EXPECT_DOUBLE_EQ(matchScore(timbre(0.3, 0.5, "Drums"), timbre(0.3, 0.5, "Drums"), preset(0)), 1.0);
    // Centroid 0.55 x 0.9 + energy 0.3 x 1, over 0.85, plus the 0.05 bonus.
    EXPECT_NEAR(matchScore(timbre(0.3, 0.5, "Drums"), timbre(0.4, 0.5, "Drums"), preset(0)),
                (0.55 * 0.9 + 0.3) / 0.85 + 0.05, 1e-12);
}

TEST(MatchScore, TempoCountsHalfAndDoubleAsEqual)
{
    struct Case
    {
        double a, b, expected;
    };
    // 120 against 60 and 90 against 180 are octaves and score in full, a 3 percent difference
    // scores half, and 90 against 120 is near neither.
    for (const auto& c : {Case{120, 60, 1.0}, Case{100, 103, 0.5}, Case{120, 90, 0.0}, Case{90, 180, 1.0}})
        EXPECT_NEAR(matchScore(tempo(c.a), tempo(c.b), preset(2)), c.expected, 1e-9) << c.a << " " << c.b;
}

TEST(MatchScore, KeysAgreeOnTheCircleOfFifthsUnlessStrict)
{
    const int C = 0, E = 4, A = 9;
    struct Case
    {
        MatchFeatures a, b;
        bool strict;
        double expected;
    };
    // Relative keys (A minor, C major) and neighbouring fifths (B and E major) score 0.8, and
    // strict mode accepts only the same key. Pitch class -3 must wrap round to 9, which is A.
    for (const auto& c :
         {Case{keyOf(A, 1), keyOf(C, 0), false, 0.8}, Case{keyOf(A, 1), keyOf(E, 1), false, 0.8},
          Case{keyOf(C, 0), keyOf(C, 1), false, 0.0}, Case{keyOf(C, 0), keyOf(C, 0), false, 1.0},
          Case{keyOf(A, 1), keyOf(C, 0), true, 0.0}, Case{keyOf(C, 0), keyOf(C, 0), true, 1.0},
          Case{keyOf(11, 0), keyOf(4, 0), false, 0.8}, Case{keyOf(-3, 1), keyOf(C, 0), false, 0.8}})
        EXPECT_NEAR(matchScore(c.a, c.b, preset(1, c.strict)), c.expected, 1e-12);
}

TEST(MatchScore, MissingTermsDoNotCount)
{
    auto notTonal = keyOf(0, 0);
    notTonal.tonal = 0;
    notTonal.bpm = 120;
    auto other = keyOf(7, 1);
    other.bpm = 120;
    EXPECT_DOUBLE_EQ(matchScore(notTonal, other, preset(1)), 1.0); // tempo alone

    // C and F sharp lie farthest apart, so the score would drop below 1 if a key of confidence 0.5
    // still counted.
    auto halfSure = keyOf(0, 0, 0.5);
    halfSure.bpm = 120;
    auto sure = keyOf(6, 0);
    sure.bpm = 120;
    EXPECT_DOUBLE_EQ(matchScore(halfSure, sure, preset(1)), 1.0); // the key term weighs nothing

    // With no term to weigh the score is 0, and a shared group adds no bonus by itself.
    EXPECT_EQ(matchScore(MatchFeatures{}, MatchFeatures{}, preset(2)), 0.0);
    MatchFeatures grouped;
    grouped.tagGroup = "Drums";
    EXPECT_EQ(matchScore(grouped, grouped, preset(0)), 0.0);
}

TEST(MatchScore, AnUnknownPresetWeighsLikePresetTwo)
{
    auto a = keyOf(0, 0);
    a.bpm = 100;
    a.centroid = 0.2;
    a.energy = 0.4;
    auto b = keyOf(7, 0);
    b.bpm = 101;
    b.centroid = 0.5;
    b.energy = 0.1;
    EXPECT_DOUBLE_EQ(matchScore(a, b, preset(7)), matchScore(a, b, preset(2)));
    // Presets 1 and 2 must differ on these sounds, or the equality above would prove little.
    EXPECT_NE(matchScore(a, b, preset(1)), matchScore(a, b, preset(2)));
}

TEST(MatchScore, FeaturesComeFromTheRecordAndItsFirstFolder)
{
    ovra::library::LibraryStore::Record record;
    record.bpm = 88.0;
    record.centroid = 0.25;
    record.tags = juce::String("//Drums/Kicks");
    record.sampleClass = juce::String("kick");
    const auto f = makeMatchFeatures(record);
    EXPECT_EQ(f.bpm, 88.0);
    EXPECT_EQ(f.tagGroup, "Drums");
    EXPECT_EQ(f.sampleClass, "kick");
    // Empty parts between slashes are skipped, so a path of slashes alone has no group.
    record.tags = juce::String("///");
    EXPECT_EQ(makeMatchFeatures(record).tagGroup, "");
}
