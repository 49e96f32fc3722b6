// Crafted sound files whose headers lie (thousands of channels, rates of 1 Hz or a billion,
// lengths the bytes do not hold, metadata chunks that take the framework's readers, an MP3
// fragment, nothing at all, a sparse gigabyte) through
// every reader of the program. Each one answers with a clear error, or reads what the file
// really holds: no hang, no crash, no allocation sized by the header.
#include "engine/AudioEngine.h"
#include "engine/ClickSounds.h"
#include "engine/FileAudioDecoder.h"
#include "engine/MemoryAudioDecoder.h"
#include "engine/SampleCache.h"
#include "library/MediaDecoder.h"
#include "support/EngineJobs.h"
#include "support/EngineTestRig.h"
#include "support/HostileAudioFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/MediaTestFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using ovra::test::craftAiff;
using ovra::test::craftWav;
namespace shapes = ovra::test::shapes;

constexpr int64_t kOneGiB = int64_t{1} << 30;

struct Case
{
    const char* name;
    const char* fileName;
    std::function<juce::MemoryBlock()> bytes;
    int64_t sparseLength = 0;   // above 0: the file is extended to this length without data
    bool readable = false;      // true: every reader gives the sound the bytes hold
    const char* error = "";     // part of the error every text-answering reader gives
    int framesPresent = 0;      // readable files: the frames the bytes really hold
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

juce::MemoryBlock mp3Fragment()
{
    // An MPEG-1 layer III frame header (joint stereo, intensity stereo) and ten bytes of it: the
    // framework's MP3 reader indexes past a 576-float array on it (UBSan reports it).
    const uint8_t bytes[14] = {0xff, 0xfb, 0xdb, 0x57, 0x00, 0x66, 0x2d,
                               0x89, 0xf4, 0x8c, 0xac, 0x48, 0x57, 0xc1};
    return {bytes, sizeof(bytes)};
}

// A mono WAV with a "smpl" chunk before its data that claims 4 GB.
juce::MemoryBlock oversizedMetadata()
{
    const auto wav = craftWav(1, 44100, 16, 200, 200);
    juce::MemoryOutputStream out;
    out.write(wav.getData(), 36);
    out.write("smpl", 4);
    out.writeInt(static_cast<int>(0xfffffff0u));
    out.write(static_cast<const char*>(wav.getData()) + 36, wav.getSize() - 36);
    return out.getMemoryBlock();
}

const Case kCases[] = {
    {"Channels2881Wav", "wide.wav", [] { return craftWav(2881, 44100, 16, 5762, 5762); }, 0, false,
     "Too many channels"},
    {"Channels300Wav", "click300.wav", [] { return craftWav(300, 44100, 16, 600, 600); }, 0, false,
     "Too many channels"},
    {"Channels65535Wav", "widest.wav", [] { return craftWav(65535, 44100, 16, 131070, 131070); }, 0, false,
     "Too many channels"},
    {"Channels2881Aiff", "wide.aiff", [] { return craftAiff(2881, 44100, 16, 1, 5762); }, 0, false,
     "Too many channels"},
    {"Rate0Wav", "rate0.wav", [] { return craftWav(2, 0, 16, 4000, 4000); }, 0, false, ""},
    {"Rate1Wav", "rate1.wav", [] { return craftWav(1, 1, 16, 1200, 1200); }, 0, false, "Unsupported sample rate"},
    {"Rate1e9Wav", "rate1e9.wav", [] { return craftWav(2, 1'000'000'000, 16, 4000, 4000); }, 0, false,
     "Unsupported sample rate"},
    {"Rate1Aiff", "rate1.aiff", [] { return craftAiff(1, 1, 16, 600, 1200); }, 0, false, ""},
    {"FramesClaiming2Pow31", "frames.wav", [] { return craftWav(1, 44100, 16, 0xfffffffe, 4000); }, 0, false,
     "Sample exceeds 600s limit"},
    {"Claims600sAt192kHz", "claims.wav", [] { return craftWav(2, 192000, 16, 600u * 192000u * 4u, 1000); }, 0,
     true, "", 250},
    {"MetadataChunkClaims4GB", "smpl.wav", [] { return oversizedMetadata(); }, 0, false,
     "Damaged audio file header"},
    {"Mp3Of14Bytes", "tiny.mp3", [] { return mp3Fragment(); }, 0, false, ""},
    {"ZeroBytes", "empty.wav", [] { return juce::MemoryBlock(); }, 0, false, ""},
    // Metadata chunks after 520 tiny chunks (once past the guard's look), as a 192 kHz sound:
    // hidden from the readers, or refused.
    {"NestedIxmlAfter520Chunks", "nested.wav",
     [] { return shapes::wavWith(shapes::nestedIxml(32000), 520, 192000, 1000); }, 0, true, "", 500},
    {"LabelListPastTheEndAfter520Chunks", "labels.wav",
     [] { return shapes::wavWith(shapes::labelListPastTheEnd(), 520, 192000, 1000); }, 0, false,
     "Damaged audio file header"},
    {"CueOf2GBCountingTwoBillionAfter520Chunks", "cue.wav",
     [] { return shapes::wavWith(shapes::cuePoints(0x7fffffff, 0x7fffff00u), 520, 192000, 1000); }, 0, false,
     "Damaged audio file header"},
    {"LabelsOf0xFFFFFFFFInAnHonestList", "rewind.wav",
     [] { return shapes::wavWith(shapes::labelsOfLength0xFFFFFFFF(16000), 520, 192000, 1000); }, 0, false,
     "Damaged audio file header"},
    {"Rf64DataOf0xFFFFFFFFThenALabelListPastTheEnd", "rf64.wav",
     [] { return shapes::rf64With(shapes::labelListPastTheEnd(), 192000, 1000); }, 0, false,
     "Damaged audio file header"},
    {"AiffMarkersAfter520Chunks", "markers.aiff",
     [] { return shapes::aiffWith(shapes::markersNotInTheirChunk(200), 520, 192000, 1000); }, 0, false,
     "Damaged audio file header"},
    {"Sparse1GiB", "sparse.wav", [] { return juce::MemoryBlock(); }, kOneGiB, false, ""},
    {"Sparse1GiBBehindAWavHeader", "sparsehead.wav",
     [] { return craftWav(2, 44100, 16, static_cast<uint32_t>(kOneGiB - 44), 0); }, kOneGiB, false,
     "Sample exceeds 600s limit"},
};

int64_t peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

// Runs a call that must answer; a guard against a hang (the test then fails instead of
// blocking the run), not a timing assertion.
template <typename Result>
std::optional<Result> answer(std::function<Result()> call)
{
    struct State
    {
        std::mutex lock;
        std::condition_variable done;
        std::optional<Result> result;
    };
    auto state = std::make_shared<State>();
    std::thread(
        [state, call = std::move(call)]
        {
            auto value = call();
            const std::lock_guard<std::mutex> lock(state->lock);
            state->result = std::move(value);
            state->done.notify_all();
        })
        .detach();
    std::unique_lock<std::mutex> lock(state->lock);
    state->done.wait_for(lock, std::chrono::seconds(120), [&] { return state->result.has_value(); });
    return std::move(state->result);
}

struct HostileAudioFiles : ovra::test::EngineTestRig, ::testing::WithParamInterface<Case>
{
    HostileAudioFiles()
    {
        const auto& c = GetParam();
        file = folder.file(c.fileName);
        bytes = c.bytes();
        // (An empty block would delete the file rather than write it.)
        EXPECT_TRUE(bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData(bytes.getData(), bytes.getSize()));
        if (c.sparseLength > 0)
        {
            // Extended without data: the file system holds no blocks for it.
            EXPECT_EQ(::truncate(file.getFullPathName().toRawUTF8(), c.sparseLength), 0);
        }
        for (const char* target : {"DecodeAudioFromMemory", "DecodeAudioFile", "SampleCacheLoad"})
            ovra::test::keepFuzzSeed(target, c.fileName, bytes);
        peakBefore = peakResidentBytes();
    }

    ~HostileAudioFiles() override
    {
        EXPECT_TRUE(ovra::test::settleEngineJobs(engine));
        // Nothing is sized by what the headers claim (2.6 GB for the 600 s claim, before).
        EXPECT_LT(peakResidentBytes() - peakBefore, int64_t{256} << 20);
    }

    // A text answer: empty for a readable file, else it holds the case's error.
    void expectAnswer(const juce::String& path, bool ok, const juce::String& error) const
    {
        const auto& c = GetParam();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ok, c.readable) << error;
        if (!c.readable)
        {
            EXPECT_TRUE(error.isNotEmpty());
            EXPECT_TRUE(error.contains(c.error)) << error;
        }
    }

    void expectSound(const juce::String& path, const juce::AudioBuffer<float>* buffer, double rate) const
    {
        const auto& c = GetParam();
        SCOPED_TRACE(path.toStdString());
        if (!c.readable)
        {
            EXPECT_EQ(buffer, nullptr);
            return;
        }
        ASSERT_NE(buffer, nullptr);
        EXPECT_LE(buffer->getNumChannels(), 2);
        EXPECT_EQ(buffer->getNumSamples(), c.framesPresent);
        EXPECT_GT(buffer->getMagnitude(0, buffer->getNumSamples()), 0.0f);
        EXPECT_EQ(rate, 192000.0);
    }

    ovra::test::TempFolder folder;
    juce::File file;
    juce::MemoryBlock bytes;
    int64_t peakBefore = 0;
};

TEST_P(HostileAudioFiles, TheFileDecoderAndTheSampleCacheAnswer)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    formats.registerFormat(new juce::MP3AudioFormat(), false);

    auto decoded = answer<ovra::FileDecodeResult>([&] { return ovra::decodeAudioFile(formats, file, 0.0); });
    ASSERT_TRUE(decoded.has_value()) << "decodeAudioFile hung";
    expectAnswer("decodeAudioFile", decoded->buffer != nullptr, decoded->error);
    expectSound("decodeAudioFile", decoded->buffer.get(), decoded->rate);

    auto preview = answer<ovra::FileDecodeResult>([&] { return ovra::decodeAudioFile(formats, file, 0.5); });
    ASSERT_TRUE(preview.has_value()) << "decodeAudioFile (start only) hung";
    expectAnswer("decodeAudioFile (start only)", preview->buffer != nullptr, preview->error);

    auto& cache = engine.getSampleCache();
    auto loaded = answer<ovra::SampleCache::Result>([&] { return cache.loadFile(file); });
    ASSERT_TRUE(loaded.has_value()) << "SampleCache::loadFile hung";
    expectAnswer("SampleCache::loadFile", loaded->ok, loaded->error);

    auto onPad = answer<ovra::LoadResult>([&] { return engine.loadSampleFile(3, file); });
    ASSERT_TRUE(onPad.has_value()) << "loadSampleFile hung";
    expectAnswer("loadSampleFile", onPad->ok, onPad->error);
}

TEST_P(HostileAudioFiles, TheMemoryDecoderAndTheUrlRoadAnswer)
{
    if (GetParam().sparseLength > 0)
        GTEST_SKIP() << "a URL body is capped far below a gigabyte";

    auto& formats = engine.getSampleCache().getFormatManager();
    struct Decoded
    {
        juce::String error;
        std::unique_ptr<juce::AudioBuffer<float>> buffer;
        double rate = 0.0;
    };
    auto decoded = answer<Decoded>(
        [&]
        {
            Decoded d;
            juce::MemoryBlock copy(bytes);
            d.error = ovra::decodeAudioFromMemory(std::move(copy), file.getFileName(), false, formats, d.buffer, d.rate);
            return d;
        });
    ASSERT_TRUE(decoded.has_value()) << "decodeAudioFromMemory hung";
    expectAnswer("decodeAudioFromMemory", decoded->error.isEmpty(), decoded->error);
    expectSound("decodeAudioFromMemory", decoded->buffer.get(), decoded->rate);

    ovra::test::ScopedEnvironment noProxy("no_proxy", "127.0.0.1");
    ovra::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    ovra::test::LoopbackHttpServer::Response response;
    if (!bytes.isEmpty()) // the framework's copy of an empty block hands a null pointer to memcpy
        response.body = bytes;
    response.announcedLength = static_cast<int64_t>(bytes.getSize());
    server.serve("/" + file.getFileName(), response);

    std::optional<ovra::LoadResult> result;
    engine.assignSampleToPadAsync(5, server.url("/" + file.getFileName()),
                                   [&](ovra::LoadResult r) { result = std::move(r); });
    ASSERT_TRUE(ovra::test::waitUntil([&] { return result.has_value(); }));
    if (GetParam().readable || bytes.getSize() > 0)
    {
        expectAnswer("URL assignment", result->ok, result->error);
    }
    else
    {
        EXPECT_FALSE(result->ok); // an empty body is refused as such
    }
}

TEST_P(HostileAudioFiles, AsynchronousAssignmentAndFileSamplingAnswer)
{
    std::optional<ovra::LoadResult> assigned;
    engine.assignSampleToPadAsync(2, file, [&](ovra::LoadResult r) { assigned = std::move(r); });
    ASSERT_TRUE(ovra::test::waitUntil([&] { return assigned.has_value(); })) << "assignment never answered";
    expectAnswer("assignSampleToPadAsync", assigned->ok, assigned->error);
    if (!assigned->ok)
    {
        EXPECT_FALSE(assigned->error.containsIgnoreCase("URL")) << "a local file's error speaks of a URL";
    }

    ASSERT_TRUE(engine.beginFileSampling(false));
    std::optional<std::pair<bool, juce::String>> sampled;
    engine.startFileSamplingFromFileAsync(
        file, [&](bool ok, const juce::String& message) { sampled.emplace(ok, message); }, 1.0);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return sampled.has_value(); })) << "file sampling never answered";
    expectAnswer("file sampling", sampled->first, sampled->second);
    if (!sampled->first)
    {
        EXPECT_FALSE(sampled->second.containsIgnoreCase("URL")) << "a local file's error speaks of a URL";
    }
    engine.endFileSampling();
}

TEST_P(HostileAudioFiles, TheClickReaderAndTheCustomClickWriterAnswer)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    formats.registerFormat(new juce::MP3AudioFormat(), false);

    auto read = answer<std::pair<bool, int>>(
        [&]
        {
            ovra::ClickSound slot;
            const bool ok = ovra::clicks::readClickSound(formats, file.createInputStream(), slot);
            return std::pair{ok, slot.buffer.getNumChannels()};
        });
    // A click reads at most its first second: a length claim it never reaches does not matter,
    // and it reads the frames the bytes hold (zeros, for the sparse gigabyte).
    const auto& c = GetParam();
    const bool overLong = juce::String(c.error) == "Sample exceeds 600s limit";
    const bool readable = c.readable || overLong;
    const int frames = c.readable ? c.framesPresent : c.sparseLength > 0 ? 44100 : 2000;
    ASSERT_TRUE(read.has_value()) << "readClickSound hung";
    EXPECT_EQ(read->first, readable);
    EXPECT_LE(read->second, 2);

    const auto destination = folder.file("settings/metronome-custom.wav");
    auto written = answer<bool>([&] { return ovra::clicks::writeCustomMetronomeSound(formats, file, destination); });
    ASSERT_TRUE(written.has_value()) << "writeCustomMetronomeSound hung";
    EXPECT_EQ(*written, readable);
    if (*written)
    {
        ovra::ClickSound slot;
        ASSERT_TRUE(ovra::clicks::readClickSound(formats, destination.createInputStream(), slot));
        EXPECT_LE(slot.buffer.getNumChannels(), 2);
        EXPECT_EQ(slot.buffer.getNumSamples(), frames);
    }
}

TEST_P(HostileAudioFiles, TheMediaDecoderAnswers)
{
    auto decoded = answer<ovra::library::ffmpeg::DecodeResult>(
        [&] { return ovra::library::ffmpeg::decodeFile(file.getFullPathName(), 2, 600.0); });
    ASSERT_TRUE(decoded.has_value()) << "ffmpeg::decodeFile hung";
    // The media decoder may read what the framework readers refuse, but only within the caps.
    if (decoded->ok)
    {
        ASSERT_NE(decoded->buffer, nullptr);
        EXPECT_LE(decoded->buffer->getNumChannels(), 2);
        EXPECT_GE(decoded->sampleRate, 1000.0);
        EXPECT_LE(decoded->sampleRate, 768000.0);
        EXPECT_LE(decoded->buffer->getNumSamples(), static_cast<int>(std::max<size_t>(bytes.getSize(), 1)));
    }
    else
    {
        EXPECT_TRUE(decoded->error.isNotEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Crafted, HostileAudioFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

//==============================================================================
// A real MP3 plays: the framework's MP3 reader is never used, the media decoder reads it.
TEST(HostileAudioFilesMp3, ARealMp3IsDecodedByTheMediaDecoderOnEveryRoad)
{
    ovra::test::TempFolder folder;
    const auto mp3 = folder.file("tone.mp3");
    ASSERT_TRUE(ovra::test::encodeWithFfmpeg(mp3, "mp3", "libmp3lame", ovra::test::makeSines(2, 44100, 44100.0),
                                             44100));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    formats.registerFormat(new juce::MP3AudioFormat(), false);

    const auto fromFile = ovra::decodeAudioFile(formats, mp3, 0.0);
    ASSERT_NE(fromFile.buffer, nullptr) << fromFile.error;
    EXPECT_EQ(fromFile.rate, 44100.0);
    EXPECT_GE(fromFile.buffer->getNumSamples(), 44100);

    std::unique_ptr<juce::AudioBuffer<float>> fromMemory;
    double rate = 0.0;
    EXPECT_EQ(ovra::decodeAudioFromMemory(ovra::test::readBytes(mp3), "tone.mp3", false, formats, fromMemory, rate),
              "");
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(rate, 44100.0);
    ovra::test::keepFuzzSeed("DecodeAudioFromMemory", "tone.mp3", ovra::test::readBytes(mp3));
}

// A header that claims 64 channels is read, and the click keeps and writes only two of them.
TEST(HostileAudioFilesClick, AWideClickIsWrittenWithTheChannelsTheClickUses)
{
    ovra::test::TempFolder folder;
    const auto source = folder.file("wide.wav");
    const auto bytes = craftWav(64, 44100, 16, 64 * 2 * 100, 64 * 2 * 100);
    ASSERT_TRUE(source.replaceWithData(bytes.getData(), bytes.getSize()));
    ovra::test::keepFuzzSeed("ClickSound", "wide.wav", bytes);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto destination = folder.file("metronome-custom.wav");
    ASSERT_TRUE(ovra::clicks::writeCustomMetronomeSound(formats, source, destination));
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(destination));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->lengthInSamples, 100);
}
} // namespace
