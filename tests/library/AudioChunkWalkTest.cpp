// The sound file guard's walk of WAV and AIFF chunks: every chunk the framework's reader will
// reach is seen first, stepped over as that reader steps; metadata never reaches the reader;
// counts and sub-chunks that do not fit their chunk are refused; files real programs write read
// exactly as the framework reads them.
#include "library/AudioFileGuard.h"

#include "support/HostileAudioFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using ovra::test::BodyBytes;
using ovra::test::ChunkBytes;
namespace shapes = ovra::test::shapes;
using CheckedStatus = ovra::library::CheckedReader::Status;

// A stream over bytes in memory that counts what is read of it, and how many reads.
class CountingStream final : public juce::InputStream
{
public:
    explicit CountingStream(const juce::MemoryBlock& bytes)
        : mSource(bytes, false)
    {
    }

    juce::int64 getTotalLength() override { return mSource.getTotalLength(); }
    bool isExhausted() override { return mSource.isExhausted(); }
    juce::int64 getPosition() override { return mSource.getPosition(); }
    bool setPosition(juce::int64 position) override { return mSource.setPosition(position); }
    int read(void* destination, int count) override
    {
        const int got = mSource.read(destination, count);
        *bytesRead += std::max(0, got);
        ++*reads;
        return got;
    }

    std::shared_ptr<int64_t> bytesRead = std::make_shared<int64_t>(0);
    std::shared_ptr<int64_t> reads = std::make_shared<int64_t>(0);

private:
    juce::MemoryInputStream mSource;
};

struct WalkFormats : juce::AudioFormatManager
{
    WalkFormats() { registerBasicFormats(); }
};

ovra::library::AudioHeaderFacts walkFacts(const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream stream(bytes, false);
    return ovra::library::sniffAudioHeader(stream);
}

// The bytes the framework's reader and the guard read of a stream while it is opened.
struct Opened
{
    ovra::library::CheckedReader checked;
    int64_t bytesRead = 0;
};

Opened openCounting(const juce::MemoryBlock& bytes)
{
    WalkFormats formats;
    auto stream = std::make_unique<CountingStream>(bytes);
    const auto counted = stream->bytesRead;
    Opened opened;
    opened.checked = ovra::library::openCheckedReader(formats, std::move(stream), 2);
    opened.bytesRead = *counted;
    return opened;
}

// The framework's own reader over the bytes, unguarded (for files it reads safely).
std::unique_ptr<juce::AudioFormatReader> frameworkReader(const juce::MemoryBlock& bytes)
{
    WalkFormats formats;
    return std::unique_ptr<juce::AudioFormatReader>(
        formats.createReaderFor(std::make_unique<juce::MemoryInputStream>(bytes, false)));
}

// The metadata a reader read, but for the channel mask of the format chunk (which is no
// metadata chunk).
juce::StringArray metadataBeyondTheFormat(const juce::AudioFormatReader& reader)
{
    auto keys = reader.metadataValues.getAllKeys();
    keys.removeString("ChannelMask");
    keys.removeString("MetaDataSource");
    return keys;
}

juce::MemoryBlock withRiffSize(juce::MemoryBlock bytes, uint32_t size)
{
    auto* p = static_cast<uint8_t*>(bytes.getData());
    for (int i = 0; i < 4; ++i)
        p[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return bytes;
}

constexpr int kManyChunks = 600; // more than the 512 the guard once stopped at
constexpr int kSoundFrames = 64; // of the shapes' mono 16-bit sound
} // namespace

// Each shape, small, of the files that took the framework's readers by their metadata: refused
// with the guard's error, or opened with the metadata hidden. Neither way does the open read
// much more than the file: nothing reads the stream again and again.
TEST(AudioChunkWalk, HostileShapesAreRefusedOrHidden)
{
    const char* damaged = "Damaged audio file header";
    const auto labelOf = [](uint32_t length)
    { return ChunkBytes().chunk("LIST", BodyBytes().text("adtllabl").number(length, 4).zeros(8)); };
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* error; // empty: opened, its metadata hidden
    } cases[] = {
        {"nested iXML after 600 chunks", shapes::wavWith(shapes::nestedIxml(5000), kManyChunks), ""},
        {"open hex entity after 600 chunks", shapes::wavWith(shapes::openHexEntity(), kManyChunks), ""},
        {"axml, bext and Trkn after 600 chunks",
         shapes::wavWith(ChunkBytes()
                             .chunk("axml", ovra::test::nestedXml(300))
                             .chunk("bext", BodyBytes().text("\xff\xfe not text"))
                             .chunk("Trkn", BodyBytes().text("<\xc3")),
                         kManyChunks),
         ""},
        {"label list past the end after 600 chunks", shapes::wavWith(shapes::labelListPastTheEnd(), kManyChunks),
         damaged},
        {"cue counting 2^31-1, declaring 2 GB", shapes::wavWith(shapes::cuePoints(0x7fffffff, 0x7fffff00u), kManyChunks),
         damaged},
        {"cue counting 2^31-1 in one point's bytes", shapes::wavWith(shapes::cuePoints(0x7fffffff), kManyChunks), damaged},
        {"cue counting 2 in one point's bytes", shapes::wavWith(shapes::cuePoints(2)), damaged},
        {"cue shorter than its count", shapes::wavWith(ChunkBytes().chunk("cue ", BodyBytes().zeros(2))), damaged},
        {"smpl counting 2^31-1, declaring 2 GB",
         shapes::wavWith(shapes::samplerLoops(0x7fffffff, 0x7fffff00u), kManyChunks), damaged},
        {"smpl counting 2^31-1 in one loop's bytes", shapes::wavWith(shapes::samplerLoops(0x7fffffff), kManyChunks),
         damaged},
        {"smpl shorter than its fields", shapes::wavWith(ChunkBytes().chunk("smpl", BodyBytes().zeros(20))), damaged},
        {"RF64 data of 0xFFFFFFFF, then a label list past the end", shapes::rf64With(shapes::labelListPastTheEnd()),
         damaged},
        {"RF64 data of 0xFFFFFFFF, then nested iXML", shapes::rf64With(shapes::nestedIxml(5000)), ""},
        {"labels of 0xFFFFFFFF in an honest LIST", shapes::wavWith(shapes::labelsOfLength0xFFFFFFFF(64)), damaged},
        {"label of 0xFFFFFFFE in an honest LIST", shapes::wavWith(labelOf(0xfffffffeu)), damaged},
        {"label shorter than its cue point", shapes::wavWith(labelOf(2)), damaged},
        {"text shorter than its fields",
         shapes::wavWith(ChunkBytes().chunk("LIST", BodyBytes().text("adtlltxt").number(8, 4).zeros(8))), damaged},
        {"list of labels ending inside a sub-chunk header",
         shapes::wavWith(ChunkBytes().chunk("LIST", BodyBytes().text("adtllabl").number(4, 4).zeros(4).text("lab"))),
         damaged},
        {"AIFF: markers not in their chunk, after 600 chunks", shapes::aiffWith(shapes::markersNotInTheirChunk(50), kManyChunks),
         damaged},
        {"AIFF: honest markers after 600 chunks",
         shapes::aiffWith(ChunkBytes(true).chunk("MARK", BodyBytes(true).number(1, 2).number(1, 2).number(0, 4).number(3, 1).text("abc")),
                          kManyChunks),
         ""},
        {"AIFF: empty MARK (its count would be read from the next chunk)",
         shapes::aiffWith(ChunkBytes(true).claiming("MARK", 0).chunk("ANNO", BodyBytes().text("\xff\xff"))), ""},
        {"AIFF: comment longer than its chunk",
         shapes::aiffWith(ChunkBytes(true).chunk("COMT", BodyBytes(true).number(1, 2).zeros(6).number(400, 2).zeros(10))),
         damaged},
        {"AIFF: cate of 2 bytes (the rest of the stream as its text)",
         shapes::aiffWith(ChunkBytes(true).chunk("cate", BodyBytes().zeros(2))), damaged},
        {"AIFF: INST of 4 GB", shapes::aiffWith(ChunkBytes(true).claiming("INST", 0xfffffff0u)), damaged},
        {"AIFF: negative sound offset",
         ovra::test::formAiff(ChunkBytes(true)
                                  .chunk("COMM", ovra::test::aiffCommonBody(1, 64, 16, 44100))
                                  .chunk("SSND", BodyBytes(true).number(0xfffffff0u, 4).zeros(4 + 128))),
         damaged},
        {"RF64 data length negative",
         [] {
             auto bytes = shapes::rf64With(ChunkBytes());
             static_cast<uint8_t*>(bytes.getData())[20 + 8 + 7] = 0x80; // the ds64 data length's top byte
             return bytes;
         }(),
         damaged},
        {"RF64 data length past what a position holds",
         [] {
             auto bytes = shapes::rf64With(ChunkBytes());
             std::memset(static_cast<uint8_t*>(bytes.getData()) + 20 + 8, 0xff, 7);
             static_cast<uint8_t*>(bytes.getData())[20 + 8 + 7] = 0x7f;
             return bytes;
         }(),
         damaged},
        // The reader steps over the data by the ds64 length from the end of the stream, where
        // the cut header leaves it: past what a position holds.
        {"RF64 data length past what a position holds, behind a data header the end cuts off",
         [] {
             const unsigned char bytes[] = {'R', 'F', '6', '4', 0xff, 0xfb, 0xff, 0xff, 'W', 'A', 'V', 'E', 'd', 's', '6', '4',
                                            0x1c, 0, 0, 0, 0xc8, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,
                                            0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0xf6, 0x77, 0xa7, 0xfe, 0xff, 0xfd, 0xff, 0xef, 0,
                                            'd', 'a', 't', 'a', 0x39};
             return juce::MemoryBlock(bytes, sizeof(bytes));
         }(),
         damaged},
        {"Vorbis in WAV (the reader hands the stream to the Ogg reader)",
         [] {
             auto chunks = ChunkBytes().chunk("fmt ", BodyBytes().number(0x674f, 2).number(1, 2).number(44100, 4).zeros(8));
             chunks.chunk("data", ovra::test::sawBody(128));
             return ovra::test::riffWave(chunks);
         }(),
         "Unsupported sample format"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto opened = openCounting(c.bytes);
        EXPECT_LE(opened.bytesRead, 3 * static_cast<int64_t>(c.bytes.getSize()) + (int64_t{1} << 16))
            << "each byte is read a few times at most";
        if (juce::String(c.error).isNotEmpty())
        {
            EXPECT_EQ(opened.checked.status, CheckedStatus::refused);
            EXPECT_EQ(opened.checked.error, c.error);
            EXPECT_EQ(opened.checked.reader, nullptr);
            continue;
        }
        ASSERT_EQ(opened.checked.status, CheckedStatus::opened) << opened.checked.error;
        EXPECT_FALSE(opened.checked.facts.metadataChunkTags.empty());
        EXPECT_TRUE(metadataBeyondTheFormat(*opened.checked.reader).isEmpty()) << "no metadata was read";
        EXPECT_EQ(opened.checked.frames, kSoundFrames);
        juce::AudioBuffer<float> read(1, kSoundFrames);
        read.clear();
        ASSERT_TRUE(opened.checked.reader->read(&read, 0, kSoundFrames, 0, true, false));
        EXPECT_GT(read.getMagnitude(0, kSoundFrames), 0.0f);
    }
}

// The guard steps where the framework's readers step and stops where they stop: nothing they
// never reach is held against a file, and nothing they reach goes unseen.
TEST(AudioChunkWalk, TheWalkStepsAsTheReaderSteps)
{
    const int64_t soundEnd = 12 + 24 + 8 + 128; // RIFF header, fmt chunk, data chunk
    const auto hostileTail = shapes::labelsOfLength0xFFFFFFFF(4);
    const auto rf64 = shapes::rf64With(shapes::nestedIxml(10));
    const int64_t rf64DataEnd = 12 + 36 + 24 + 8 + 128;
    const auto aifc = ovra::test::formAiff(
        ChunkBytes(true)
            .chunk("FVER", BodyBytes(true).number(0xa2805140u, 4))
            .chunk("COMM", ovra::test::aiffCommonBody(1, 64, 16, 44100, "sowt"))
            .chunk("SSND", ovra::test::aiffSoundBody(128))
            .chunk("ANNO", BodyBytes().text("made"))
            .raw(shapes::markersNotInTheirChunk(1).bytes()),
        "AIFC");
    const auto oddAiff = shapes::aiffWith(
        ChunkBytes(true).chunk("ANNO", BodyBytes().text("odd")).chunk("COMT", BodyBytes(true).number(0, 2)));
    const int64_t aiffSoundEnd = 12 + 26 + 8 + 8 + 128;
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        std::vector<int64_t> hidden; // where the hidden tags are
        int64_t dataStart;
        const char* problem;
        CheckedStatus status = CheckedStatus::opened; // when there is no problem
    } cases[] = {
        {"a chunk after the RIFF's end is never reached",
         withRiffSize(shapes::wavWith(hostileTail), static_cast<uint32_t>(soundEnd - 8)), {}, 44, ""},
        {"the same chunk inside the RIFF", shapes::wavWith(hostileTail), {soundEnd}, 44, "Damaged audio file header"},
        {"an empty chunk the reader does not know ends its walk",
         shapes::wavWith(ChunkBytes().claiming("junk", 0).raw(hostileTail.bytes())), {}, 44, ""},
        {"an empty metadata chunk is left to the reader, which reads on",
         shapes::wavWith(ChunkBytes().claiming("iXML", 0).raw(hostileTail.bytes())), {soundEnd + 8},
         44, "Damaged audio file header"},
        {"an odd-sized chunk is stepped over with its pad",
         shapes::wavWith(ChunkBytes().chunk("ANNO", BodyBytes().text("odd")).chunk("iXML", BodyBytes().text("<a/>"))),
         {soundEnd + 12}, 44, ""},
        {"RF64 steps over its data by the ds64 length", rf64, {rf64DataEnd}, 12 + 36 + 24 + 8, ""},
        {"RF64 without ds64 first reads no chunk",
         [] {
             auto bytes = shapes::rf64With(ChunkBytes());
             std::memcpy(static_cast<uint8_t*>(bytes.getData()) + 12, "JUNK", 4);
             return bytes;
         }(),
         {}, -1, "", CheckedStatus::unrecognised},
        {"AIFC: the reader stops at a chunk it does not know once it has FVER, COMM and SSND", aifc, {}, 12 + 12 + 30 + 16,
         ""},
        {"AIFF steps to the next even position", oddAiff, {aiffSoundEnd + 12}, 12 + 26 + 16, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto facts = walkFacts(c.bytes);
        EXPECT_EQ(facts.metadataChunkTags, c.hidden);
        EXPECT_EQ(facts.dataStart, c.dataStart);
        EXPECT_EQ(ovra::library::checkAudioHeader(facts), juce::String(c.problem));
        if (juce::String(c.problem).isNotEmpty())
            continue;
        // Where the guard found the data, so does the reader.
        const auto opened = openCounting(c.bytes);
        ASSERT_EQ(opened.checked.status, c.status) << opened.checked.error;
        if (c.status != CheckedStatus::opened)
            continue;
        EXPECT_EQ(opened.checked.reader->lengthInSamples, kSoundFrames);
        EXPECT_EQ(opened.checked.frames, kSoundFrames);
    }
}

// A file of a hundred thousand tiny chunks is walked to its last, where a text chunk is found
// and hidden; the walk reads the stream a block at a time, each byte about once.
TEST(AudioChunkWalk, AFileOfManyTinyChunksIsWalkedToItsEndReadingEachByteOnce)
{
    constexpr int chunks = 100'000;
    const auto bytes = shapes::wavWith(shapes::nestedIxml(100), chunks);
    const int64_t ixmlAt = 12 + 24 + 8 + 128 + int64_t{chunks} * 10;
    CountingStream stream(bytes);
    const auto facts = ovra::library::sniffAudioHeader(stream);
    EXPECT_EQ(facts.metadataChunkTags, (std::vector<int64_t>{ixmlAt}));
    EXPECT_FALSE(facts.unfinishedWalk);
    const auto size = static_cast<int64_t>(bytes.getSize());
    EXPECT_LE(*stream.bytesRead, size + (int64_t{1} << 15));
    EXPECT_LE(*stream.reads, size / (int64_t{1} << 15) + 4);

    // The framework's reader then reads its headers from blocks too: opening the file, guard
    // and reader together, reads it a few times over in a few hundred reads, not two a chunk.
    WalkFormats formats;
    auto counted = std::make_unique<CountingStream>(bytes);
    const auto bytesRead = counted->bytesRead;
    const auto reads = counted->reads;
    const auto opened = ovra::library::openCheckedReader(formats, std::move(counted), 2);
    ASSERT_EQ(opened.status, CheckedStatus::opened) << opened.error;
    EXPECT_EQ(opened.frames, kSoundFrames);
    EXPECT_LE(*bytesRead, 3 * size);
    EXPECT_LE(*reads, 3 * (size / (int64_t{1} << 15)) + 16);

    // The same for AIFF.
    const auto aiff = shapes::aiffWith(ChunkBytes(true).chunk("COMT", BodyBytes(true).number(0, 2)), chunks);
    const auto aiffFacts = walkFacts(aiff);
    ASSERT_EQ(aiffFacts.metadataChunkTags.size(), 1u);
    EXPECT_EQ(aiffFacts.metadataChunkTags[0], static_cast<int64_t>(aiff.getSize()) - 10);
}

// A stream whose length is not known, or that fails while it is read, is not walked to its end:
// refused.
TEST(AudioChunkWalk, AWalkThatCannotReachTheEndRefusesTheFile)
{
    struct NoLength final : juce::InputStream
    {
        explicit NoLength(const juce::MemoryBlock& bytes) : source(bytes, false) {}
        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return source.isExhausted(); }
        int read(void* d, int n) override { return source.read(d, n); }
        juce::int64 getPosition() override { return source.getPosition(); }
        bool setPosition(juce::int64 p) override { return source.setPosition(p); }
        juce::MemoryInputStream source;
    };
    struct FailingPastHalf final : juce::InputStream
    {
        explicit FailingPastHalf(const juce::MemoryBlock& bytes) : source(bytes, false), half(static_cast<int64_t>(bytes.getSize()) / 2) {}
        juce::int64 getTotalLength() override { return source.getTotalLength(); }
        bool isExhausted() override { return source.isExhausted(); }
        int read(void* d, int n) override
        {
            const auto at = source.getPosition();
            return source.read(d, static_cast<int>(std::clamp<int64_t>(half - at, 0, n)));
        }
        juce::int64 getPosition() override { return source.getPosition(); }
        bool setPosition(juce::int64 p) override { return source.setPosition(p); }
        juce::MemoryInputStream source;
        int64_t half;
    };
    const auto bytes = shapes::wavWith(shapes::nestedIxml(10), 20'000);
    NoLength unknown(bytes);
    auto facts = ovra::library::sniffAudioHeader(unknown);
    EXPECT_TRUE(facts.unfinishedWalk);
    EXPECT_EQ(ovra::library::checkAudioHeader(facts), "Damaged audio file header");
    FailingPastHalf failing(bytes);
    facts = ovra::library::sniffAudioHeader(failing);
    EXPECT_TRUE(facts.unfinishedWalk);
    EXPECT_EQ(ovra::library::checkAudioHeader(facts), "Damaged audio file header");
}

namespace
{
// A sound written by the framework's writer of the format, with the metadata it writes.
juce::MemoryBlock writtenByTheFramework(juce::AudioFormat&& format, int channels, int bits,
                                        const juce::StringPairArray& metadata)
{
    juce::AudioBuffer<float> audio(channels, 1000);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample(ch, i, 0.5f * std::sin(0.01f * static_cast<float>(i * (ch + 1))));
    juce::MemoryBlock bytes;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
            new juce::MemoryOutputStream(bytes, false), 44100.0, static_cast<unsigned>(channels), bits, metadata, 0));
        EXPECT_NE(writer, nullptr);
        if (writer != nullptr)
        {
            EXPECT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()));
        }
    }
    return bytes;
}

juce::StringPairArray pairs(std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::StringPairArray result;
    for (const auto& [key, value] : values)
        result.set(key, value);
    return result;
}

// Cue points with a label, a note and a region; a loop; an instrument's range.
juce::StringPairArray cuesAndLoops()
{
    return pairs({{"NumCuePoints", "2"},
                  {"Cue0Identifier", "1"},
                  {"Cue0Offset", "100"},
                  {"Cue1Identifier", "2"},
                  {"Cue1Offset", "500"},
                  {"NumCueLabels", "1"},
                  {"CueLabel0Identifier", "1"},
                  {"CueLabel0Text", "Hit"},
                  {"NumCueNotes", "1"},
                  {"CueNote0Identifier", "2"},
                  {"CueNote0Text", "A note of odd length"},
                  {"NumCueRegions", "1"},
                  {"CueRegion0Identifier", "2"},
                  {"CueRegion0SampleLength", "200"},
                  {"CueRegion0Text", "Loop region"},
                  {"NumSampleLoops", "1"},
                  {"Loop0Identifier", "0"},
                  {"Loop0Type", "0"},
                  {"Loop0Start", "100"},
                  {"Loop0End", "900"},
                  {"MidiUnityNote", "60"},
                  {"LowNote", "0"},
                  {"HighNote", "127"}});
}

juce::StringPairArray everyWavChunk()
{
    auto values = cuesAndLoops();
    values.addArray(juce::WavAudioFormat::createBWAVMetadata("Kick", "Ovra", "ref", juce::Time(2020, 1, 2, 3, 4), 0,
                                                             "A=PCM,F=44100"));
    values.set(juce::WavAudioFormat::aswgCategory, "Drums");
    values.set(juce::WavAudioFormat::aswgLibrary, "Kit");
    values.set(juce::WavAudioFormat::internationalStandardRecordingCode, "GBAYE0601498");
    values.set(juce::WavAudioFormat::riffInfoArtist, "Artist");
    values.set(juce::WavAudioFormat::riffInfoTitle, "Odd title");
    values.set(juce::WavAudioFormat::acidRootSet, "1");
    values.set(juce::WavAudioFormat::acidRootNote, "60");
    values.set(juce::WavAudioFormat::acidBeats, "4");
    values.set(juce::WavAudioFormat::acidTempo, "120");
    values.set(juce::WavAudioFormat::tracktionLoopInfo, "<LOOPINFO numBeats=\"4\"/>");
    return values;
}

// The 40 bytes of an extensible PCM format chunk.
juce::MemoryBlock extensibleFormatBody(int channels, uint32_t rate, int bits, uint32_t mask)
{
    const auto align = static_cast<uint64_t>(channels * bits / 8);
    BodyBytes body;
    body.number(0xfffe, 2).number(static_cast<uint64_t>(channels), 2).number(rate, 4).number(rate * align, 4);
    body.number(align, 2).number(static_cast<uint64_t>(bits), 2).number(22, 2).number(static_cast<uint64_t>(bits), 2);
    body.number(mask, 4).number(1, 4).number(0, 2).number(0x10, 2);
    for (const uint64_t b : {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71})
        body.number(b, 1);
    return body;
}
} // namespace

// Files that real programs write, with ordinary metadata, cue points, loops, odd-sized chunks,
// RF64 in the framework's own layout and AIFF with markers: the guard opens each, hides its
// metadata, and reads the very samples the framework's own reader reads.
TEST(AudioChunkWalk, FilesRealProgramsWriteReadAsTheFrameworkReadsThem)
{
    const auto oddChunks = ovra::test::riffWave(
        ChunkBytes()
            .chunk("fmt ", ovra::test::pcmFormatBody(1, 22050, 8))
            .chunk("iXML", BodyBytes().text("<BWFXML/>"))
            .chunk("ANNO", BodyBytes().text("odd"))
            .chunk("bext", BodyBytes().text("Odd description").zeros(602 - 15 + 1))
            .chunk("data", ovra::test::sawBody(1001))
            .chunk("LIST", BodyBytes().text("INFOIART").number(5, 4).text("Name").zeros(2)));
    const auto rf64 = ovra::test::rf64Wave(
        ChunkBytes()
            .chunk("fmt ", extensibleFormatBody(2, 48000, 16, 3))
            .chunk("cue ", BodyBytes().number(1, 4).number(1, 4).zeros(20))
            .claiming("data", 0xffffffffu, ovra::test::sawBody(4000))
            .chunk("LIST", BodyBytes().text("adtllabl").number(8, 4).number(1, 4).text("Hit").zeros(1)),
        4000);
    const auto aifc = ovra::test::formAiff(
        ChunkBytes(true)
            .chunk("FVER", BodyBytes(true).number(0xa2805140u, 4))
            .chunk("COMM", ovra::test::aiffCommonBody(2, 250, 16, 44100, "sowt"))
            .chunk("MARK", BodyBytes(true).number(1, 2).number(1, 2).number(10, 4).number(4, 1).text("Loop").zeros(1))
            .chunk("SSND", ovra::test::aiffSoundBody(1000))
            .chunk("ANNO", BodyBytes().text("A comment")),
        "AIFC");
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool hasMetadata; // the framework's own reader finds some
    } cases[] = {
        {"WAV with every chunk the framework writes",
         writtenByTheFramework(juce::WavAudioFormat(), 2, 16, everyWavChunk()), true},
        {"24-bit WAV with cue points and loops", writtenByTheFramework(juce::WavAudioFormat(), 1, 24, cuesAndLoops()),
         true},
        {"three channels (extensible)", writtenByTheFramework(juce::WavAudioFormat(), 3, 16, {}), false},
        {"plain 16-bit WAV", writtenByTheFramework(juce::WavAudioFormat(), 2, 16, {}), false},
        {"odd-sized chunks and an odd data chunk", oddChunks, true},
        {"RF64 in the framework's layout", rf64, true},
        {"AIFF with markers, comments and an instrument",
         writtenByTheFramework(juce::AiffAudioFormat(), 2, 24, cuesAndLoops()), true},
        {"AIFC, little-endian, with a marker", aifc, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto framework = frameworkReader(c.bytes);
        ASSERT_NE(framework, nullptr);
        EXPECT_EQ(metadataBeyondTheFormat(*framework).size() > 0, c.hasMetadata);
        const auto opened = openCounting(c.bytes);
        ASSERT_EQ(opened.checked.status, CheckedStatus::opened) << opened.checked.error;
        const auto& reader = *opened.checked.reader;
        EXPECT_TRUE(metadataBeyondTheFormat(reader).isEmpty()) << "no metadata was read";
        EXPECT_EQ(reader.numChannels, framework->numChannels);
        EXPECT_EQ(reader.sampleRate, framework->sampleRate);
        EXPECT_EQ(reader.bitsPerSample, framework->bitsPerSample);
        EXPECT_EQ(reader.lengthInSamples, framework->lengthInSamples);
        ASSERT_GT(framework->lengthInSamples, 0);
        EXPECT_EQ(opened.checked.frames, framework->lengthInSamples);

        const auto channels = static_cast<int>(framework->numChannels);
        const auto frames = static_cast<int>(framework->lengthInSamples);
        juce::AudioBuffer<float> guarded(channels, frames);
        juce::AudioBuffer<float> plain(channels, frames);
        ASSERT_TRUE(opened.checked.reader->read(&guarded, 0, frames, 0, true, true));
        ASSERT_TRUE(framework->read(&plain, 0, frames, 0, true, true));
        EXPECT_GT(plain.getMagnitude(0, frames), 0.0f);
        for (int ch = 0; ch < channels; ++ch)
        {
            for (int i = 0; i < frames; ++i)
            {
                ASSERT_EQ(guarded.getSample(ch, i), plain.getSample(ch, i)) << ch << ", " << i;
            }
        }
    }
}

// The readers act on every format chunk they pass, not only on the last one whose fields they
// keep (the WAV reader builds a channel layout of each one's channels, and one of more than 127
// channels names a channel that does not exist): a file any of whose format chunks the guard
// would refuse is refused, with that chunk's reason; one of two good ones opens as the last says.
TEST(AudioChunkWalk, EveryFormatChunkIsJudged)
{
    const auto wavOf = [](ChunkBytes chunks) { return ovra::test::riffWave(chunks.chunk("data", ovra::test::sawBody(128))); };
    const auto mono = ovra::test::pcmFormatBody(1, 44100, 16);
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* error; // empty: opened, mono
    } cases[] = {
        {"extensible of 129 channels, then mono",
         wavOf(ChunkBytes().chunk("fmt ", extensibleFormatBody(129, 44100, 16, 0)).chunk("fmt ", mono)),
         "Too many channels (129), at most 64 are supported"},
        {"mono, extensible of 200 channels, then mono",
         wavOf(ChunkBytes()
                   .chunk("fmt ", mono)
                   .chunk("fmt ", extensibleFormatBody(200, 44100, 16, 3))
                   .chunk("fmt ", mono)),
         "Too many channels (200), at most 64 are supported"},
        {"samples of 72 bits, then mono",
         wavOf(ChunkBytes().chunk("fmt ", ovra::test::pcmFormatBody(1, 44100, 72)).chunk("fmt ", mono)),
         "Unsupported sample format"},
        {"AIFF: COMM of 129 channels, then mono",
         ovra::test::formAiff(ChunkBytes(true)
                                  .chunk("COMM", ovra::test::aiffCommonBody(129, 64, 16, 44100))
                                  .chunk("COMM", ovra::test::aiffCommonBody(1, 64, 16, 44100))
                                  .chunk("SSND", ovra::test::aiffSoundBody(128))),
         "Too many channels (129), at most 64 are supported"},
        {"stereo, then mono", wavOf(ChunkBytes().chunk("fmt ", ovra::test::pcmFormatBody(2, 44100, 16)).chunk("fmt ", mono)),
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto opened = openCounting(c.bytes);
        if (juce::String(c.error).isNotEmpty())
        {
            EXPECT_EQ(opened.checked.status, CheckedStatus::refused);
            EXPECT_EQ(opened.checked.error, c.error);
            EXPECT_EQ(opened.checked.reader, nullptr);
            continue;
        }
        ASSERT_EQ(opened.checked.status, CheckedStatus::opened) << opened.checked.error;
        EXPECT_EQ(opened.checked.reader->numChannels, 1u);
        EXPECT_EQ(opened.checked.frames, kSoundFrames);
    }
}
