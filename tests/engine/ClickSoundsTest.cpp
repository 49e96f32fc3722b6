/*
 * Covers the metronome click from its making to its storage: synthesised kinds, the built-in
 * classic click, reading a sound file and saving a custom one. Each route fills a ClickSound,
 * whose buffer and sampleRate belong together, and the tests compare both. Loading by kind falls
 * back to the classic click when it has nothing else to play. Files are written into temporary
 * folders, and the settings folder is redirected where the default path is used.
 */
#include "engine/ClickSounds.h"

#include "platform/SettingsFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Without the registration the manager knows no format, and even a valid WAV file would be
// rejected as unreadable.
struct Formats : juce::AudioFormatManager
{
    Formats() { registerBasicFormats(); }
};

// Writes a WAV file of a sine with the given layout.
void writeWav(const juce::File& file, double rate, int channels, int samples, int bits = 16)
{
    juce::AudioBuffer<float> b(channels, samples);
    ovra::test::fillSine(b, 440.0, rate, 0.5f);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> out(file.createOutputStream());
    ASSERT_NE(out, nullptr);
    // The writer takes over the stream only if it is created. That is why out gives up ownership
    // after the null check: releasing earlier would leak the stream on failure, and not releasing
    // would delete it twice. The file is complete once the writer is destroyed at the end of this
    // function.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(out.get(), rate, unsigned(channels), bits, {}, 0));
    ASSERT_NE(writer, nullptr);
    out.release();
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(b, 0, samples));
}

// Rates and sizes are compared first, which keeps the sample loops inside both buffers. Samples
// must then match exactly.
bool sameSound(const ovra::ClickSound& a, const ovra::ClickSound& b)
{
    if (a.sampleRate != b.sampleRate || a.buffer.getNumChannels() != b.buffer.getNumChannels() ||
        a.buffer.getNumSamples() != b.buffer.getNumSamples())
        return false;
    for (int ch = 0; ch < a.buffer.getNumChannels(); ++ch)
        for (int i = 0; i < a.buffer.getNumSamples(); ++i)
            if (a.buffer.getSample(ch, i) != b.buffer.getSample(ch, i))
                return false;
    return true;
}
} // namespace

TEST(ClickSounds, SquareClickShape)
{
    ovra::ClickSound slot;
    ASSERT_TRUE(ovra::clicks::synthesiseClick("square", 48000.0, slot));
    EXPECT_EQ(slot.buffer.getNumChannels(), 1);
    // 30 ms at 48000 Hz is 1440 samples.
    EXPECT_EQ(slot.buffer.getNumSamples(), 1440);
    EXPECT_EQ(slot.sampleRate, 48000.0);
    const float* x = slot.buffer.getReadPointer(0);
    EXPECT_EQ(x[0], 0.0f);
    int loudest = 0;
    for (int i = 1; i < 1440; ++i)
        if (std::fabs(x[i]) > std::fabs(x[loudest]))
            loudest = i;
    EXPECT_EQ(loudest, 48); // where the 1 ms fade-in ends
    // The envelope decays as exp(-80 t), and sample 48 lies at 1 ms, which gives exp(-0.08) on top
    // of the 0.8 peak level.
    EXPECT_NEAR(std::fabs(x[48]), 0.8 * std::exp(-0.08), 1e-6);
}

TEST(ClickSounds, SynthesisedKindsAreDeterministicAndFollowTheRate)
{
    for (const char* kind : {"sine", "square", "noise"})
    {
        ovra::ClickSound a, b;
        ASSERT_TRUE(ovra::clicks::synthesiseClick(kind, 26040.0, a));
        ASSERT_TRUE(ovra::clicks::synthesiseClick(kind, 26040.0, b));
        EXPECT_TRUE(sameSound(a, b)) << kind;
        // 0.03 x 26040 is 781.2, cut to whole samples.
        EXPECT_EQ(a.buffer.getNumSamples(), 781) << kind; // 30 ms
        EXPECT_LE(ovra::test::peakOf(a.buffer.getReadPointer(0), 781), 0.8f);
        EXPECT_GT(ovra::test::peakOf(a.buffer.getReadPointer(0), 781), 0.1f);

        ovra::ClickSound fallback;
        // A rate of 0 is replaced by 44100 Hz, so the click is 0.03 x 44100 = 1323 samples long
        // and reports the rate it was really made for.
        ASSERT_TRUE(ovra::clicks::synthesiseClick(kind, 0.0, fallback));
        EXPECT_EQ(fallback.sampleRate, 44100.0);
        EXPECT_EQ(fallback.buffer.getNumSamples(), 1323);
    }
    ovra::ClickSound none;
    EXPECT_FALSE(ovra::clicks::synthesiseClick("classic", 44100.0, none));
}

TEST(ClickSounds, NoiseFollowsItsSeededGenerator)
{
    ovra::ClickSound slot;
    ASSERT_TRUE(ovra::clicks::synthesiseClick("noise", 44100.0, slot));
    const int edge = 44; // 1 ms at 44100 Hz
    uint64_t state = 0x5EED5EEDull;
    for (int i = 0; i < 10; ++i)
    {
        // The state wraps modulo 2^64, which the unsigned type guarantees. It advances for sample
        // 0 as well, although the fade-in silences that sample, so skipping the step there would
        // shift the whole sequence.
        state = state * 0x5DEECE66Dull + 11u;
        // Takes bits 16 to 47 of the state and scales them from 0..2^32 to a range from -1 up to
        // just below 1.
        const double tone = double(uint32_t(state >> 16)) * 0x1p-32 * 2.0 - 1.0;
        // Decay, noise, fade-in and peak level multiplied together. All ten samples lie inside the
        // 44-sample fade, so i / edge applies to each of them.
        const double expected = std::exp(-80.0 * i / 44100.0) * tone * (double(i) / edge) * 0.8;
        EXPECT_FLOAT_EQ(slot.buffer.getSample(0, i), float(expected)) << i;
    }
}

TEST(ClickSounds, ClassicClickIsOurSixtyMillisecondKnock)
{
    ovra::ClickSound slot;
    ovra::clicks::makeClassicClick(slot);
    EXPECT_EQ(slot.buffer.getNumChannels(), 1);
    EXPECT_EQ(slot.buffer.getNumSamples(), 2646);
    EXPECT_EQ(slot.sampleRate, 44100.0);
    const float* x = slot.buffer.getReadPointer(0);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[2645], 0.0f);
    EXPECT_GT(ovra::test::peakOf(x, 2646), 0.3f);
    EXPECT_LE(ovra::test::peakOf(x, 2646), 1.0f);
    // Multiplying by 32768 is exact in float, so any sample off the 16-bit grid leaves a fraction
    // and fails.
    for (int i = 0; i < 2646; ++i)
        ASSERT_EQ(x[i] * 32768.0f, std::round(x[i] * 32768.0f)) << i; // on the 16-bit grid
}

TEST(ClickSounds, KindsChooseTheirSound)
{
    ovra::test::TempFolder temp;
    Formats formats;
    ovra::ClickSound classic;
    ovra::clicks::makeClassicClick(classic);

    const auto missing = temp.file("metronome-custom.wav");
    // Empty and unknown kinds get the classic click, and so does "custom" while its file is
    // missing. The requested 48000 Hz has no effect on it: sameSound also compares the rate, which
    // stays 44100.
    for (const char* kind : {"", "default", "classic", "custom", "something else"})
    {
        ovra::ClickSound slot;
        ovra::clicks::loadMetronomeSound(kind, 48000.0, formats, missing, slot);
        EXPECT_TRUE(sameSound(slot, classic)) << kind;
    }

    ovra::ClickSound sine;
    ovra::clicks::loadMetronomeSound("sine", 48000.0, formats, missing, sine);
    EXPECT_EQ(sine.buffer.getNumSamples(), 1440);

    const auto stored = temp.file("stored.wav");
    writeWav(stored, 22050.0, 2, 1000);
    ovra::ClickSound custom;
    ovra::clicks::loadMetronomeSound("custom", 48000.0, formats, stored, custom);
    // The stored file keeps its own rate, channels and length and is not resampled to the
    // requested 48000 Hz.
    EXPECT_EQ(custom.sampleRate, 22050.0);
    EXPECT_EQ(custom.buffer.getNumChannels(), 2);
    EXPECT_EQ(custom.buffer.getNumSamples(), 1000);

    const auto garbage = temp.file("garbage.wav");
    // The file exists but cannot be decoded, which has to end in the same fallback as a missing
    // one.
    ASSERT_TRUE(garbage.replaceWithText("this is not audio at all"));
    ovra::ClickSound fallback;
    ovra::clicks::loadMetronomeSound("custom", 48000.0, formats, garbage, fallback);
    EXPECT_TRUE(sameSound(fallback, classic));
}

TEST(ClickSounds, ReadingKeepsAtMostOneSecond)
{
    ovra::test::TempFolder temp;
    Formats formats;
    const auto file = temp.file("long.wav");
    writeWav(file, 8000.0, 1, 20000);
    ovra::ClickSound slot;
    ASSERT_TRUE(ovra::clicks::readClickSound(formats, file.createInputStream(), slot));
    // The file lasts 2.5 seconds, and one second at its own rate of 8000 Hz is kept.
    EXPECT_EQ(slot.buffer.getNumSamples(), 8000);
    EXPECT_EQ(slot.sampleRate, 8000.0);

    ovra::ClickSound untouched;
    ovra::clicks::makeClassicClick(untouched);
    juce::MemoryBlock junk("RIFF....WAVEjunk", 16);
    // The slot is filled beforehand so that a failed read can be seen to leave it alone: it still
    // holds the 2646 samples of the classic click. The stream only refers to junk, which therefore
    // has to outlive the call.
    EXPECT_FALSE(ovra::clicks::readClickSound(formats, std::make_unique<juce::MemoryInputStream>(junk, false),
                                              untouched));
    EXPECT_EQ(untouched.buffer.getNumSamples(), 2646);
    EXPECT_FALSE(ovra::clicks::readClickSound(formats, nullptr, untouched));
}

TEST(ClickSounds, StoringACustomClickKeepsOneSecondAt16Bits)
{
    ovra::test::TempFolder temp;
    Formats formats;
    const auto source = temp.file("source.wav");
    // Three seconds at 24 bits, so both the cut to one second and the change to 16 bits have
    // something to do. Rate and channels must come through unchanged.
    writeWav(source, 96000.0, 2, 3 * 96000, 24);
    const auto destination = temp.file("settings/metronome-custom.wav"); // folder made on demand

    ASSERT_TRUE(ovra::clicks::writeCustomMetronomeSound(formats, source, destination));
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(destination));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 96000);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->sampleRate, 96000.0);
    EXPECT_EQ(reader->bitsPerSample, 16u);
    // Only the destination is left: the temporary file is gone.
    EXPECT_EQ(destination.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST(ClickSounds, AnUnreadableSourceLeavesTheStoredClickAlone)
{
    ovra::test::TempFolder temp;
    Formats formats;
    const auto destination = temp.file("metronome-custom.wav");
    writeWav(destination, 44100.0, 1, 500);
    juce::MemoryBlock before, after;
    // Whole file contents are compared, so even a rewrite with the same audio but a different
    // header would be noticed.
    ASSERT_TRUE(destination.loadFileAsData(before));

    const auto source = temp.file("notes.txt");
    ASSERT_TRUE(source.replaceWithText("plain words, no audio"));
    EXPECT_FALSE(ovra::clicks::writeCustomMetronomeSound(formats, source, destination));
    EXPECT_FALSE(ovra::clicks::writeCustomMetronomeSound(formats, temp.file("missing.wav"), destination));
    ASSERT_TRUE(destination.loadFileAsData(after));
    EXPECT_EQ(after, before);
    // The stored click and notes.txt. missing.wav was never created, so a third file would be a
    // leftover from a failed attempt.
    EXPECT_EQ(temp.path().getNumberOfChildFiles(juce::File::findFiles), 2);
}

TEST(ClickSounds, CustomFileLivesInTheSettingsFolder)
{
    ovra::test::TempFolder temp;
    // Must be set before the first path lookup, or the test would write into the real settings
    // folder. Being declared after temp, it is undone before the temporary folder goes away.
    ovra::test::ScopedEnvironment folder(ovra::platform::settingsFolderOverrideVariable,
                                         temp.path().getFullPathName().toRawUTF8());
    EXPECT_EQ(ovra::clicks::customMetronomeSoundFile(), temp.file("metronome-custom.wav"));

    Formats formats;
    const auto source = temp.file("pick.wav");
    writeWav(source, 44100.0, 1, 300);
    ASSERT_TRUE(ovra::clicks::writeCustomMetronomeSound(formats, source));
    ovra::ClickSound slot;
    // Neither this call nor the write above names a file. Getting the 300 samples back shows that
    // both resolve to the same default path.
    ovra::clicks::loadMetronomeSound("custom", 44100.0, formats, slot);
    EXPECT_EQ(slot.buffer.getNumSamples(), 300);
}
