#include "project/PadWavCheck.h"

#include "project/PadAudioEntries.h"
#include "support/FuzzSeeds.h"
#include "support/HostileAudioFiles.h"
#include "support/TempFolder.h"
#include "support/WavHeaderEdits.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
struct EncodedWav
{
    juce::MemoryBlock bytes;
    int gainShift = 0;
    uint32_t crc = 0;
};

EncodedWav encode(const juce::AudioBuffer<float>& audio)
{
    EncodedWav wav;
    LoadResult result;
    encodePadWav(result, audio, wav.bytes, wav.gainShift, 44100.0);
    wav.crc = crc32Of(wav.bytes.getData(), wav.bytes.getSize());
    return wav;
}

juce::AudioBuffer<float> ramp(int channels, int frames, float peak)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample(ch, i, peak * static_cast<float>(i - frames / 2) / static_cast<float>(frames));
    return audio;
}

juce::MemoryBlock withCrcFixed(juce::MemoryBlock bytes, uint32_t& crc)
{
    crc = crc32Of(bytes.getData(), bytes.getSize());
    return bytes;
}
} // namespace

TEST(PadWavCheck, DecodesAndUndoesTheGainShift)
{
    const auto audio = ramp(2, 1000, 12.0f); // peak 6: shift 3
    const auto wav = encode(audio);
    ASSERT_EQ(wav.gainShift, 3);
    std::unique_ptr<juce::AudioBuffer<float>> out;
    juce::String error;
    ASSERT_TRUE(verifyPadWav(wav.bytes, wav.crc, 1000, wav.gainShift, out, error)) << error;
    ASSERT_EQ(out->getNumChannels(), 2);
    ASSERT_EQ(out->getNumSamples(), 1000);
    for (int i = 0; i < 1000; i += 97)
        EXPECT_NEAR(out->getSample(1, i), audio.getSample(1, i), 1.0e-5f);

    // Without the shift the stored values come back eight times smaller.
    std::unique_ptr<juce::AudioBuffer<float>> raw;
    ASSERT_TRUE(verifyPadWav(wav.bytes, wav.crc, 1000, 0, raw, error));
    EXPECT_NEAR(raw->getSample(0, 10) * 8.0f, out->getSample(0, 10), 1.0e-6f);
}

TEST(PadWavCheck, FailuresNameTheirCauseAndLeaveTheOutputAlone)
{
    const auto wav = encode(ramp(1, 500, 1.0f));

    juce::MemoryBlock flipped = wav.bytes;
    static_cast<uint8_t*>(flipped.getData())[flipped.getSize() - 1] ^= 0x01;
    const uint32_t flippedCrc = crc32Of(flipped.getData(), flipped.getSize());

    uint32_t garbageCrc = 0;
    const auto garbage = withCrcFixed(juce::MemoryBlock("RIFF....WAVEnope", 16), garbageCrc);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        uint32_t crc;
        int64_t length;
        juce::String message;
    };
    const Case cases[] = {
        {"flipped last byte", flipped, wav.crc, 500,
         "crc32 mismatch (manifest " + crc32Hex(wav.crc) + ", entry " + crc32Hex(flippedCrc) + ")"},
        {"not a WAV", garbage, garbageCrc, 500, "not a readable WAV"},
        {"no bytes", juce::MemoryBlock(), 0, 500, "not a readable WAV"},
        {"length differs", wav.bytes, wav.crc, 501, "lengthSamples mismatch (manifest 501, entry 500)"},
    };
    for (const auto& c : cases)
    {
        auto out = std::make_unique<juce::AudioBuffer<float>>(1, 3);
        auto* before = out.get();
        juce::String error;
        EXPECT_FALSE(verifyPadWav(c.bytes, c.crc, c.length, 0, out, error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
        EXPECT_EQ(out.get(), before) << c.what;
    }
}

// A header that declares far more frames than the bytes hold is refused before a buffer
// is made for the declared length.
TEST(PadWavCheck, HeaderSizesMustBeBackedByBytes)
{
    test::TempFolder folder;
    const auto wav = encode(ramp(1, 500, 1.0f));
    const auto file = folder.file("lying.wav");
    ASSERT_TRUE(file.replaceWithData(wav.bytes.getData(), wav.bytes.getSize()));

    struct Case
    {
        test::WavHeaderEdit edit;
        const char* message;
    };
    const Case cases[] = {
        {{int64_t(2000000000), std::nullopt, std::nullopt}, "WAV read failed"},
        {{int64_t(0), std::nullopt, std::nullopt}, "empty WAV"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(file.replaceWithData(wav.bytes.getData(), wav.bytes.getSize()));
        ASSERT_TRUE(test::editWavHeader(file, c.edit));
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        const uint32_t crc = crc32Of(bytes.getData(), bytes.getSize());
        std::unique_ptr<juce::AudioBuffer<float>> out;
        juce::String error;
        EXPECT_FALSE(verifyPadWav(bytes, crc, 2000000000, 0, out, error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(out, nullptr);
    }
}
// Metadata chunks that claim more bytes than the file holds never reach the WAV reader,
// which would allocate them at their declared size.
TEST(PadWavCheck, ChunksMustFitTheFile)
{
    const auto wav = encode(ramp(1, 100, 1.0f));
    juce::MemoryBlock lying;
    lying.append(wav.bytes.getData(), 12); // RIFF header
    const uint8_t smpl[] = {'s', 'm', 'p', 'l', 0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    lying.append(smpl, sizeof(smpl));
    lying.append(static_cast<const char*>(wav.bytes.getData()) + 12, wav.bytes.getSize() - 12);
    const uint32_t crc = crc32Of(lying.getData(), lying.getSize());
    std::unique_ptr<juce::AudioBuffer<float>> out;
    juce::String error;
    EXPECT_FALSE(verifyPadWav(lying, crc, 100, 0, out, error));
    EXPECT_EQ(error, "not a readable WAV");

    // Seed of the pad WAV fuzz target: CRC-32 0 (use the real one), frames, gain shift, WAV.
    juce::MemoryBlock seed;
    const uint32_t anyCrc = 0;
    const int64_t frames = 100;
    const int32_t shift = wav.gainShift;
    seed.append(&anyCrc, 4);
    seed.append(&frames, 8);
    seed.append(&shift, 4);
    seed.append(wav.bytes.getData(), wav.bytes.getSize());
    test::writeFuzzSeed("PadWav", seed);
}

// A pad WAV with a text chunk that is not UTF-8 (iXML, as one a fuzz run made): the framework's
// reader would parse it past its end; the sound file guard hides it, and the sound decodes.
TEST(PadWavCheck, ATextChunkThatIsNotUtf8NeverReachesTheReader)
{
    const auto audio = ramp(1, 100, 1.0f);
    const auto wav = encode(audio);
    juce::MemoryBlock withText;
    withText.append(wav.bytes.getData(), 12); // RIFF header
    const uint8_t ixml[] = {'i', 'X', 'M', 'L', 8, 0, 0, 0, '<', 0xfe, 0xff, 0xfd, 0xff, '<', 0xc3, 0xa9};
    withText.append(ixml, sizeof(ixml));
    withText.append(static_cast<const char*>(wav.bytes.getData()) + 12, wav.bytes.getSize() - 12);
    test::detail::putU32(withText, 4, static_cast<uint32_t>(withText.getSize() - 8)); // the RIFF size
    const uint32_t crc = crc32Of(withText.getData(), withText.getSize());

    std::unique_ptr<juce::AudioBuffer<float>> out;
    juce::String error;
    ASSERT_TRUE(verifyPadWav(withText, crc, 100, wav.gainShift, out, error)) << error;
    for (int i = 0; i < 100; i += 9)
        EXPECT_NEAR(out->getSample(0, i), audio.getSample(0, i), 1.0e-5f);
}

namespace
{
// The encoded pad WAV with the chunks of tail after count two-byte "JUNK" chunks, its RIFF size
// mended.
juce::MemoryBlock padWavWith(const juce::MemoryBlock& wav, int junkChunks, const test::ChunkBytes& tail)
{
    test::ChunkBytes chunks;
    chunks.raw(juce::MemoryBlock(static_cast<const char*>(wav.getData()) + 12, wav.getSize() - 12));
    chunks.junk(junkChunks).raw(tail.bytes());
    return test::riffWave(chunks);
}
} // namespace

// Shapes of pad WAV that took the framework's reader by its metadata chunks, at a small size:
// each one is refused with the check's error or decodes its sound with the metadata hidden,
// and the output is touched only on success. A list of labels whose lengths say 0xFFFFFFFF
// inside an honest LIST made the reader copy the rest of the file for each label (time and
// memory with the square of the size); it is refused before the reader sees it.
TEST(PadWavCheck, MetadataShapesAreRefusedOrHiddenAndGoodOnesDecode)
{
    namespace shapes = test::shapes;
    const auto audio = ramp(1, 100, 1.0f);
    const auto wav = encode(audio);
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool decodes;
    } cases[] = {
        {"nested iXML after 600 chunks", padWavWith(wav.bytes, 600, shapes::nestedIxml(5000)), true},
        {"open hex entity after 600 chunks", padWavWith(wav.bytes, 600, shapes::openHexEntity()), true},
        {"label list past the end after 600 chunks", padWavWith(wav.bytes, 600, shapes::labelListPastTheEnd()), false},
        {"cue counting 2^31-1 after 600 chunks", padWavWith(wav.bytes, 600, shapes::cuePoints(0x7fffffff)), false},
        {"smpl declaring 2 GB after 600 chunks",
         padWavWith(wav.bytes, 600, shapes::samplerLoops(0x7fffffff, 0x7fffff00u)), false},
        {"labels of 0xFFFFFFFF in an honest LIST", padWavWith(wav.bytes, 0, shapes::labelsOfLength0xFFFFFFFF(2000)),
         false},
        {"labels of 0xFFFFFFFF after 600 chunks", padWavWith(wav.bytes, 600, shapes::labelsOfLength0xFFFFFFFF(20)),
         false},
        {"honest cue points, loops and labels",
         padWavWith(wav.bytes, 0,
                    test::ChunkBytes()
                        .raw(shapes::cuePoints(1).bytes())
                        .raw(shapes::samplerLoops(1).bytes())
                        .chunk("LIST", test::BodyBytes().text("adtllabl").number(8, 4).number(1, 4).text("Hit").zeros(1))),
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const uint32_t crc = crc32Of(c.bytes.getData(), c.bytes.getSize());
        auto out = std::make_unique<juce::AudioBuffer<float>>(1, 3);
        auto* before = out.get();
        juce::String error;
        EXPECT_EQ(wavChunksFitTheBytes(c.bytes), c.decodes);
        ASSERT_EQ(verifyPadWav(c.bytes, crc, 100, wav.gainShift, out, error), c.decodes) << error;
        if (!c.decodes)
        {
            EXPECT_EQ(error, "not a readable WAV");
            EXPECT_EQ(out.get(), before);
            continue;
        }
        ASSERT_NE(out.get(), before);
        for (int i = 0; i < 100; i += 9)
            EXPECT_NEAR(out->getSample(0, i), audio.getSample(0, i), 1.0e-5f);
    }
}
} // namespace ovra::project
