/*
 * Synthesises chords, click tracks and noise, runs them through ovra::analyseTempoAndKey and
 * checks the key and tempo fields of the result. Other tests skip the audio and call
 * keyProfileCorrelation, foldTempo and chooseTempoCandidate directly, so a failure there points to
 * one decision step rather than to the signal path. The random generators have fixed seeds and no
 * test shares state with another, so each can run alone and in any order.
 */
#include "dsp/TempoKeyAnalysis.h"
#include "dsp/KeyNames.h"
#include "dsp/TempoDetection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double kRate = 44100.0;

// Equal temperament anchored at note 69 = 440 Hz. Note 57 is twelve semitones lower, so the
// exponent is -1 and the result 220 Hz.
double noteFrequency(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// A chord of harmonic tones (four partials falling off), held for `seconds`.
juce::AudioBuffer<float> chord(const std::vector<int>& midiNotes, double seconds, int channels = 1)
{
    const int length = static_cast<int>(seconds * kRate);
    juce::AudioBuffer<float> buffer(channels, length);
    buffer.clear();
    for (int i = 0; i < length; ++i)
    {
        double value = 0.0;
        for (const int note : midiNotes)
            for (int partial = 1; partial <= 4; ++partial)
                value +=
                    std::sin(2.0 * M_PI * noteFrequency(note) * partial * i / kRate) / (partial * partial);
        // Each channel gets the same value, so a stereo chord differs from a mono one only in its
        // channel count. The partials add up to at most 1 + 1/4 + 1/9 + 1/16, about 1.42 per note,
        // so a triad scaled by 0.15 stays below 0.65.
        for (int c = 0; c < channels; ++c)
            buffer.setSample(c, i, static_cast<float>(0.15 * value));
    }
    return buffer;
}

// Decaying noise bursts on every beat, a little like a kick drum (about 30 ms to fall by 1/e). Much
// shorter clicks put the whole onset into one frame, and the lag refinement then reads up to
// 0.3 BPM off.
juce::AudioBuffer<float> clickTrack(double bpm, double seconds, double rate = kRate)
{
    const int length = static_cast<int>(seconds * rate);
    juce::AudioBuffer<float> buffer(1, length);
    buffer.clear();
    std::mt19937 generator(1234u);
    // Kept fractional on purpose: 128 BPM at 44100 Hz is 20671.875 samples per beat. Rounding k *
    // beat afresh for each click keeps the error within half a sample, whereas adding up a rounded
    // beat would drift and shift the tempo.
    const double beat = 60.0 / bpm * rate;
    const int clickLength = static_cast<int>(0.2 * rate);
    // The loop ends only through the break, once a beat falls at or past the end. At 120 BPM and
    // 10 s the beats are 22050 samples apart in 441000, which gives clicks k = 0 to 19.
    for (int k = 0;; ++k)
    {
        const int start = static_cast<int>(std::lround(k * beat));
        if (start >= length)
            break;
        for (int i = 0; i < clickLength && start + i < length; ++i)
        {
            // Maps the generator's 32-bit output to the range -1 up to, but not including, 1.
            // Scaling the raw output by hand gives the same sequence with every standard library,
            // which the library's distributions do not promise.
            const double noise = static_cast<double>(generator()) / 4294967296.0 * 2.0 - 1.0;
            buffer.setSample(0, start + i, static_cast<float>(0.8 * noise * std::exp(-i / (0.03 * rate))));
        }
    }
    return buffer;
}
} // namespace

TEST(KeyDetection, TriadsGiveTheirKey)
{
    struct Case
    {
        std::vector<int> notes;
        const char* expected;
    };
    const Case cases[] = {
        {{57, 60, 64}, "Am"}, // A C E
        {{60, 64, 67}, "C"},  // C E G
        {{62, 65, 69}, "Dm"}, // D F A
        {{66, 70, 73}, "F#"}, // F# A# C#
        {{64, 67, 71}, "Em"}, // E G B
        {{55, 59, 62}, "G"},  // G B D
    };
    for (const Case& c : cases)
    {
        const ovra::AnalysisResult result = ovra::analyseTempoAndKey(chord(c.notes, 3.0), {}, kRate);
        EXPECT_TRUE(result.hasKey) << c.expected;
        EXPECT_EQ(result.keyName, juce::String(c.expected));
        // The confidence has to be clear as well as in range: a correct name with a value under
        // 0.5 also fails.
        EXPECT_GE(result.keyConfidence, 0.5);
        EXPECT_LE(result.keyConfidence, 1.0);
    }
}

TEST(KeyDetection, PitchClassAndModeMatchTheName)
{
    const ovra::AnalysisResult result = ovra::analyseTempoAndKey(chord({57, 60, 64}, 3.0, 2), {}, kRate);
    ASSERT_TRUE(result.hasKey);
    // Pitch classes count semitones up from C = 0, so A is 9 (57 % 12). The mode is held
    // separately in minor, which is why both are checked against the chord behind "Am".
    EXPECT_EQ(result.keyPitchClass, 9);
    EXPECT_TRUE(result.minor);
}

TEST(KeyDetection, DetunedChordStillFindsItsKey)
{
    // A quarter of a semitone sharp; the tuning estimate pulls it back.
    const int length = static_cast<int>(3.0 * kRate);
    juce::AudioBuffer<float> buffer(1, length);
    // A factor of about 1.0175, which moves 440 Hz to about 447.7 Hz. It multiplies every partial
    // alike, so the tones stay harmonic and only their tuning against 440 Hz changes.
    const double detune = std::pow(2.0, 0.3 / 12.0);
    for (int i = 0; i < length; ++i)
    {
        double value = 0.0;
        for (const int note : {57, 60, 64})
            for (int partial = 1; partial <= 4; ++partial)
                value += std::sin(2.0 * M_PI * noteFrequency(note) * detune * partial * i / kRate) /
                         (partial * partial);
        buffer.setSample(0, i, static_cast<float>(0.15 * value));
    }
    const ovra::AnalysisResult result = ovra::analyseTempoAndKey(buffer, {}, kRate);
    EXPECT_EQ(result.keyName, "Am");
}

TEST(KeyDetection, ShorterThanOneSpectralFrameHasNoKey)
{
    // About 8000 samples, or 0.18 s. The notes are those that give "Am" at 3 s, so only the length
    // can be the reason for finding no key; -1 then marks the missing pitch class.
    const ovra::AnalysisResult result =
        ovra::analyseTempoAndKey(chord({57, 60, 64}, 8000.0 / kRate), {}, kRate);
    EXPECT_FALSE(result.hasKey);
    EXPECT_EQ(result.keyPitchClass, -1);
}

TEST(KeyDetection, NoiseIsNotTonal)
{
    juce::AudioBuffer<float> noise(1, static_cast<int>(3.0 * kRate));
    std::mt19937 generator(77u);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample(0, i, static_cast<float>(static_cast<double>(generator()) / 4294967296.0 - 0.5));
    const ovra::AnalysisResult result = ovra::analyseTempoAndKey(noise, {}, kRate);
    EXPECT_FALSE(result.hasKey);
}

TEST(TempoKeyAnalysis, SilenceAndBadInputGiveTheInitialResult)
{
    juce::AudioBuffer<float> silence(2, static_cast<int>(3.0 * kRate));
    silence.clear();
    // One tiny non-zero sample, so a test for exact zeros would not recognise this buffer as
    // silent; a level threshold has to.
    silence.setSample(0, 100, 1e-6f);
    const juce::AudioBuffer<float> tone = chord({57, 60, 64}, 2.0);
    // The tone is a usable signal, so its two rows can fail only on the rate. The NaN row matters
    // because every ordered comparison with NaN is false, so a check written as rate <= 0 would
    // let it through.
    const ovra::AnalysisResult results[] = {
        ovra::analyseTempoAndKey(silence, {}, kRate),
        ovra::analyseTempoAndKey(tone, {}, 0.0),
        ovra::analyseTempoAndKey(tone, {}, std::nan("")),
        ovra::analyseTempoAndKey(juce::AudioBuffer<float>(0, 100), {}, kRate),
        ovra::analyseTempoAndKey(juce::AudioBuffer<float>(1, 0), {}, kRate),
    };
    for (const ovra::AnalysisResult& r : results)
    {
        EXPECT_FALSE(r.hasBpm);
        EXPECT_EQ(r.bpm, 0.0);
        EXPECT_FALSE(r.hasKey);
        EXPECT_EQ(r.keyPitchClass, -1);
        EXPECT_TRUE(r.keyName.isEmpty());
    }
}

TEST(KeyProfileCorrelation, ProfileAgainstItselfIsOneAndFlatChromaIsMinusOne)
{
    std::array<double, 12> chroma{};
    const auto& major = ovra::majorKeyProfile();
    // Rotates the profile so that its tonic lands on pitch class 4: entry 0 goes to 4 and entry 8
    // wraps round to 0. Correlating with tonic 4 must undo exactly this rotation, and tonic 5 must
    // not fit.
    for (int i = 0; i < 12; ++i)
        chroma[static_cast<size_t>((i + 4) % 12)] = major[static_cast<size_t>(i)];
    EXPECT_NEAR(ovra::keyProfileCorrelation(chroma, major, 4), 1.0, 1e-12);
    EXPECT_LT(ovra::keyProfileCorrelation(chroma, major, 5), 0.9);

    // Equal bins have no variance, so a correlation would divide zero by zero. The exact result -1
    // is the lowest value a correlation can take, so a flat chroma cannot beat a real match.
    std::array<double, 12> flat{};
    flat.fill(0.25);
    EXPECT_EQ(ovra::keyProfileCorrelation(flat, major, 0), -1.0);
}

TEST(TempoDetection, ClickTracksGiveTheirTempo)
{
    struct Case
    {
        double bpm;
        double rate;
    };
    for (const Case& c : {Case{120.0, kRate}, Case{90.0, kRate}, Case{100.0, kRate}, Case{128.0, kRate},
                          Case{140.0, kRate}, Case{120.0, 48000.0}, Case{75.0, 26040.0}})
    {
        const ovra::AnalysisResult result =
            ovra::analyseTempoAndKey(clickTrack(c.bpm, 10.0, c.rate), {}, c.rate);
        EXPECT_TRUE(result.hasBpm) << c.bpm;
        EXPECT_NEAR(result.bpm, c.bpm, 0.15) << c.bpm << " at " << c.rate;
    }
}

TEST(TempoDetection, HundredTwentyIsReportedToOneDecimal)
{
    // The exact comparison holds at all three rates only if the tempo is rounded to a tenth: an
    // unrounded estimate would carry small, rate-dependent errors.
    for (const double rate : {44100.0, 48000.0, 26040.0})
    {
        const ovra::AnalysisResult result = ovra::analyseTempoAndKey(clickTrack(120.0, 10.0, rate), {}, rate);
        ASSERT_TRUE(result.hasBpm) << rate;
        EXPECT_DOUBLE_EQ(result.bpm, 120.0) << rate;
    }
}

TEST(TempoDetection, OnlyTheFirstTenSecondsCount)
{
    // 10 s at 120 BPM, then 20 s at 90 BPM: the later part is never analysed.
    juce::AudioBuffer<float> buffer(1, static_cast<int>(30.0 * kRate));
    buffer.clear();
    const auto first = clickTrack(120.0, 10.0);
    // The second part is twice as long as the first, so if the whole buffer were analysed, 90 BPM
    // would have the most beats behind it.
    const auto second = clickTrack(90.0, 20.0);
    buffer.copyFrom(0, 0, first, 0, 0, first.getNumSamples());
    buffer.copyFrom(0, first.getNumSamples(), second, 0, 0, second.getNumSamples());
    const ovra::AnalysisResult result = ovra::analyseTempoAndKey(buffer, {}, kRate);
    EXPECT_DOUBLE_EQ(result.bpm, 120.0);
}

TEST(TempoDetection, TooShortHasNoTempoButStillAKey)
{
    juce::AudioBuffer<float> buffer = chord({57, 60, 64}, 1.4);
    const juce::AudioBuffer<float> clicks = clickTrack(120.0, 1.4);
    // Both signals get their length from the same product of 1.4 s and kRate, so addFrom reads no
    // further than the clicks reach. The mix offers beats as well as a chord, which leaves the
    // short duration as the reason for the missing tempo.
    buffer.addFrom(0, 0, clicks, 0, 0, buffer.getNumSamples());
    const ovra::AnalysisResult result = ovra::analyseTempoAndKey(buffer, {}, kRate);
    EXPECT_FALSE(result.hasBpm);
    EXPECT_TRUE(result.hasKey);
}

TEST(TempoDetection, FewerThanTwentyOnsetFramesHaveNoTempo)
{
    // At 4000 Hz, 2 s are long enough in seconds but give only (8000 - 1024) / 512 = 13 frames.
    const auto tooShort = ovra::analyseTempoAndKey(clickTrack(120.0, 2.0, 4000.0), {}, 4000.0);
    EXPECT_FALSE(tooShort.hasBpm);
}

TEST(TempoDetection, SteadyToneHasNoTempo)
{
    const ovra::AnalysisResult result = ovra::analyseTempoAndKey(chord({60, 64, 67}, 4.0), {}, kRate);
    EXPECT_FALSE(result.hasBpm);
}

TEST(TempoDetection, FoldingIntoRange)
{
    struct Case
    {
        double tempo;
        double expected;
    };
    const ovra::AnalysisSettings settings;
    // Doubling and halving come before rounding. 200.04 lies above the range, so it is halved to
    // 100.02 and gives 100.0; rounding first would have kept 200.0. 1600 is halved three times and
    // stays at 200, so the upper limit itself is allowed, and 10 is doubled three times to 80.
    for (const Case& c : {Case{260.0, 130.0}, Case{45.0, 90.0}, Case{120.04, 120.0}, Case{59.99, 120.0},
                          Case{10.0, 80.0}, Case{1600.0, 200.0}, Case{200.04, 100.0}})
    {
        const auto folded = ovra::foldTempo(c.tempo, settings);
        ASSERT_TRUE(folded.has_value()) << c.tempo;
        EXPECT_DOUBLE_EQ(*folded, c.expected) << c.tempo;
    }
    EXPECT_FALSE(ovra::foldTempo(0.0, settings).has_value());
    EXPECT_FALSE(ovra::foldTempo(std::nan(""), settings).has_value());
    EXPECT_FALSE(ovra::foldTempo(1e6, settings).has_value()); // eight halvings are not enough
}

TEST(TempoDetection, CandidateChoice)
{
    const ovra::AnalysisSettings settings;
    struct Case
    {
        const char* name;
        std::vector<ovra::TempoCandidate> candidates;
        double main;
        float strength;
        double histogram;
        double expected;
    };
    // The main strength is 1 in every row, so a candidate's strength reads as a fraction of it.
    // With the histogram near 80, half of 160 wins at 0.8 but not at 0.6. In the last row 170 is
    // not an octave of 160, and 81 at 0.72 is taken before the stronger 80, so list order decides
    // among those that qualify.
    const Case cases[] = {
        {"no histogram", {{80.0, 0.9f}}, 160.0, 1.0f, 0.0, 160.0},
        {"no candidates", {}, 160.0, 1.0f, 80.0, 160.0},
        {"histogram backs half tempo in preferred range", {{80.0, 0.8f}}, 160.0, 1.0f, 80.5, 80.0},
        {"half tempo too weak", {{80.0, 0.6f}}, 160.0, 1.0f, 80.5, 160.0},
        {"half tempo outside preferred range needs 98 %", {{150.0, 0.8f}}, 300.0, 1.0f, 150.0, 300.0},
        {"strong candidate outside preferred range", {{150.0, 0.99f}}, 300.0, 1.0f, 150.0, 150.0},
        {"not octave related", {{100.0, 0.99f}}, 160.0, 1.0f, 100.0, 160.0},
        {"main agrees: candidate must be preferred", {{240.0, 0.9f}}, 120.0, 1.0f, 121.0, 120.0},
        {"main agrees: first qualifying candidate wins",
         {{60.5, 0.75f}, {61.0, 0.9f}},
         121.0,
         1.0f,
         121.0,
         121.0},
        {"first that qualifies", {{170.0, 0.9f}, {81.0, 0.72f}, {80.0, 0.9f}}, 160.0, 1.0f, 80.0, 81.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ovra::chooseTempoCandidate(c.candidates, settings, c.main, c.strength, c.histogram),
                         c.expected)
            << c.name;
}
