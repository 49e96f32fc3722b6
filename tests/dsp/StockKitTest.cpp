/*
 * Verifies the embedded drum kit: the WAV data itself, the order and names of the table, and the
 * functions that turn sample ids and pad properties into labels. The audio tests open the entries
 * from memory with a WAV reader; the label tests work on id strings and small value trees.
 */
#include "dsp/StockKit.h"
#include "model/Identifiers.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <set>

namespace ovra
{
namespace
{

TEST(StockKitTest, EveryEntryIsAnEmbeddedSixteenBitStereoWav)
{
    const auto& table = stockKitTable();
    // A fatal check, because table[31] is read further down.
    ASSERT_EQ(table.size(), 32u);

    juce::WavAudioFormat wav;
    std::set<std::string> names;
    size_t totalBytes = 0;
    for (const auto& entry : table)
    {
        ASSERT_NE(entry.data, nullptr) << entry.fileName;
        // A plain PCM WAV header takes 44 bytes, so the entry must hold more than a header.
        ASSERT_GT(entry.size, 44) << entry.fileName;
        totalBytes += static_cast<size_t>(entry.size);
        // Duplicates collapse in the set, so its final size of 32 proves that the file names are
        // unique.
        names.insert(entry.fileName);
        if (entry.size < 30000) // the short sounds: real files at several rates for the readers' fuzz runs
        {
            const juce::MemoryBlock bytes(entry.data, static_cast<size_t>(entry.size));
            test::writeFuzzSeed("SampleCacheLoad", entry.fileName, bytes);
            test::writeFuzzSeed("SampleAssignmentWav", entry.fileName, bytes);
        }

        // The false means the stream reads the embedded bytes in place instead of copying them.
        auto stream =
            std::make_unique<juce::MemoryInputStream>(entry.data, static_cast<size_t>(entry.size), false);
        // The reader takes over the stream, hence release(). The true makes createReaderFor delete
        // the stream when the data cannot be opened, so nothing leaks on failure.
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(stream.release(), true));
        ASSERT_NE(reader, nullptr) << entry.fileName;
        EXPECT_EQ(reader->numChannels, 2u) << entry.fileName;
        EXPECT_EQ(reader->bitsPerSample, 16u) << entry.fileName;
        EXPECT_GT(reader->lengthInSamples, 1000) << entry.fileName;

        juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
        ASSERT_TRUE(reader->read(&audio, 0, audio.getNumSamples(), 0, true, true));
        // The magnitude is the peak over both channels, so one audible channel is enough.
        EXPECT_GT(audio.getMagnitude(0, audio.getNumSamples()), 0.1f) << entry.fileName << " is silent";
    }
    EXPECT_EQ(names.size(), 32u);
    EXPECT_LT(totalBytes, 6u * 1024u * 1024u);

    // The first and last entries pin the order of the table, so moving or inserting entries there
    // fails here.
    EXPECT_STREQ(table[0].fileName, "GhostKick1.wav");
    EXPECT_STREQ(table[0].displayName, "Ghost Kick #1");
    EXPECT_STREQ(table[31].fileName, "BPFx.wav");
    EXPECT_STREQ(table[31].displayName, "Fx 2");
}

TEST(StockKitTest, FilesHaveTheirListedRates)
{
    const std::set<std::string> at48k{
        "GhostKick1.wav", "Kick1.wav",          "Hat1.wav",      "Snare1.wav",   "Kick2.wav",
        "Snare2.wav",     "lofiGhostKick1.wav", "lofiKick1.wav", "lofiHat1.wav", "lofiSnare1.wav"};
    juce::WavAudioFormat wav;
    for (const auto& entry : stockKitTable())
    {
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(
            new juce::MemoryInputStream(entry.data, static_cast<size_t>(entry.size), false), true));
        ASSERT_NE(reader, nullptr);
        // Names in the set must be 48 kHz, and any other entry must be 44.1 kHz. A new 48 kHz
        // sound therefore has to be added to the set.
        EXPECT_EQ(reader->sampleRate, at48k.count(entry.fileName) != 0 ? 48000.0 : 44100.0) << entry.fileName;
    }
}

struct NameCase
{
    const char* id;
    const char* expected;
};

// GoogleTest uses this to print the parameter of a failing case; without it the struct would
// appear as raw bytes. It has to be in the namespace of NameCase to be found.
std::ostream& operator<<(std::ostream& out, const NameCase& c)
{
    return out << c.id;
}

class StockDisplayNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(StockDisplayNameTest, NamesStockIds)
{
    EXPECT_EQ(stockDisplayName(GetParam().id), juce::String(GetParam().expected)) << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(
    Ids, StockDisplayNameTest,
    ::testing::Values(NameCase{"stock:Kick1.wav", "Kick #1"}, NameCase{"stock:Kick1.wav#norm#rev", "Kick #1"},
                      NameCase{"stock:MyKick.aif", "MyKick"}, NameCase{"stock:NoExtension", "NoExtension"},
                      NameCase{"stock:", ""}, NameCase{"Stock:Kick1.wav", ""}, NameCase{"file:Kick1.wav", ""},
                      NameCase{"stock:kick1.wav", "kick1"}, NameCase{"stock:CatHat.wav", "Hat #3"}));

TEST(StockKitTest, SampleIdsAndPadLabels)
{
    EXPECT_EQ(stockSampleId("GhostKick1.wav"), "stock:GhostKick1.wav");

    juce::ValueTree pad("pad");
    // With an empty source the label must come from the sample id.
    pad.setProperty(ids::sampleSource, "", nullptr);
    pad.setProperty(ids::sampleId, stockSampleId("CatHat.wav"), nullptr);
    EXPECT_EQ(stockLabelForPad(pad), "Hat #3");

    // The sample id still names CatHat.wav, so Snare #2 shows that a filled source takes
    // precedence.
    pad.setProperty(ids::sampleSource, "stock:Snare2.wav", nullptr);
    EXPECT_EQ(stockLabelForPad(pad), "Snare #2");

    juce::ValueTree plain("pad");
    // No source is set and the id is not a stock id, so the label is empty.
    plain.setProperty(ids::sampleId, "file:/tmp/x.wav", nullptr);
    EXPECT_EQ(stockLabelForPad(plain), "");
}

} // namespace
} // namespace ovra
