/*
 * Checks how a pad's audio is named, encoded to a 24-bit WAV block and checksummed, and how a
 * receipt is read back. encodePadWav divides loud audio by a power of two and returns the exponent
 * as the shift, so the true level cannot be told from the stored samples without it. The tests
 * read blocks back through decode, which keeps the integer samples so that rounding can be
 * compared exactly.
 */
#include "project/PadAudioEntries.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace ovra::project
{
namespace
{
PadAudioEntry entryAt(int bank, int pad)
{
    PadAudioEntry entry;
    entry.bank = bank;
    entry.pad = pad;
    return entry;
}

juce::AudioBuffer<float> monoOf(std::initializer_list<float> samples)
{
    juce::AudioBuffer<float> buffer(1, static_cast<int>(samples.size()));
    int i = 0;
    for (float s : samples)
        buffer.setSample(0, i++, s);
    return buffer;
}

struct Decoded
{
    unsigned int bits = 0;
    double rate = 0;
    int channels = 0;
    std::vector<int> samples; // channel 0 as 24-bit values
};

Decoded decode(const juce::MemoryBlock& wav)
{
    juce::WavAudioFormat format;
    // The stream reads wav in place without a copy, so the block has to outlive the reader. The
    // reader owns the stream, and the true argument deletes it if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(wav, false), true));
    Decoded d;
    if (reader == nullptr)
        return d;
    d.bits = reader->bitsPerSample;
    d.rate = reader->sampleRate;
    d.channels = static_cast<int>(reader->numChannels);
    std::vector<int> raw(static_cast<size_t>(reader->lengthInSamples));
    int* dest[] = {raw.data(), nullptr};
    reader->read(dest, 1, 0, static_cast<int>(raw.size()), false);
    // The reader delivers integers left-aligned in 32 bits, so a 24-bit value sits in the upper
    // three bytes: 0x7FFFFF00 >> 8 is 8388607.
    for (int v : raw)
        d.samples.push_back(v >> 8);
    return d;
}
} // namespace

TEST(PadAudioEntries, NamesAndKeysClampBankAndPad)
{
    struct Case
    {
        int bank, pad;
        const char *entry, *base, *key;
    };
    // Indices count from 0 and pad names from 1. Bank 5 and pad 9 clamp to 3 and 7, giving D and
    // 8, and -1 clamps to 0.
    const Case cases[] = {
        {0, 0, "bank-A/pad-1.wav", "bank-A/pad-1.base.wav", "ovra:A:1"},
        {1, 4, "bank-B/pad-5.wav", "bank-B/pad-5.base.wav", "ovra:B:5"},
        {3, 7, "bank-D/pad-8.wav", "bank-D/pad-8.base.wav", "ovra:D:8"},
        {5, 9, "bank-D/pad-8.wav", "bank-D/pad-8.base.wav", "ovra:D:8"},
        {-1, -1, "bank-A/pad-1.wav", "bank-A/pad-1.base.wav", "ovra:A:1"},
    };
    for (const auto& c : cases)
    {
        const auto entry = entryAt(c.bank, c.pad);
        EXPECT_EQ(padEntryName(entry), c.entry);
        EXPECT_EQ(padBaseEntryName(entry), c.base);
        EXPECT_EQ(sampleSourceKey(entry), c.key);
    }
}

TEST(PadAudioEntries, Crc32IsZlibsAndHexIsEightLowerCaseDigits)
{
    EXPECT_EQ(crc32Of("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32Of(nullptr, 0), 0u);
    // 6699 is 0x1a2b, so four leading zeros must be filled in.
    EXPECT_EQ(crc32Hex(6699), "00001a2b");
    EXPECT_EQ(crc32Hex(0xDEADBEEF), "deadbeef");
    EXPECT_EQ(crc32Hex(0), "00000000");
}

TEST(PadAudioEntries, GainShiftIsTheSmallestPowerOfTwoThatFits)
{
    struct Case
    {
        float peak;
        int shift;
    };
    // A peak of 3 gives 1.5 after one halving and 0.75 after two, hence shift 2; the sign does not
    // matter. 1.0e30 would need 100 halvings, so its 60 shows the upper limit of the shift.
    const Case cases[] = {{0.5f, 0}, {1.0f, 0}, {1.0000001f, 1}, {2.0f, 1}, {3.0f, 2},
                          {1.0e30f, 60}, {-3.0f, 2}};
    for (const auto& c : cases)
    {
        LoadResult result;
        juce::MemoryBlock wav;
        int shift = -1;
        encodePadWav(result, monoOf({0.0f, c.peak}), wav, shift, 44100.0);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(shift, c.shift) << c.peak;
    }
}

TEST(PadAudioEntries, SamplesAreScaledTo24BitsRoundedToEvenAndClamped)
{
    // 2^-24 scales to exactly 0.5 and 3 x 2^-24 to 1.5: ties go to the even neighbour.
    const float half = std::ldexp(1.0f, -24);
    LoadResult result;
    juce::MemoryBlock wav;
    int shift = -1;
    encodePadWav(result, monoOf({1.0f, -1.0f, 0.5f, half, 3 * half, -half}), wav, shift, 26040.0);
    ASSERT_TRUE(result.ok);
    const auto d = decode(wav);
    EXPECT_EQ(d.bits, 24u);
    EXPECT_EQ(d.rate, 26040.0);
    // 1.0 scales to 8388608, one above the largest 24-bit value, and is clamped to 8388607, while
    // -1.0 fits as it is.
    EXPECT_EQ(d.samples, (std::vector<int>{8388607, -8388608, 4194304, 0, 2, 0}));
}

TEST(PadAudioEntries, LoudAudioIsStoredAttenuatedByItsShift)
{
    LoadResult result;
    juce::MemoryBlock wav;
    int shift = 0;
    encodePadWav(result, monoOf({3.0f, -1.5f}), wav, shift, 44100.0);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(shift, 2);
    // Shift 2 divides by 4: 3.0 becomes 0.75, stored as 0.75 x 8388608 = 6291456, and -1.5 becomes
    // -0.375.
    EXPECT_EQ(decode(wav).samples, (std::vector<int>{6291456, -3145728}));
}

TEST(PadAudioEntries, EncoderRefusalsLeaveTheBlockAlone)
{
    struct Case
    {
        int channels, frames;
        double rate;
        const char* message;
    };
    const Case cases[] = {{1, 0, 44100.0, "empty buffer"},
                          {0, 0, 44100.0, "empty buffer"},
                          {1, 8, 0.0, "invalid sample rate"},
                          {2, 8, -44100.0, "invalid sample rate"}};
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> audio(c.channels, c.frames);
        audio.clear();
        // Both outputs start with recognisable values, so a refusal that wrote to either would be
        // seen.
        juce::MemoryBlock wav("keep", 4);
        int shift = 17;
        LoadResult result;
        encodePadWav(result, audio, wav, shift, c.rate);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.message);
        EXPECT_EQ(wav, juce::MemoryBlock("keep", 4));
        EXPECT_EQ(shift, 17);
    }
}

TEST(PadAudioEntries, EncodingIsDeterministic)
{
    juce::AudioBuffer<float> audio(2, 10000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 10000; ++i)
            audio.setSample(ch, i, std::sin(0.01f * static_cast<float>(i * (ch + 1))));
    LoadResult r1, r2;
    juce::MemoryBlock a, b;
    int s1 = 0, s2 = 0;
    encodePadWav(r1, audio, a, s1, 44100.0);
    encodePadWav(r2, audio, b, s2, 44100.0);
    ASSERT_TRUE(r1.ok && r2.ok);
    // The whole block is compared, header included, so nothing that varies between runs, such as a
    // time, may be written into it.
    EXPECT_EQ(a, b);
    EXPECT_GE(a.getSize(), 10000u * 2 * 3 + 44u); // 3 bytes a sample plus the header
}

TEST(PadAudioEntries, ReceiptsReadOnlyLowerCaseHashesOfThirtyTwoDigits)
{
    const juce::String hash = "00112233445566778899aabbccddeeff";
    const auto back = receiptFromVar(receiptToVar({hash}, 1024));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->receipt.hash, hash);
    EXPECT_EQ(back->bytes, 1024);

    const auto parse = [](const char* json) { return receiptFromVar(juce::JSON::parse(json)); };
    EXPECT_FALSE(parse(R"({"hash":"00112233445566778899AABBCCDDEEFF","bytes":1})"));
    // 31 digits, one short.
    EXPECT_FALSE(parse(R"({"hash":"00112233445566778899aabbccddeef","bytes":1})"));
    EXPECT_FALSE(parse(R"({"hash":12,"bytes":1})"));
    EXPECT_FALSE(parse("null"));
    EXPECT_EQ(parse(R"({"hash":"00112233445566778899aabbccddeeff"})")->bytes, 0);
    // A fraction is cut off, not rounded: 12.9 gives 12. A missing byte count, as in the line
    // above, reads as 0 and does not reject the receipt.
    EXPECT_EQ(parse(R"({"hash":"00112233445566778899aabbccddeeff","bytes":12.9})")->bytes, 12);
}

} // namespace ovra::project
