/*
 * Checks decodeAudioFile and formatsClaimExtension against files made on the spot: sound ones
 * written through JUCE, ones whose headers are altered afterwards, and WAVs assembled field by
 * field. The fixture supplies the temporary folder the files live in and the SampleCache whose
 * format manager does the decoding. A successful decode yields a buffer, a rate and an empty
 * error, while a refused one yields a null buffer and a message. Several messages are compared
 * word for word, so rewording one in the decoder fails a test here.
 */
#include "engine/FileAudioDecoder.h"

#include "engine/SampleCache.h"
#include "support/MediaTestFiles.h"
#include "support/TempFolder.h"
#include "support/WavHeaderEdits.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
struct FileAudioDecoder : ::testing::Test
{
    juce::File write(const juce::String& name, const juce::String& kind, int channels, double seconds,
                     double rate)
    {
        auto file = folder.file(name);
        // lround keeps a product such as 0.1 * 44100 from losing a frame to truncation. A failed
        // write is reported with EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(ovra::test::writeWithJuce(
            file, kind, ovra::test::makeSines(channels, static_cast<int>(std::lround(seconds * rate)), rate),
            rate));
        return file;
    }

    // The formats the engine decodes with, in the engine's order.
    const juce::AudioFormatManager& formats() { return cache.getFormatManager(); }

    ovra::test::TempFolder folder;
    ovra::SampleCache cache;
};
} // namespace

TEST_F(FileAudioDecoder, ReadsWholeFilesOrTheirStartByContent)
{
    const auto stereo = write("stereo.wav", "wav", 2, 0.5, 44100.0);
    // A FLAC file under a WAV name: the formats are offered the contents in turn.
    const auto misnamed = write("misnamed.wav", "flac", 1, 0.25, 48000.0);
    const auto surround = write("surround.wav", "wav", 6, 0.1, 44100.0);

    // A maxSeconds of 0 asks for the whole file. Otherwise it caps the length: 0.1 s at 44100 Hz
    // gives 4410 frames, 60 s of a half-second file still gives its 22050, and 1e-9 s, far less
    // than one frame, is raised to a single frame. The six-channel file comes back with two
    // channels.
    struct Case
    {
        juce::File file;
        double maxSeconds;
        int channels;
        int frames;
        double rate;
    };
    const Case cases[] = {
        {stereo, 0.0, 2, 22050, 44100.0},   {stereo, 0.1, 2, 4410, 44100.0},
        {stereo, 1e-9, 2, 1, 44100.0},      {stereo, 60.0, 2, 22050, 44100.0},
        {misnamed, 0.0, 1, 12000, 48000.0}, {surround, 0.0, 2, 4410, 44100.0},
    };
    for (const auto& c : cases)
    {
        const auto decoded = ovra::decodeAudioFile(formats(), c.file, c.maxSeconds);
        ASSERT_NE(decoded.buffer, nullptr) << c.file.getFileName() << ": " << decoded.error;
        EXPECT_TRUE(decoded.error.isEmpty());
        EXPECT_EQ(decoded.buffer->getNumChannels(), c.channels) << c.file.getFileName();
        EXPECT_EQ(decoded.buffer->getNumSamples(), c.frames) << c.file.getFileName() << " " << c.maxSeconds;
        EXPECT_EQ(decoded.rate, c.rate);
    }

    // The samples are the file's (16-bit, so within one step).
    const auto decoded = ovra::decodeAudioFile(formats(), stereo, 0.0);
    // The same generator call that filled the file gives the expected samples. Index 22049 is the
    // last frame, so a short or shifted read would show.
    const auto reference = ovra::test::makeSines(2, 22050, 44100.0);
    for (int i : {0, 100, 12345, 22049})
        EXPECT_NEAR(decoded.buffer->getSample(1, i), reference.getSample(1, i), 1.0 / 16384) << i;
}

TEST_F(FileAudioDecoder, HeadersThatLieAreRefusedBeforeAnythingIsAllocated)
{
    // The file holds half a second, but its header is changed to claim 601 * 8000 frames, one
    // second over the limit.
    auto declares601s = write("601s.wav", "wav", 1, 0.5, 8000.0);
    ASSERT_TRUE(ovra::test::editWavHeader(declares601s, {601 * 8000, std::nullopt, std::nullopt}));
    // 115,200,001 frames at 200 kHz last about 576 s, which is under 600 s, so this case is
    // refused for its frame count and not its duration. The message is the same for both.
    auto declaresTooManyFrames = write("frames.wav", "wav", 1, 0.5, 200000.0);
    ASSERT_TRUE(ovra::test::editWavHeader(declaresTooManyFrames, {115'200'001, std::nullopt, std::nullopt}));
    auto noRate = write("no-rate.wav", "wav", 1, 0.5, 8000.0);
    ASSERT_TRUE(ovra::test::editWavHeader(noRate, {std::nullopt, 0u, std::nullopt}));
    auto noChannels = write("no-channels.wav", "wav", 1, 0.5, 8000.0);
    ASSERT_TRUE(ovra::test::editWavHeader(noChannels, {std::nullopt, std::nullopt, uint16_t{0}}));
    const auto cutShort = folder.file("cut.wav");
    // Sixteen bytes that stop right after the "fmt " chunk name. The size is taken as sizeof - 1
    // because strlen would stop at the first zero byte and sizeof alone would add the terminator.
    const char cutHeader[] = "RIFF\x24\x00\x00\x00WAVEfmt ";
    ASSERT_TRUE(cutShort.replaceWithData(cutHeader, sizeof(cutHeader) - 1));
    const auto empty = folder.file("empty.wav");
    ASSERT_TRUE(empty.create());

    struct Case
    {
        juce::File file;
        // Without a value, any non-empty message will do; with one, the text must match exactly. A
        // folder given in place of a file must be reported as not found, like an absent path.
        std::optional<juce::String> expected;
    };
    const Case cases[] = {
        {declares601s, juce::String("Sample exceeds 600s limit")},
        {declaresTooManyFrames, juce::String("Sample exceeds 600s limit")},
        {noRate, std::nullopt},
        {noChannels, std::nullopt},
        {cutShort, std::nullopt},
        {empty, std::nullopt},
        {folder.file("absent.wav"), juce::String("File not found")},
        {folder.path(), juce::String("File not found")},
    };
    for (const auto& c : cases)
    {
        const auto decoded = ovra::decodeAudioFile(formats(), c.file, 0.0);
        EXPECT_EQ(decoded.buffer, nullptr) << c.file.getFileName();
        EXPECT_EQ(decoded.rate, 0.0);
        EXPECT_TRUE(decoded.error.isNotEmpty()) << c.file.getFileName();
        if (c.expected)
        {
            EXPECT_EQ(decoded.error, *c.expected) << c.file.getFileName();
        }
    }
}

TEST_F(FileAudioDecoder, TheLimitsThemselvesAreAccepted)
{
    // Exactly 600 seconds at a low rate.
    const auto longest = write("600s.wav", "wav", 1, 600.0, 1000.0);
    // 600 s at 1000 Hz is 600,000 frames: the duration limit is inclusive, so a check with >= in
    // place of > would fail here.
    const auto decoded = ovra::decodeAudioFile(formats(), longest, 0.0);
    ASSERT_NE(decoded.buffer, nullptr) << decoded.error;
    EXPECT_EQ(decoded.buffer->getNumSamples(), 600000);
}

TEST_F(FileAudioDecoder, AStopRequestEndsTheDecode)
{
    const auto file = write("long.wav", "wav", 2, 10.0, 44100.0);
    int polls = 0;
    // The first poll answers false and later ones true, so the decode has to ask at least twice.
    // One that asked only before starting would return a buffer, and a cancelled decode must not
    // hand over a partial one.
    const auto decoded = ovra::decodeAudioFile(formats(), file, 0.0, [&] { return ++polls > 1; });
    EXPECT_EQ(decoded.buffer, nullptr);
    EXPECT_EQ(decoded.error, "Cancelled");
}

TEST_F(FileAudioDecoder, ExtensionsClaimedByTheFormats)
{
    // None of these files is created, so the answer comes from the name alone. Case is ignored,
    // and a name without an extension is claimed by no format.
    const std::pair<const char*, bool> cases[] = {
        {"a.wav", true}, {"a.WAV", true},  {"a.aiff", true}, {"a.flac", true}, {"a.ogg", true},
        {"a.mp3", true}, {"a.mov", false}, {"a.mp4", false}, {"noext", false}, {"a.tar.gz", false},
    };
    for (const auto& [name, claimed] : cases)
        EXPECT_EQ(ovra::formatsClaimExtension(formats(), folder.file(name)), claimed) << name;
}

namespace
{
// A WAV of 800 one-byte samples in the given coding (7 u-law, 6 A-law, 2 MS ADPCM ...).
juce::File codedWav(const juce::File& file, uint16_t formatTag)
{
    juce::MemoryOutputStream out;
    const uint32_t dataBytes = 800;
    out.write("RIFF", 4);
    // The RIFF size counts all that follows it: 4 for "WAVE", 8 + 18 for the fmt chunk and 8 + 800
    // for the data chunk, 838 in total. It must change with any chunk added below.
    out.writeInt(static_cast<int>(4 + 8 + 18 + 8 + dataBytes));
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    // 18 bytes are the 16 basic fmt fields plus the two-byte count of extra bytes, written as 0
    // below.
    out.writeInt(18);
    out.writeShort(static_cast<short>(formatTag));
    out.writeShort(1);      // channels
    out.writeInt(8000);     // rate
    out.writeInt(8000);     // bytes per second
    out.writeShort(1);      // block align
    out.writeShort(8);      // bits
    out.writeShort(0);      // extra bytes
    out.write("data", 4);
    out.writeInt(static_cast<int>(dataBytes));
    for (uint32_t i = 0; i < dataBytes; ++i)
        out.writeByte(static_cast<char>(0x7f + (i % 16)));
    file.replaceWithData(out.getData(), out.getDataSize());
    return file;
}
} // namespace

// A WAV coded in a way no reader here takes says which file and how it is coded, and what to do.
TEST_F(FileAudioDecoder, AWavInACodingNotReadSaysWhichCodingAndWhatToDo)
{
    struct Case
    {
        uint16_t tag;
        const char* coding;
    };
    // A tag without a known name is reported in decimal: 0x1234 is 4660. Each case overwrites the
    // same Coded.wav, whose name is part of the expected message.
    const Case cases[] = {{7, "u-law"}, {6, "A-law"}, {2, "MS ADPCM"}, {0x11, "IMA ADPCM"}, {0x1234, "format 4660"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.coding);
        const auto file = codedWav(folder.file("Coded.wav"), c.tag);
        const auto decoded = ovra::decodeAudioFile(formats(), file, 0.0);
        EXPECT_EQ(decoded.buffer, nullptr);
        EXPECT_EQ(decoded.error, juce::String("Could not read Coded.wav: its samples are ") + c.coding +
                                     " coded, which is not read here; convert it to a PCM WAV");
    }
}
