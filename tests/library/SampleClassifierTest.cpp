// The sample classifier: classes from names, from the sound, and the measures it stores.
#include "library/SampleClassifier.h"
#include "library/SampleNameWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ovra::library;

namespace
{
constexpr double kClassifierRate = 44100.0;

// With the defaults the sound is passed as not tonal, so a test that wants the tonal class has to
// ask for it.
ClassificationResult classify(const juce::AudioBuffer<float>& audio, const juce::String& path,
                              bool tonal = false, double keyConfidence = 0.0)
{
    return classifySample(audio, kClassifierRate, tonal, keyConfidence, 0.5, path, ClassifierSettings());
}

// A steady sine: one onset at most, never a loop.
juce::AudioBuffer<float> steadyTone(double seconds, double frequency)
{
    juce::AudioBuffer<float> audio(1, static_cast<int>(seconds * kClassifierRate));
    // The peak is 0.4, so the root mean square over many cycles is about 0.4 / sqrt(2) = 0.283,
    // the energy a later test expects.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample(0, i,
                        0.4f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency *
                                                           i / kClassifierRate)));
    return audio;
}

// Short noise bursts at a steady rate, silence between them.
juce::AudioBuffer<float> bursts(double seconds, double perSecond)
{
    juce::AudioBuffer<float> audio(1, static_cast<int>(seconds * kClassifierRate));
    // The gaps between bursts are never written below, and JUCE leaves a new buffer uninitialised.
    audio.clear();
    // The fixed seed gives the same noise on every run, which keeps the onset counts repeatable.
    juce::Random random(3);
    // At 3 per second the period is 14700 samples and the first burst starts at 3675, after a
    // short silence. Four seconds are 176400 samples, which hold 12 starts.
    const int period = static_cast<int>(kClassifierRate / perSecond);
    for (int start = period / 4; start < audio.getNumSamples(); start += period)
        for (int i = 0; i < 3000 && start + i < audio.getNumSamples(); ++i)
            audio.setSample(0, start + i, 0.8f * std::exp(-i / 400.0f) * (random.nextFloat() * 2.0f - 1.0f));
    return audio;
}

// Starts near a peak of 0.8 and falls by a factor of e every 4000 samples, about 91 ms.
juce::AudioBuffer<float> decayingSine(double seconds, double frequency)
{
    auto audio = steadyTone(seconds, frequency);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample(0, i, audio.getSample(0, i) * 2.0f * std::exp(-i / 4000.0f));
    return audio;
}

juce::AudioBuffer<float> noiseBurst(double seconds)
{
    juce::AudioBuffer<float> audio(1, static_cast<int>(seconds * kClassifierRate));
    juce::Random random(5);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample(0, i, 0.7f * std::exp(-i / 3000.0f) * (random.nextFloat() * 2.0f - 1.0f));
    return audio;
}
} // namespace

TEST(SampleNameWords, AreTheFileNameAndItsFolderInLowerCase)
{
    // Only the nearest folder counts, after the file name: "Samples" is dropped.
    EXPECT_EQ(sampleNameWords("/Samples/Drums/BD_808.wav"), juce::StringArray({"bd_808", "drums"}));
    EXPECT_EQ(sampleNameWords("C:\\Kits\\Snare.Final.WAV"), juce::StringArray({"snare.final", "kits"}));
    // A leading dot belongs to the name and does not begin an extension.
    EXPECT_EQ(sampleNameWords("/x/.hidden"), juce::StringArray({".hidden", "x"}));
    EXPECT_EQ(sampleNameWords("kick.wav"), juce::StringArray({"kick"}));
    EXPECT_TRUE(sampleNameWords("").isEmpty());
}

TEST(SampleNameWords, TheEarliestMatchInAWordDecides)
{
    struct Case
    {
        const char* word;
        const char* expected; // nullptr: no class
    };
    // In "808 snare hats" the snare comes before the hat and wins; "808" alone gives no class, or
    // it would have won by position. "chats" and "atom" show that hat and tom do not count inside
    // just any word.
    for (const auto& c : {Case{"bd_808", "kick"}, Case{"808 snare hats", "snare"}, Case{"hihat", "hat"},
                          Case{"chats", nullptr}, Case{"percs", "perc"}, Case{"perc loop", "perc"},
                          Case{"shakers", "perc"}, Case{"808 bd", "kick"}, Case{"kicks", "kick"},
                          Case{"snares", "snare"}, Case{"toms", "perc"}, Case{"atom", nullptr}})
    {
        const auto found = matchNameToken(c.word, classNameFragments, 17, classNameWords, 16);
        // No class needs its own branch: a juce::String built from nullptr is an empty string, not
        // an absent value.
        if (c.expected == nullptr)
            EXPECT_FALSE(found.has_value()) << c.word;
        else
            EXPECT_EQ(found, juce::String(c.expected)) << c.word;
    }
    // Either the file name or its folder is enough, but "voxel" must not pass for "vox".
    EXPECT_TRUE(nameSuggestsVocal("/Vocals/Vox Adlib 3.wav"));
    EXPECT_TRUE(nameSuggestsVocal("/Acapella/take 1.wav"));
    EXPECT_FALSE(nameSuggestsVocal("/Synths/voxel.wav"));
}

TEST(SampleClassifier, ANameDecidesWhateverTheSoundIsAndTheMeasuresStay)
{
    const auto tone = steadyTone(0.5, 440.0);
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // The file name goes before the folder: "clap" in "Snares" is perc. "untitled" says nothing,
    // so its folder "Kicks" decides.
    for (const auto& c : {Case{"/Any/Crash 01.wav", "perc"}, Case{"/Snares/clap.wav", "perc"},
                          Case{"/Kicks/808 BD.wav", "kick"}, Case{"/Kicks/untitled.wav", "kick"}})
    {
        const auto result = classify(tone, c.path);
        EXPECT_EQ(result.sampleClass, juce::String(c.expected)) << c.path;
        EXPECT_EQ(result.classConfidence, 0.9) << c.path;
        // A class taken from the name must not skip the measuring.
        EXPECT_TRUE(result.centroid.has_value());
        ASSERT_TRUE(result.energy.has_value());
        EXPECT_NEAR(*result.energy, 0.4 / std::sqrt(2.0), 0.01);
    }
}

TEST(SampleClassifier, ALongBusySoundIsALoop)
{
    const auto audio = bursts(4.0, 3.0);
    const auto onsets = ovra::detectTransientRegions(audio, classifierTransientSettings(), kClassifierRate);
    // Checked first, so that a change in onset detection is not mistaken for a change in
    // classification.
    ASSERT_EQ(onsets.size(), 12u);
    const auto result = classify(audio, "/x/untitled.wav");
    EXPECT_EQ(result.sampleClass, juce::String("loop"));
    ASSERT_TRUE(result.classConfidence.has_value());
    // The weaker of two terms is the confidence: 0.75 against about 0.167 gives 0.167.
    EXPECT_NEAR(*result.classConfidence, std::min(3.0 / 4.0, 1.0 / 6.0), 1e-9);
}

// Onsets count only beyond the loop length: as busy a sound of that length or shorter is
// measured as a drum, a little longer it is a loop.
TEST(SampleClassifier, OnlyASoundLongerThanTheLoopLengthCanBeALoop)
{
    const auto atTheLength = bursts(1.0, 6.0);
    // Rules out too few onsets as the reason why this sound is not a loop; its length of exactly 1
    // second is.
    ASSERT_GE(ovra::detectTransientRegions(atTheLength, classifierTransientSettings(), kClassifierRate).size(), 5u);
    const auto drum = classify(atTheLength, "/x/untitled.wav");
    ASSERT_TRUE(drum.sampleClass.has_value());
    EXPECT_NE(drum.sampleClass, juce::String("loop"));
    EXPECT_EQ(classify(bursts(1.2, 6.0), "/x/untitled.wav").sampleClass, juce::String("loop"));
}

TEST(SampleClassifier, TonalAndOneShotConfidencesFollowTheirRamps)
{
    const auto tone = steadyTone(1.5, 330.0);
    // A confidence of 0 is still a present value, and the class stays "tonal". Key confidence 0.5
    // gives 0 and 0.75 gives 0.5, as on a straight ramp from 0.5 to 1.
    EXPECT_EQ(classify(tone, "/x/pad.wav", true, 0.5).classConfidence, 0.0);
    EXPECT_EQ(classify(tone, "/x/pad.wav", true, 0.5).sampleClass, juce::String("tonal"));
    EXPECT_NEAR(*classify(tone, "/x/pad.wav", true, 0.75).classConfidence, 0.5, 1e-12);

    const auto longTone = steadyTone(3.0, 330.0);
    // Neither the name, the onsets nor a key claims this long tone, so it ends as a one-shot.
    const auto oneShot = classify(longTone, "/x/thing.wav");
    EXPECT_EQ(oneShot.sampleClass, juce::String("one-shot"));
    EXPECT_EQ(oneShot.classConfidence, 0.3);
}

// The paths here match no class name, so that the sound alone has to decide.
TEST(SampleClassifier, ShortDrumsAreToldApartBySpectrum)
{
    EXPECT_EQ(classify(decayingSine(0.4, 50.0), "/x/a.wav").sampleClass, juce::String("kick"));
    EXPECT_EQ(classify(noiseBurst(0.2), "/x/b.wav").sampleClass, juce::String("hat"));
    // Shorter than one spectrum frame: one zero-padded frame.
    const auto tiny = classify(decayingSine(0.01, 60.0), "/x/c.wav");
    // 0.01 seconds are 441 samples, little more than half a cycle at 60 Hz. Which class comes out
    // is left open; there only has to be one.
    EXPECT_TRUE(tiny.centroid.has_value());
    EXPECT_TRUE(tiny.sampleClass.has_value());
}

// The path would give "kick" by name, so the absent class shows that an unusable signal overrules
// even a matching name. One NaN among thousands of samples is enough.
TEST(SampleClassifier, SilenceOrANonFiniteSampleLeavesEveryFieldAbsent)
{
    juce::AudioBuffer<float> zeros(2, 4000);
    zeros.clear();
    auto withNan = steadyTone(0.3, 200.0);
    withNan.setSample(0, 100, std::numeric_limits<float>::quiet_NaN());
    juce::AudioBuffer<float> empty(1, 0);
    for (const auto* audio : {&zeros, &withNan, &empty})
    {
        const auto result = classify(*audio, "/Kicks/kick.wav");
        // The optionals are tested for presence, so a stored 0.0 would fail here too.
        EXPECT_FALSE(result.centroid || result.energy || result.sampleClass || result.classConfidence);
    }
    // A sample rate of 0 leaves the class absent as well, though the sound itself is good.
    EXPECT_FALSE(classifySample(steadyTone(0.3, 200.0), 0.0, false, 0.0, 0.5, "/k.wav", {}).sampleClass);
}
