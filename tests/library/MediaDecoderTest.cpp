/*
 * Writes small media files into a temporary folder, decodes them with decodeFile and decodeMemory,
 * and checks the samples, lengths, channel counts and error texts that come back. The
 * parameterised suites pair a case struct with a fixture derived from MediaDecoder, and many tests
 * send the same bytes through both entry points, which have to agree. Refusals with a known reason
 * go through expectFailure, which also demands that the result carries no audio. Some tests patch
 * header bytes after encoding to get files that no writer would produce, and some also store their
 * files as fuzz seeds.
 */
#include "library/MediaDecoder.h"

#include "support/FuzzSeeds.h"
#include "support/MediaTestFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>

// FFmpeg's headers are plain C without linkage guards of their own, so C++ would otherwise mangle
// the names they declare.
extern "C"
{
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using ovra::library::ffmpeg::decodeFile;
using ovra::library::ffmpeg::decodeMemory;
using ovra::library::ffmpeg::DecodeResult;

// Tests write at this rate unless they pass another, so kRate * 3 frames last three seconds.
constexpr int kRate = 44100;

// Summing in double keeps the small squares of a long window from being rounded away. The count
// must be above zero and the window must lie inside the buffer.
float rms(const juce::AudioBuffer<float>& audio, int channel, int start, int count)
{
    double sum = 0.0;
    const auto* samples = audio.getReadPointer(channel, start);
    for (int i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / count));
}

// Upward zero crossings per second: tells a 220 Hz channel from a 440 Hz one.
double crossingsPerSecond(const juce::AudioBuffer<float>& audio, int channel, int start, int count, double rate)
{
    int crossings = 0;
    const auto* samples = audio.getReadPointer(channel, start);
    // Starts at 1 because each step looks back one sample. Zero counts as the upper side, so -0.1,
    // 0, 0.1 is one crossing, not two.
    for (int i = 1; i < count; ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
            ++crossings;
    return crossings * rate / count;
}

// A failed decode must leave nothing half filled: no buffer, no channels, no rate. The text is
// compared in full, so rewording an error in the decoder breaks these tests.
void expectFailure(const DecodeResult& result, const juce::String& text)
{
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.buffer, nullptr);
    EXPECT_EQ(result.numChannels, 0);
    EXPECT_EQ(result.sampleRate, 0.0);
    EXPECT_EQ(result.error, text);
}

// Shifting writes the low byte first whatever the byte order of the host: 0x11223344 becomes 44 33
// 22 11. The block is not grown, so offset + 4 must lie within it.
void putLittleEndian32(juce::MemoryBlock& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        static_cast<uint8_t*>(bytes.getData())[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void putLittleEndian16(juce::MemoryBlock& bytes, size_t offset, uint16_t value)
{
    static_cast<uint8_t*>(bytes.getData())[offset] = static_cast<uint8_t>(value);
    static_cast<uint8_t*>(bytes.getData())[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// GoogleTest builds a new fixture object for each test, so cases that use the same file name do
// not share a TempFolder object.
class MediaDecoder : public ::testing::Test
{
protected:
    ovra::test::TempFolder mFolder;
};

// Lossless files decode to exactly the samples written, by path and from memory alike.
struct LosslessCase
{
    // Passed to the writer as the format, and also the start of the test's name.
    const char* kind;
    const char* fileName;
    int bitsPerSample;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter; otherwise it
// would dump the struct's raw bytes, pointers included.
void PrintTo(const LosslessCase& c, std::ostream* os)
{
    *os << c.fileName;
}

class MediaDecoderLossless : public MediaDecoder, public ::testing::WithParamInterface<LosslessCase>
{
};

TEST_P(MediaDecoderLossless, DecodesTheWrittenSamplesByPathAndFromMemory)
{
    const auto& c = GetParam();
    constexpr int frames = 10000;
    juce::AudioBuffer<float> audio(2, frames);
    for (int i = 0; i < frames; ++i)
    {
        // Multiples of 1/32768, so 16 bits hold them exactly.
        audio.setSample(0, i, static_cast<float>((i % 2000) - 1000) / 32768.0f);
        // Falls from 0 to -2097/32768 in steps of 3 (i % 700 = 699 gives -2097), unlike the rising
        // ramp of the first channel, so swapped or mixed channels cannot pass.
        audio.setSample(1, i, static_cast<float>(-(i % 700) * 3) / 32768.0f);
    }
    const auto file = mFolder.file(c.fileName);
    ASSERT_TRUE(ovra::test::writeWithJuce(file, c.kind, audio, kRate, c.bitsPerSample));
    // Real files of every format the sound readers take start the fuzzers off.
    for (const char* target : {"MediaDecode", "SampleCacheLoad", "SampleAssignmentWav"})
        ovra::test::writeFuzzSeed(target, file);

    auto fromPath = decodeFile(file.getFullPathName(), 2, 600);
    auto fromMemory = decodeMemory(ovra::test::readBytes(file), 2, 600);

    // Pointers leave both results where they are; a list of values would have to copy them.
    for (const auto* result : {&fromPath, &fromMemory})
    {
        // Has to be an ASSERT: the lines below dereference the buffer, which is null after a
        // failure.
        ASSERT_TRUE(result->ok) << result->error;
        EXPECT_TRUE(result->error.isEmpty());
        EXPECT_EQ(result->sampleRate, kRate);
        ASSERT_EQ(result->numChannels, 2);
        ASSERT_EQ(result->buffer->getNumChannels(), 2);
        ASSERT_EQ(result->buffer->getNumSamples(), frames);
        // Exact comparison is right here because nothing is rounded on the way. ASSERT stops at
        // the first wrong sample instead of reporting up to 20,000.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ(result->buffer->getSample(channel, i), audio.getSample(channel, i))
                    << "channel " << channel << " frame " << i;
    }
}

// The index keeps the names unique, as two cases share the kind "wav": wav0, wav1, flac2.
INSTANTIATE_TEST_SUITE_P(Formats, MediaDecoderLossless,
                         ::testing::Values(LosslessCase{"wav", "ramp.wav", 16}, LosslessCase{"wav", "ramp24.wav", 24},
                                           LosslessCase{"flac", "ramp.flac", 16}),
                         [](const auto& info) { return std::string(info.param.kind) + std::to_string(info.index); });

// Lossy files keep length, level and pitch of each channel.
struct LossyCase
{
    // Becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* fileName;
    const char* container; // null: written by the framework's Ogg Vorbis writer
    // Used only when a container is given; null for the Ogg case.
    const char* encoder;
};

void PrintTo(const LossyCase& c, std::ostream* os)
{
    *os << c.name;
}

class MediaDecoderLossy : public MediaDecoder, public ::testing::WithParamInterface<LossyCase>
{
};

TEST_P(MediaDecoderLossy, KeepsLengthLevelAndPitchOfEachChannel)
{
    const auto& c = GetParam();
    constexpr int frames = kRate * 2;
    const auto audio = ovra::test::makeSines(2, frames, kRate);
    const auto file = mFolder.file(c.fileName);
    if (c.container == nullptr)
        ASSERT_TRUE(ovra::test::writeWithJuce(file, "ogg", audio, kRate));
    else
        ASSERT_TRUE(ovra::test::encodeWithFfmpeg(file, c.container, c.encoder, audio, kRate));
    ovra::test::writeFuzzSeed("MediaDecode", file);
    if (c.container == nullptr)
        ovra::test::writeFuzzSeed("SampleCacheLoad", file);

    auto fromPath = decodeFile(file.getFullPathName(), 2, 600);
    auto fromMemory = decodeMemory(ovra::test::readBytes(file), 2, 600);

    for (const auto* result : {&fromPath, &fromMemory})
    {
        ASSERT_TRUE(result->ok) << result->error;
        EXPECT_EQ(result->sampleRate, kRate);
        ASSERT_EQ(result->numChannels, 2);
        // Encoders add priming and padding of at most a few frames of their own.
        EXPECT_NEAR(result->buffer->getNumSamples(), frames, 2500);

        // The window runs from frame 11,025 to 55,125 of about 88,200, clear of the priming at the
        // start and the padding at the end.
        const int start = kRate / 4;
        const int count = kRate;
        for (int channel = 0; channel < 2; ++channel)
        {
            // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354; the tolerance
            // leaves room for coding loss.
            EXPECT_NEAR(rms(*result->buffer, channel, start, count), 0.5f / std::sqrt(2.0f), 0.03f);
            // The window is one second long, so the crossings counted are the pitch itself: 220
            // for channel 0 and 440 for channel 1. Swapped or merged channels fall far outside the
            // tolerance of 3.
            EXPECT_NEAR(crossingsPerSecond(*result->buffer, channel, start, count, kRate), 220.0 * (channel + 1),
                        3.0);
        }
    }
}

// FFmpeg's name for its M4A muxer is "ipod".
INSTANTIATE_TEST_SUITE_P(Formats, MediaDecoderLossy,
                         ::testing::Values(LossyCase{"OggVorbisByJuce", "sines.ogg", nullptr, nullptr},
                                           LossyCase{"AacInMp4", "sines.mp4", "mp4", "aac"},
                                           LossyCase{"AacInM4a", "sines.m4a", "ipod", "aac"},
                                           LossyCase{"Mp3", "sines.mp3", "mp3", "libmp3lame"}),
                         [](const auto& info) { return std::string(info.param.name); });

// How many channels come out for a stream of a given width and a requested maximum.
struct ChannelCase
{
    int streamChannels;
    // May be zero or negative; the decoder then still gives one channel.
    int maxChannels;
    // The smallest of the stream's width, the maximum raised to at least 1, and 8. So 2 channels
    // with a maximum of -3 give 1, and 16 with a maximum of 32 give 8.
    int expected;
};

void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << c.streamChannels << " channels, at most " << c.maxChannels;
}

class MediaDecoderChannels : public MediaDecoder, public ::testing::WithParamInterface<ChannelCase>
{
};

TEST_P(MediaDecoderChannels, BoundsTheChannelCount)
{
    const auto& c = GetParam();
    const auto audio = ovra::test::makeSines(c.streamChannels, 4096, kRate, 0.1f);
    const auto file = mFolder.file("wide" + juce::String(c.streamChannels) + ".mkv");
    ASSERT_TRUE(ovra::test::encodeWithFfmpeg(file, "matroska", "pcm_s16le", audio, kRate));
    ovra::test::writeFuzzSeed("MediaDecode", file);

    const auto result = decodeFile(file.getFullPathName(), c.maxChannels, 600);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.numChannels, c.expected);
    ASSERT_EQ(result.buffer->getNumChannels(), c.expected);
    // Raw PCM has no priming or padding, so the length is exact, and mixing down must not change
    // it.
    EXPECT_EQ(result.buffer->getNumSamples(), 4096);
    // The front channels carry the mix (a low-frequency channel of a wide layout may stay silent).
    for (int channel = 0; channel < std::min(c.expected, 2); ++channel)
        EXPECT_GT(rms(*result.buffer, channel, 0, 4096), 0.01f) << "channel " << channel;
}

INSTANTIATE_TEST_SUITE_P(Widths, MediaDecoderChannels,
                         ::testing::Values(ChannelCase{2, 2, 2}, ChannelCase{6, 2, 2}, ChannelCase{1, 2, 1},
                                           ChannelCase{2, 1, 1}, ChannelCase{2, 0, 1}, ChannelCase{2, -3, 1},
                                           ChannelCase{6, 16, 6}, ChannelCase{8, 2, 2},
                                           ChannelCase{16, 32, 8}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // Test names cannot hold a minus sign, so it is spelled out: a
                             // maximum of -3 for two channels becomes Stream2MaxMinus3.
                             return "Stream" + std::to_string(c.streamChannels) + "Max"
                                    + (c.maxChannels < 0 ? "Minus" : "") + std::to_string(std::abs(c.maxChannels));
                         });

TEST_F(MediaDecoder, DeclaredLengthOverTheLimitFailsBeforeDecoding)
{
    const auto file = mFolder.file("long.wav");
    ASSERT_TRUE(ovra::test::writeWithJuce(file, "wav", ovra::test::makeSines(1, kRate * 3, kRate), kRate));

    // Three seconds are only half a second over, which the one-second grace for undeclared lengths
    // would let through, so the refusal has to come from the declared length. The message gives
    // the limit in whole seconds, 2.5 as 2.
    expectFailure(decodeFile(file.getFullPathName(), 2, 2.5), "Sample exceeds 2s limit");
    expectFailure(decodeMemory(ovra::test::readBytes(file), 2, 2.5), "Sample exceeds 2s limit");
    EXPECT_TRUE(decodeFile(file.getFullPathName(), 2, 3.5).ok);
}

TEST_F(MediaDecoder, DeclaredLengthPastTheHardFrameLimitIsRefusedWhateverTheCallerAllows)
{
    // A tiny 192 kHz Matroska file whose segment claims a length of about 115 days.
    const auto file = mFolder.file("claims-months.mkv");
    ASSERT_TRUE(ovra::test::encodeWithFfmpeg(file, "matroska", "pcm_s16le", ovra::test::makeSines(2, 1000, 192000),
                                             192000));
    auto bytes = ovra::test::readBytes(file);
    auto* begin = static_cast<uint8_t*>(bytes.getData());
    const uint8_t durationElement[] = {0x44, 0x89, 0x88}; // id, then a size of 8: a 64-bit float
    auto* duration = std::search(begin, begin + bytes.getSize(), durationElement, durationElement + 3);
    // The element takes 11 bytes, three for id and size and eight for the value, and they must lie
    // inside the block before they are overwritten.
    ASSERT_LT(duration + 11, begin + bytes.getSize());
    uint64_t bits = 0;
    const double milliseconds = 1.0e10;
    // Copying the bytes is the defined way to get at a double's bits; reading it through an
    // integer pointer would break the aliasing rules.
    std::memcpy(&bits, &milliseconds, sizeof bits);
    // Matroska stores numbers with the highest byte first, so i = 0 takes bits 56 to 63 and i = 7
    // the lowest eight.
    for (int i = 0; i < 8; ++i)
        duration[3 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    ASSERT_TRUE(ovra::test::writeBytes(file, bytes));

    // The claim of 1e10 ms is 1e7 seconds, well below the 1e9 seconds allowed here, so the
    // caller's limit cannot be what refuses it. At 192 kHz the claim comes to 1.92e12 frames. The
    // message still names the caller's limit.
    expectFailure(decodeFile(file.getFullPathName(), 2, 1.0e9), "Sample exceeds 1000000000s limit");
}

// A FLAC stream whose header gives its total length as unknown (zero): the decode has to
// stop by counting frames.
juce::File writeFlacOfOpenLength(const juce::File& file, int frames)
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in
    // functions returning void.
    EXPECT_TRUE(ovra::test::writeWithJuce(file, "flac", ovra::test::makeSines(1, frames, kRate), kRate));
    auto bytes = ovra::test::readBytes(file);
    auto* data = static_cast<uint8_t*>(bytes.getData());
    EXPECT_EQ(juce::String::fromUTF8(reinterpret_cast<const char*>(data), 4), "fLaC");
    // Stream info: the 36-bit total sample count starts in the low nibble of byte 21.
    data[21] &= 0xF0;
    // Four bits of the count are in byte 21 and the other 32 in bytes 22 to 25. The high nibble of
    // byte 21 belongs to the sample size and has to survive, or the header would describe another
    // format.
    for (int i = 22; i < 26; ++i)
        data[i] = 0;
    EXPECT_TRUE(ovra::test::writeBytes(file, bytes));
    return file;
}

TEST_F(MediaDecoder, UndeclaredLengthStopsOnceTheDecodedFramesPassTheLimit)
{
    const auto file = writeFlacOfOpenLength(mFolder.file("open.flac"), kRate * 3);

    // Three seconds exceed the limit of one even with the second of grace.
    expectFailure(decodeFile(file.getFullPathName(), 2, 1.0), "Sample exceeds 1s limit");
    expectFailure(decodeMemory(ovra::test::readBytes(file), 2, 1.0), "Sample exceeds 1s limit");

    // One second of grace past the limit: three seconds pass a limit of two.
    const auto within = decodeFile(file.getFullPathName(), 2, 2.0);
    ASSERT_TRUE(within.ok) << within.error;
    // Three seconds are exactly the limit plus the grace, so the bound itself still passes, and
    // the audio comes back whole rather than cut at two seconds.
    EXPECT_EQ(within.buffer->getNumSamples(), kRate * 3);
}

// Files that hold no audio to decode fail with their reason, by path and from memory alike.
struct RefusedFileCase
{
    const char* name;
    const char* fileName;
    // A plain function pointer, so the lambdas given for it must not capture anything.
    bool (*write)(const juce::File&);
    const char* error;
};

void PrintTo(const RefusedFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class MediaDecoderRefusal : public MediaDecoder, public ::testing::WithParamInterface<RefusedFileCase>
{
};

TEST_P(MediaDecoderRefusal, FailsWithItsReasonByPathAndFromMemory)
{
    const auto& c = GetParam();
    const auto file = mFolder.file(c.fileName);
    ASSERT_TRUE(c.write(file));
    ovra::test::writeFuzzSeed("MediaDecode", file);

    expectFailure(decodeFile(file.getFullPathName(), 2, 600), c.error);
    expectFailure(decodeMemory(ovra::test::readBytes(file), 2, 600), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MediaDecoderRefusal,
    ::testing::Values(RefusedFileCase{"VideoWithoutAudioStream", "silent-film.mp4",
                                      [](const juce::File& f) { return ovra::test::writeVideoOnlyFile(f); },
                                      "No audio stream"},
                      RefusedFileCase{"AudioStreamWithoutFrames", "empty-track.wav",
                                      [](const juce::File& f) {
                                          // Zero frames make a file with a valid header and an
                                          // audio stream but nothing in it, so the decoder gets
                                          // past the stream check and fails at a later step with a
                                          // different reason.
                                          return ovra::test::writeWithJuce(f, "wav", juce::AudioBuffer<float>(2, 0),
                                                                           kRate);
                                      },
                                      "No audio decoded"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaDecoder, RelativePathWithAColonIsReadAsAFile)
{
    // "take:1.wav" must not be taken for a URL of some "take" protocol.
    ASSERT_TRUE(ovra::test::writeWithJuce(mFolder.file("take:1.wav"), "wav", ovra::test::makeSines(1, 500, kRate),
                                          kRate));
    // The working directory belongs to the whole process, so it is saved here and put back after
    // the decode.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE(mFolder.path().setAsCurrentWorkingDirectory());

    // The bare relative name is the point: in an absolute path the colon would not follow the
    // first word, where a URL has its protocol.
    const auto result = decodeFile("take:1.wav", 2, 600);

    // Restored before the first ASSERT on the result, which could otherwise leave the test early
    // and keep later tests in this folder.
    previous.setAsCurrentWorkingDirectory();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.buffer->getNumSamples(), 500);
}

TEST_F(MediaDecoder, BytesInMemoryCannotMakeTheDecoderOpenOtherFiles)
{
    // A concatenation list naming a real sound beside it: the bytes are meant to be the whole
    // file, so the sound it names must stay unread.
    ASSERT_TRUE(ovra::test::writeWithJuce(mFolder.file("elsewhere.wav"), "wav",
                                          ovra::test::makeSines(2, 4410, kRate), kRate));
    // The first line is the signature by which FFmpeg recognises a concatenation list, so the
    // bytes do look like a format it knows.
    const juce::String list = "ffconcat version 1.0\nfile elsewhere.wav\n";
    juce::MemoryBlock bytes(list.toRawUTF8(), list.getNumBytesAsUTF8());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // From this folder the listed name leads to a real sound, so a failure cannot be put down to a
    // name that points nowhere.
    ASSERT_TRUE(mFolder.path().setAsCurrentWorkingDirectory());

    const auto result = decodeMemory(std::move(bytes), 2, 600);

    previous.setAsCurrentWorkingDirectory();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.buffer, nullptr);
}

TEST_F(MediaDecoder, MissingPathsAreNotFound)
{
    expectFailure(decodeFile({}, 2, 600), "File not found");
    expectFailure(decodeFile(mFolder.file("nothing-here.mp4").getFullPathName(), 2, 600), "File not found");
    // A folder exists but is not a file, so it gets the same answer as a missing path.
    expectFailure(decodeFile(mFolder.path().getFullPathName(), 2, 600), "File not found");
}

TEST_F(MediaDecoder, EmptyInputIsRefused)
{
    juce::MemoryBlock empty;
    expectFailure(decodeMemory(std::move(empty), 2, 600), "Empty container buffer");

    const auto file = mFolder.file("empty.mp4");
    ASSERT_TRUE(file.create());
    // An empty file does exist, so it gets past the "File not found" check. Only some error is
    // required, as the wording is not fixed here.
    const auto result = decodeFile(file.getFullPathName(), 2, 600);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.isNotEmpty());
}

TEST_F(MediaDecoder, MemoryDecodeTakesOverTheBlock)
{
    const auto file = mFolder.file("short.wav");
    ASSERT_TRUE(ovra::test::writeWithJuce(file, "wav", ovra::test::makeSines(1, 1000, kRate), kRate));
    auto bytes = ovra::test::readBytes(file);

    const auto result = decodeMemory(std::move(bytes), 2, 600);

    EXPECT_TRUE(result.ok) << result.error;
    // Looking at the block after the move is deliberate: the decoder must have taken its memory,
    // leaving the caller with an empty block. Callers that still need the bytes have to copy them
    // first.
    EXPECT_TRUE(bytes.isEmpty());
}

// Damaged and truncated files give an error, never a crash, and never a result that claims
// audio it does not hold.
struct DamageCase
{
    const char* name;
    const char* kind; // "wav", "flac", "mp4", "mp3"
    // Edits the encoded bytes in place and may also shorten the block.
    std::function<void(juce::MemoryBlock&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class MediaDecoderDamage : public MediaDecoder, public ::testing::WithParamInterface<DamageCase>
{
};

// Damage may be fatal or survivable depending on the format, so both outcomes are accepted, but
// each must be consistent: audio with no error, or an error with no audio.
TEST_P(MediaDecoderDamage, FailsCleanlyOrDecodesOnlyWhatIsThere)
{
    const auto& c = GetParam();
    const auto audio = ovra::test::makeSines(2, kRate, kRate);
    const auto file = mFolder.file(juce::String("damaged.") + c.kind);
    const juce::String kind = c.kind;
    if (kind == "wav" || kind == "flac")
        ASSERT_TRUE(ovra::test::writeWithJuce(file, kind, audio, kRate));
    else if (kind == "mp4")
        ASSERT_TRUE(ovra::test::encodeWithFfmpeg(file, "mp4", "aac", audio, kRate));
    else
        ASSERT_TRUE(ovra::test::encodeWithFfmpeg(file, "mp3", "libmp3lame", audio, kRate));

    auto bytes = ovra::test::readBytes(file);
    c.damage(bytes);
    // The damaged bytes go back to disk so that both decodes see the same input.
    ASSERT_TRUE(ovra::test::writeBytes(file, bytes));

    const auto fromPath = decodeFile(file.getFullPathName(), 2, 600);
    // Comes last because it gives the block away.
    const auto fromMemory = decodeMemory(std::move(bytes), 2, 600);

    for (const auto* result : {&fromPath, &fromMemory})
    {
        if (result->ok)
        {
            // Whatever survived is at most the audio that was written.
            ASSERT_NE(result->buffer, nullptr);
            EXPECT_TRUE(result->error.isEmpty());
            EXPECT_GT(result->buffer->getNumSamples(), 0);
            // One second was written; the 2500 extra frames allow for the priming and padding of
            // the lossy encoders.
            EXPECT_LE(result->buffer->getNumSamples(), kRate + 2500);
            EXPECT_LE(result->numChannels, 2);
        }
        else
        {
            EXPECT_EQ(result->buffer, nullptr);
            EXPECT_TRUE(result->error.isNotEmpty());
        }
    }
}

// Offsets into the canonical WAV header that the framework writes: channels at 22, rate at 24,
// block align at 32, bits at 34.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaDecoderDamage,
    ::testing::Values(
        DamageCase{"WavRateZero", "wav", [](auto& b) { putLittleEndian32(b, 24, 0); }},
        DamageCase{"WavRateHuge", "wav", [](auto& b) { putLittleEndian32(b, 24, 0xFFFFFFFFu); }},
        DamageCase{"WavNoChannels", "wav", [](auto& b) { putLittleEndian16(b, 22, 0); }},
        DamageCase{"WavManyChannels", "wav", [](auto& b) { putLittleEndian16(b, 22, 0xFFFF); }},
        DamageCase{"WavZeroBits", "wav", [](auto& b) { putLittleEndian16(b, 34, 0); }},
        DamageCase{"WavZeroBlockAlign", "wav", [](auto& b) { putLittleEndian16(b, 32, 0); }},
        DamageCase{"WavHeaderOnly", "wav", [](auto& b) { b.setSize(44); }},
        DamageCase{"WavTruncated", "wav", [](auto& b) { b.setSize(b.getSize() / 2 + 1); }},
        DamageCase{"FlacRateZero", "flac",
                   [](auto& b) {
                       // The FLAC sample rate is 20 bits wide: bytes 18 and 19 and the high nibble
                       // of byte 20. The low nibble holds the channel count and part of the sample
                       // size, so it is kept.
                       auto* d = static_cast<uint8_t*>(b.getData());
                       d[18] = 0;
                       d[19] = 0;
                       d[20] &= 0x0F;
                   }},
        DamageCase{"FlacTruncated", "flac", [](auto& b) { b.setSize(b.getSize() / 3); }},
        DamageCase{"FlacScrambledFrames", "flac",
                   [](auto& b) {
                       auto* d = static_cast<uint8_t*>(b.getData());
                       // Starting at 200 leaves the marker and the stream info, which end at byte
                       // 42, intact. The file still opens as FLAC and the damage shows up only
                       // while decoding.
                       for (size_t i = 200; i < b.getSize(); i += 7)
                           d[i] ^= 0x5A;
                   }},
        DamageCase{"Mp4Truncated", "mp4", [](auto& b) { b.setSize(b.getSize() / 2); }},
        DamageCase{"Mp4HeaderScrambled", "mp4",
                   [](auto& b) {
                       auto* d = static_cast<uint8_t*>(b.getData());
                       // The first eight bytes, the size and type of the first box, stay as they
                       // were, so the data still begins like an MP4. The second bound guards
                       // against a block shorter than 64 bytes.
                       for (size_t i = 8; i < 64 && i < b.getSize(); ++i)
                           d[i] = static_cast<uint8_t>(i * 37);
                   }},
        DamageCase{"Mp3Truncated", "mp3", [](auto& b) { b.setSize(b.getSize() / 2 + 3); }},
        DamageCase{"Mp3Garbage", "mp3",
                   [](auto& b) {
                       auto* d = static_cast<uint8_t*>(b.getData());
                       // Noise computed from the index instead of a random source, so a failing
                       // run can be repeated. The size stays that of the real MP3.
                       for (size_t i = 0; i < b.getSize(); ++i)
                           d[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaDecoderErrorText, MapsFfmpegCodesToUserTexts)
{
    // This code is FFmpeg's own, while the ones below are errno values that AVERROR turns into the
    // negative form FFmpeg returns.
    EXPECT_EQ(ovra::library::ffmpeg::errorText(AVERROR_INVALIDDATA), "Corrupt file");
    EXPECT_EQ(ovra::library::ffmpeg::errorText(AVERROR(EACCES)), "Access denied");
    EXPECT_EQ(ovra::library::ffmpeg::errorText(AVERROR(EIO)), "I/O error");
    EXPECT_EQ(ovra::library::ffmpeg::errorText(AVERROR(ENOENT)), "File not found");
    EXPECT_EQ(ovra::library::ffmpeg::errorText(AVERROR(EINVAL)), "Could not open file");
}
// No real encoding holds more than kMaxFramesPerCompressedByte frames a byte: a stream that
// decodes to more (the fuzz run's 1,635 bytes that decode to eight minutes of stereo) is refused
// before it has used the memory of minutes.
TEST_F(MediaDecoder, AStreamDecodingToFarMoreAudioThanItsBytesCanHoldIsRefused)
{
    // The macro has to expand to a string literal, since the path is built by joining adjacent
    // literals.
    const juce::File fuzzed(OVRA_TEST_SOURCE_DIR "/fuzz/regressions/DecodeAudioFromMemory/"
                                                 "mp3-of-1635-bytes-decoding-to-eight-minutes");
    // Stops here if the stored file is absent, rather than failing below with a misleading error
    // text.
    ASSERT_TRUE(fuzzed.existsAsFile());
    // Eight minutes are 480 seconds, under the limit of 600, so the length check cannot refuse
    // this stream; only the ratio of frames to bytes can.
    expectFailure(decodeMemory(ovra::test::readBytes(fuzzed), 2, 600),
                  "Decodes to far more audio than a file of its size can hold");
    // The stored file has no extension, so the decode by path runs on a copy named like an
    // ordinary MP3.
    const auto copy = mFolder.file("fuzzed.mp3");
    ASSERT_TRUE(fuzzed.copyFileTo(copy));
    expectFailure(decodeFile(copy.getFullPathName(), 2, 600),
                  "Decodes to far more audio than a file of its size can hold");
}

} // namespace
