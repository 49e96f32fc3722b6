/*
 * Checks that an audio file's header is judged from its bytes before a framework reader is made,
 * and that the opened reader is limited to the frames those bytes can hold. The tests build small
 * WAV, AIFF and FLAC files in memory whose headers lie, are cut short or carry extra chunks, and
 * load a few saved fuzz inputs. They go through two stages: sniffing and checking the header
 * alone, then opening a reader, which ends as opened, refused with an error, or unrecognised. The
 * streams refer to the test's memory blocks without copying them, so a block has to outlive the
 * reader opened on it.
 */
#include "library/AudioFileGuard.h"

#include "support/HostileAudioFiles.h"
#include "support/MediaTestFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Kind = ovra::library::AudioHeaderFacts::Kind;
using ovra::test::craftAiff;
using ovra::test::craftWav;

// Each header test that comes through here also checks that sniffing rewinds the stream, because a
// reader opened on it afterwards has to start from the first byte.
ovra::library::AudioHeaderFacts sniff(const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream stream(bytes, false);
    auto facts = ovra::library::sniffAudioHeader(stream);
    EXPECT_EQ(stream.getPosition(), 0) << "the stream is left where it was";
    return facts;
}

// A FLAC file of the framework's writer; with claimedFrames its stream info claims that length.
juce::MemoryBlock flacOf(const juce::AudioBuffer<float>& audio, double rate, int64_t claimedFrames = -1)
{
    // The encoder writes to a real file, so the bytes are read back while the temporary folder
    // still exists.
    ovra::test::TempFolder folder;
    const auto file = folder.file("sound.flac");
    EXPECT_TRUE(ovra::test::writeWithJuce(file, "flac", audio, rate));
    auto bytes = ovra::test::readBytes(file);
    auto* info = static_cast<uint8_t*>(bytes.getData());
    // Byte 4 follows the "fLaC" marker and opens the first metadata block. Its top bit flags the
    // last block and its low seven bits give the type, where 0 is stream info. The fixed offsets
    // below rely on this.
    EXPECT_EQ(info[4] & 0x7f, 0) << "the stream info comes first";
    if (claimedFrames >= 0)
    {
        // The 36 low bits of the eight bytes from the stream info's tenth on.
        uint64_t field = 0;
        // Stream info starts at byte 8, after the 4-byte marker and the 4-byte block header, so
        // its tenth byte on is 18 to 25. The bytes are joined with the highest first, as FLAC
        // stores them.
        for (int i = 18; i < 26; ++i)
            field = field << 8 | info[i];
        const uint64_t lengthBits = (uint64_t{1} << 36) - 1;
        // The upper 28 bits hold the sample rate, channel count and sample size, and stay as the
        // encoder wrote them. Only the length changes: 400 * 44100 = 17,640,000 is 0x010D2A40, so
        // bytes 22 to 25 become 01 0D 2A 40.
        field = (field & ~lengthBits) | (static_cast<uint64_t>(claimedFrames) & lengthBits);
        // Runs from the last byte to the first, because each shift exposes the next higher byte.
        for (int i = 25; i >= 18; --i, field >>= 8)
            info[i] = static_cast<uint8_t>(field);
    }
    return bytes;
}

struct BasicFormats : juce::AudioFormatManager
{
    BasicFormats()
    {
        registerBasicFormats();
        // The MP3 reader is registered on purpose: an MP3 stream reported as unrecognised then
        // shows that the guard held it back, not that no format could take it. The manager owns
        // the new format, and false keeps it from becoming the default.
        registerFormat(new juce::MP3AudioFormat(), false);
    }
};
} // namespace

TEST(AudioFileGuard, HeadersAreReadAndCheckedWithoutAFrameworkReader)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        Kind kind;
        int channels;
        double rate;
        // Frames that both the claimed size and the actual bytes allow, or -1 when the header does
        // not tell. For example, 1000 bytes of 16-bit stereo at 4 bytes a frame give 250, although
        // the header claims 460,800,000 bytes.
        int64_t framesPresent;
        const char* problem; // empty: may go to a framework reader
    };
    // A bare ten-byte ID3 tag with a size of zero: the tag alone is enough to name the kind, with
    // no audio behind it.
    const uint8_t id3[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    // The last two arguments of craftWav are the claimed and the present data bytes; those of
    // craftAiff are the claimed frames and the present bytes. The channel limit is tested on both
    // sides, with 64 accepted and 2881 and 300 refused. A rate of 0x80000000 is read as a signed
    // number, so it counts as unknown, not as very high.
    const Case cases[] = {
        {"stereo16", craftWav(2, 44100, 16, 400, 400), Kind::wav, 2, 44100.0, 100, ""},
        {"claimsMoreThanItHolds", craftWav(2, 192000, 16, 460'800'000, 1000), Kind::wav, 2, 192000.0, 250, ""},
        {"holdsMoreThanItClaims", craftWav(1, 8000, 16, 10, 400), Kind::wav, 1, 8000.0, 5, ""},
        {"wide", craftWav(2881, 44100, 16, 5762, 5762), Kind::wav, 2881, 44100.0, 1,
         "Too many channels (2881), at most 64 are supported"},
        {"sixtyFour", craftWav(64, 44100, 16, 128, 128), Kind::wav, 64, 44100.0, 1, ""},
        {"rate1", craftWav(1, 1, 16, 1200, 1200), Kind::wav, 1, 1.0, 600, "Unsupported sample rate"},
        {"rate0", craftWav(1, 0, 16, 2, 2), Kind::wav, 1, 0.0, 1, "Unknown sample rate"},
        {"rateNegative", craftWav(1, 0x80000000u, 16, 2, 2), Kind::wav, 1, -2147483648.0, 1,
         "Unknown sample rate"},
        {"bits65535", craftWav(1, 44100, 65535, 100, 100), Kind::wav, 1, 44100.0, -1, "Unsupported sample format"},
        {"aiff", craftAiff(2, 48000, 24, 10, 60), Kind::aiff, 2, 48000.0, 10, ""},
        {"aiffWide", craftAiff(300, 48000, 16, 1, 600), Kind::aiff, 300, 48000.0, 1,
         "Too many channels (300), at most 64 are supported"},
        {"aiffRate1", craftAiff(1, 1, 16, 600, 1200), Kind::aiff, 1, 1.0, 600, "Unsupported sample rate"},
        {"id3", juce::MemoryBlock(id3, sizeof(id3)), Kind::mp3, 0, 0.0, -1, ""},
        {"flac", juce::MemoryBlock("fLaC\0\0\0\x22", 8), Kind::flac, 0, 0.0, -1, ""},
        {"ogg", juce::MemoryBlock("OggS\0\x02\0\0", 8), Kind::ogg, 0, 0.0, -1, ""},
        {"text", juce::MemoryBlock("plain words", 11), Kind::other, 0, 0.0, -1, ""},
        {"nothing", juce::MemoryBlock(), Kind::other, 0, 0.0, -1, ""},
        {"riffCutShort", juce::MemoryBlock("RIFF\x10\0\0\0WAVEfmt ", 16), Kind::wav, 0, 0.0, -1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto facts = sniff(c.bytes);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.channels, c.channels);
        EXPECT_EQ(facts.sampleRate, c.rate);
        EXPECT_EQ(facts.framesPresent(), c.framesPresent);
        // The facts are filled in even for a header that is refused, so the message can quote the
        // channel count. An empty problem does not mean audio was found: plain text passes this
        // check too, and is turned away only when a reader is asked for.
        EXPECT_EQ(ovra::library::checkAudioHeader(facts), juce::String(c.problem));
    }
}

// A metadata chunk the framework would allocate at its declared size (4 GB here) must hold
// what it claims; the sample data may be cut short.
TEST(AudioFileGuard, AMetadataChunkLargerThanTheFileIsRefused)
{
    juce::MemoryOutputStream out;
    const auto wav = craftWav(1, 44100, 16, 200, 200);
    // 36 bytes are the 12-byte RIFF and WAVE start, the 8-byte chunk header and the 16-byte fmt
    // body. The extra chunk goes in between fmt and data.
    out.write(wav.getData(), 36); // RIFF, WAVE and the fmt chunk
    out.write("smpl", 4);
    // RIFF sizes are little-endian, as writeInt writes them; the AIFF half below needs the
    // big-endian call. Written in the wrong order, 0xfffffff0 would become a different size.
    out.writeInt(static_cast<int>(0xfffffff0u));
    out.write(static_cast<const char*>(wav.getData()) + 36, wav.getSize() - 36); // the data chunk
    const auto facts = sniff(out.getMemoryBlock());
    EXPECT_TRUE(facts.oversizedMetadata);
    EXPECT_EQ(ovra::library::checkAudioHeader(facts), "Damaged audio file header");

    const auto aiff = craftAiff(1, 44100, 16, 100, 200);
    juce::MemoryOutputStream aiffOut;
    // The first 12 bytes are FORM, its size and the AIFF type, so the INST chunk comes before all
    // the others.
    aiffOut.write(aiff.getData(), 12);
    aiffOut.write("INST", 4);
    aiffOut.writeIntBigEndian(static_cast<int>(0xfffffff0u));
    aiffOut.write(static_cast<const char*>(aiff.getData()) + 12, aiff.getSize() - 12);
    EXPECT_EQ(ovra::library::checkAudioHeader(sniff(aiffOut.getMemoryBlock())), "Damaged audio file header");

    // Cut-short sample data is read as far as it goes.
    EXPECT_FALSE(sniff(craftWav(1, 44100, 16, 100000, 200)).oversizedMetadata);
}

TEST(AudioFileGuard, AnOpenedReaderReadsNoMoreThanTheBytesHold)
{
    BasicFormats formats;
    // A frame is 4 bytes, so the claim of 460,800,000 bytes is 115,200,000 frames, while the 1000
    // bytes present hold 250. The reader's result keeps both numbers apart.
    const auto bytes = craftWav(2, 192000, 16, 460'800'000, 1000);
    auto opened = ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(bytes, false), 2);
    ASSERT_EQ(opened.status, ovra::library::CheckedReader::Status::opened) << opened.error;
    EXPECT_EQ(opened.declaredFrames, 115'200'000);
    EXPECT_EQ(opened.frames, 250);
    EXPECT_EQ(opened.channels, 2);
    EXPECT_EQ(opened.sampleRate, 192000.0);

    // Six 16-bit channels make 12 bytes a frame, so 1200 bytes are 100 frames. Limiting the result
    // to two channels must not change that count.
    const auto surround = craftWav(6, 44100, 16, 1200, 1200);
    opened = ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(surround, false), 2);
    ASSERT_EQ(opened.status, ovra::library::CheckedReader::Status::opened);
    EXPECT_EQ(opened.channels, 2) << "at most the caller's channels";
    EXPECT_EQ(opened.frames, 100);
}

TEST(AudioFileGuard, RefusedAndUnrecognisedStreamsNeverReachAReader)
{
    BasicFormats formats;
    const auto wide = craftWav(2881, 44100, 16, 5762, 5762);
    // Refused means the header was understood and found unacceptable: there is an error text and
    // no reader. Unrecognised leaves the stream for something else to try, so callers need to tell
    // the two apart.
    auto opened = ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(wide, false), 2);
    EXPECT_EQ(opened.status, ovra::library::CheckedReader::Status::refused);
    EXPECT_EQ(opened.reader, nullptr);
    EXPECT_TRUE(opened.error.startsWith("Too many channels"));

    // MP3 data is for the media decoder: the framework's MP3 reader never sees it.
    const uint8_t frame[14] = {0xff, 0xfb, 0xdb, 0x57, 0x00, 0x66, 0x2d, 0x89, 0xf4, 0x8c, 0xac, 0x48, 0x57, 0xc1};
    // These bytes carry no ID3 tag, so the kind has to come from the audio frame itself.
    opened = ovra::library::openCheckedReader(
        formats, std::make_unique<juce::MemoryInputStream>(frame, sizeof(frame), false), 2);
    EXPECT_EQ(opened.status, ovra::library::CheckedReader::Status::unrecognised);
    EXPECT_EQ(opened.facts.kind, Kind::mp3);
    // Bytes known to be MP3 win over a file name that says otherwise. The extension counts only
    // when the bytes give no answer, and its case does not matter.
    EXPECT_TRUE(ovra::library::isMp3Audio(opened.facts, "anything.bin"));

    const juce::MemoryBlock words("plain words", 11);
    opened = ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(words, false), 2);
    EXPECT_EQ(opened.status, ovra::library::CheckedReader::Status::unrecognised);
    EXPECT_FALSE(ovra::library::isMp3Audio(opened.facts, "words.txt"));
    EXPECT_TRUE(ovra::library::isMp3Audio(opened.facts, "Song.MP3")) << "the name decides when the bytes do not";

    // A missing stream is an ordinary unrecognised result, so a caller may pass on a failed open
    // without testing it first.
    opened = ovra::library::openCheckedReader(formats, nullptr, 2);
    EXPECT_EQ(opened.status, ovra::library::CheckedReader::Status::unrecognised);
}

// A FLAC file is read no further than its frames hold: the block sizes of its frame headers
// bound what the reader can decode, however long the stream info says the sound is (past its
// frames the reader would give silence).
TEST(AudioFileGuard, AFlacFileIsReadNoFurtherThanItsFramesHold)
{
    BasicFormats formats;
    const juce::AudioBuffer<float> silence(1, 10000);
    // A new buffer's samples are not zeroed, so the cleared copy is what gets encoded as silence.
    auto cleared = silence;
    cleared.clear();
    const auto sines = ovra::test::makeSines(2, 10000, 44100.0);
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        int64_t declaredFrames;
        int64_t frames;
    } cases[] = {
        {"sound", flacOf(sines, 44100.0), 10000, 10000},
        {"silence", flacOf(cleared, 44100.0), 10000, 10000},
        {"silence claiming 400 s", flacOf(cleared, 44100.0, 400 * 44100), 400 * 44100, 10000},
        {"sound claiming 400 s", flacOf(sines, 44100.0, 400 * 44100), 400 * 44100, 10000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::MemoryInputStream stream(c.bytes, false);
        // The count from the frame headers is an upper bound: encoded sound may by chance contain
        // bytes that look like a header and add to it. Hence "at least" here, and an exact match
        // only for silence below.
        EXPECT_GE(ovra::library::flacFramesInFrameHeaders(stream), 10000);
        EXPECT_EQ(stream.getPosition(), 0) << "the stream is left where it was";
        const auto opened = ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(c.bytes, false), 2);
        ASSERT_EQ(opened.status, ovra::library::CheckedReader::Status::opened) << opened.error;
        EXPECT_EQ(opened.declaredFrames, c.declaredFrames);
        // The usable length is held down by the frames found, so a claim of 17,640,000 frames
        // still gives 10,000, while declaredFrames keeps the claim.
        EXPECT_EQ(opened.frames, c.frames);
    }
    juce::MemoryInputStream silent(cases[1].bytes, false);
    EXPECT_EQ(ovra::library::flacFramesInFrameHeaders(silent), 10000) << "no byte of silence looks like a frame header";

    // Its frames cut off: nothing to read.
    const juce::MemoryBlock headerOnly(cases[2].bytes.getData(), 42);
    // A file without frames still opens, with a length of 0. Callers have to handle an opened
    // reader that has nothing to read.
    const auto opened = ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(headerOnly, false), 2);
    ASSERT_EQ(opened.status, ovra::library::CheckedReader::Status::opened) << opened.error;
    EXPECT_EQ(opened.declaredFrames, 400 * 44100);
    EXPECT_EQ(opened.frames, 0);

    // The fuzz run's file: 2,792 bytes that claim eight minutes, read as 2.8 million frames.
    juce::MemoryBlock fuzzed;
    // Loading is asserted, not just expected, since an empty block would make the checks below
    // meaningless. The path starts at the source folder that the build passes in as a macro.
    ASSERT_TRUE(juce::File(OVRA_TEST_SOURCE_DIR
                           "/fuzz/regressions/SampleCacheLoad/flac-of-three-kilobytes-read-as-three-million-frames-of-silence")
                    .loadFileAsData(fuzzed));
    juce::MemoryInputStream fuzzedStream(fuzzed, false);
    const auto fuzzedFrames = ovra::library::flacFramesInFrameHeaders(fuzzedStream);
    EXPECT_LT(fuzzedFrames, 65536);
    const auto fuzzedOpened = ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(fuzzed, false), 2);
    ASSERT_EQ(fuzzedOpened.status, ovra::library::CheckedReader::Status::opened) << fuzzedOpened.error;
    // 1024 * 2792 is 2,859,008, so the header claims over a thousand frames for each byte of the
    // file. The opened length has to follow the frame headers instead.
    EXPECT_GT(fuzzedOpened.declaredFrames, 1024 * 2792);
    EXPECT_EQ(fuzzedOpened.frames, fuzzedFrames);
}

// The framework's WAV and AIFF readers decode 8, 16, 24 and 32 bits a sample. Given any other
// size they open the file, frame it wrongly and leave the caller's buffer as it was: a 12-bit
// file would play whatever the memory held. Such files are refused with a clear error.
TEST(AudioFileGuard, SampleSizesTheReadersCannotDecodeAreRefused)
{
    using Status = ovra::library::CheckedReader::Status;
    BasicFormats formats;
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        Status status;
    };
    // Each size is paired with the outcome of opening, not of sniffing. Of the sizes that do not
    // open, 4, 12 and 20 bits are refused with an error, while 64-bit integers end as
    // unrecognised.
    const Case cases[] = {
        {"wav8", craftWav(1, 44100, 8, 400, 400), Status::opened},
        {"wav16", craftWav(2, 44100, 16, 400, 400), Status::opened},
        {"wav24", craftWav(2, 44100, 24, 600, 600), Status::opened},
        {"wav32", craftWav(1, 44100, 32, 400, 400), Status::opened},
        {"wav12", craftWav(1, 26040, 12, 400, 400), Status::refused},
        {"wav20", craftWav(2, 44100, 20, 500, 500), Status::refused},
        {"wav4", craftWav(2, 8000, 4, 400, 400), Status::refused},
        {"wav64Integers", craftWav(1, 44100, 64, 800, 800), Status::unrecognised}, // no reader takes it
        {"aiff16", craftAiff(1, 44100, 16, 100, 200), Status::opened},
        {"aiff12", craftAiff(1, 26040, 12, 200, 400), Status::refused},
        {"aiff20", craftAiff(2, 48000, 20, 40, 200), Status::refused},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto opened = ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(c.bytes, false), 2);
        EXPECT_EQ(opened.status, c.status) << opened.error;
        if (c.status == Status::opened)
            continue;
        EXPECT_EQ(opened.reader, nullptr);
        // Only a refusal carries a message; an unrecognised stream leaves the error empty.
        EXPECT_EQ(opened.error, c.status == Status::refused ? "Unsupported sample format" : "");
    }

    // The same for the pad WAVs of project files.
    const auto wav12 = craftWav(1, 26040, 12, 400, 400);
    // This entry point takes raw memory and no format manager, so it is checked separately to make
    // sure the same size rule holds there.
    const auto pad = ovra::library::openCheckedWavReader(wav12.getData(), wav12.getSize(), 2);
    EXPECT_EQ(pad.status, ovra::library::CheckedReader::Status::refused);
    EXPECT_EQ(pad.error, "Unsupported sample format");
}

// The framework reads the fields of a WAV format chunk, and an extensible format's channel mask,
// whether the file holds them or not, and builds its channel layout from what it read.
TEST(AudioFileGuard, AFormatChunkCutShortIsRefused)
{
    using ovra::test::hostile::putLittle;
    // The declared chunk size and the number of bytes really written are separate arguments, so a
    // chunk can be cut short, declared too small, or both.
    const auto header = [](uint32_t declaredFmtBytes, int presentFmtBytes, uint16_t format,
                           uint32_t channelMask = 3) // left and right
    {
        juce::MemoryOutputStream out;
        out.write("RIFF", 4);
        // The RIFF size counts the 4 bytes of WAVE, the 8-byte chunk header and the declared fmt
        // size. It follows the claim, not the bytes present.
        putLittle(out, 4 + 8 + declaredFmtBytes, 4);
        out.write("WAVEfmt ", 8);
        putLittle(out, declaredFmtBytes, 4);
        juce::MemoryOutputStream fmt;
        // The full chunk is always built first: 16 bytes of basic fields and 24 of extension, 40
        // in all. The channel mask sits at bytes 20 to 23.
        putLittle(fmt, format, 2);
        putLittle(fmt, 2, 2);         // channels
        putLittle(fmt, 44100, 4);     // rate
        putLittle(fmt, 44100 * 4, 4); // bytes per second
        putLittle(fmt, 4, 2);         // block align
        putLittle(fmt, 16, 2);        // bits
        putLittle(fmt, 22, 2);        // extension size
        putLittle(fmt, 16, 2);        // valid bits
        putLittle(fmt, channelMask, 4);
        for (int i = 0; i < 16; ++i)  // sub-format
            putLittle(fmt, 0, 1);
        // Keeps only the front of the chunk. With 10 bytes the cut falls inside the
        // bytes-per-second field; with 22 it falls in the middle of the channel mask, so half of
        // it is missing. presentFmtBytes must not exceed 40.
        out.write(fmt.getData(), static_cast<size_t>(presentFmtBytes));
        return out.getMemoryBlock();
    };
    // The fuzz run's file: an extensible format chunk cut after five bytes.
    juce::MemoryBlock fuzzed;
    ASSERT_TRUE(juce::File(OVRA_TEST_SOURCE_DIR
                           "/fuzz/regressions/ClickSound/wav-fmt-chunk-cut-before-its-channel-mask")
                    .loadFileAsData(fuzzed));
    juce::MemoryBlock maskFuzzed;
    ASSERT_TRUE(juce::File(OVRA_TEST_SOURCE_DIR
                           "/fuzz/regressions/ClickSound/wav-channel-mask-with-its-top-bit-negated-as-an-int")
                    .loadFileAsData(maskFuzzed));
    // Format 0xfffe marks the extensible layout, the only one here whose mask matters. As a signed
    // 32-bit number 0x80000000 is -2147483648, whose negation does not fit in an int, so a mask
    // with its top bit set has to be stopped before the framework sees it.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        {"fuzz run", fuzzed},
        {"basic fields cut", header(16, 10, 1)},
        {"chunk says fewer than the basic fields", header(12, 12, 1)},
        {"extensible, mask cut", header(40, 22, 0xfffe)},
        // The framework negates a mask it takes as a negative number.
        {"extensible, mask with its top bit set", header(40, 40, 0xfffe, 0x80000003u)},
        {"fuzz run, mask 0x80000000", maskFuzzed},
    };
    BasicFormats formats;
    for (const auto& c : cases)
    {
        // The header check and the opening are tested on the same bytes, so the damage is both
        // detected and acted on.
        EXPECT_EQ(ovra::library::checkAudioHeader(sniff(c.bytes)), "Damaged audio file header") << c.what;
        const auto opened =
            ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(c.bytes, false), 2);
        EXPECT_EQ(opened.status, ovra::library::CheckedReader::Status::refused) << c.what;
    }
    // The same builder with nothing cut and an ordinary mask passes, which shows that the cases
    // above fail for their damage and not for lacking a data chunk.
    EXPECT_EQ(ovra::library::checkAudioHeader(sniff(header(40, 40, 0xfffe))), "") << "a whole extensible header";
}

// Text chunks (iXML here, not UTF-8) never reach the framework's readers, which parse them
// without checking: the sound itself still reads whole.
TEST(AudioFileGuard, TextChunksAreHiddenFromTheReadersAndTheSoundReads)
{
    const auto plain = craftWav(1, 44100, 16, 200, 200);
    juce::MemoryOutputStream out;
    out.write(plain.getData(), 36); // RIFF, WAVE and the fmt chunk
    for (const char* tag : {"iXML", "LIST", "axml"})
    {
        // Each chunk is 8 bytes of tag and size plus 8 of text. The even length needs no padding
        // byte, so the next tag follows directly.
        out.write(tag, 4);
        out.writeInt(8);
        out.write("<\xfe\xff\xfd\xff<\xc3\xa9", 8);
    }
    out.write(static_cast<const char*>(plain.getData()) + 36, plain.getSize() - 36);
    const auto bytes = out.getMemoryBlock();
    // The values are the byte offsets of the tags: the first comes right after the 36-byte start,
    // and each later one 16 bytes on. The data chunk then begins at 84.
    EXPECT_EQ(sniff(bytes).metadataChunkTags, (std::vector<int64_t>{36, 52, 68}));

    BasicFormats formats;
    auto opened =
        ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(bytes, false), 2);
    ASSERT_EQ(opened.status, ovra::library::CheckedReader::Status::opened) << opened.error;
    EXPECT_EQ(opened.frames, 100);
    // The text chunks are in the file, so an empty list shows that the reader was kept from
    // parsing them.
    EXPECT_TRUE(opened.reader->metadataValues.getAllKeys().isEmpty()) << "no metadata was read";

    juce::AudioBuffer<float> read(1, 100);
    // Reads 100 frames from the start of the sound, taking the left channel only, as the file is
    // mono.
    ASSERT_TRUE(opened.reader->read(&read, 0, 100, 0, true, false));
    // The same sound without the text chunks is the reference. Both go through the same decoder,
    // so the samples must match exactly; an offset error from hiding the chunks would show up
    // here.
    auto expected =
        ovra::library::openCheckedReader(formats, std::make_unique<juce::MemoryInputStream>(plain, false), 2);
    juce::AudioBuffer<float> reference(1, 100);
    ASSERT_TRUE(expected.reader->read(&reference, 0, 100, 0, true, false));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(read.getSample(0, i), reference.getSample(0, i)) << i;
}
