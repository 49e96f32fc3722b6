// Decoding a minute of stereo 44.1 kHz audio through FFmpeg: from a WAV and a FLAC written by
// the framework, and from MP3 and AAC-in-MP4 encoded on the spot; by path and from memory.
#include "library/MediaDecoder.h"

#include "../../tests/support/MediaTestFiles.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
constexpr int kRate = 44100;
constexpr int kSeconds = 60;

// The files are made once per run, in a folder removed at exit.
class BenchMediaFiles
{
public:
    // The first call builds the whole set, even when a filter runs a single benchmark. The
    // reference stays valid because the map lives until exit, and an unknown kind throws from
    // at().
    static const juce::File& get(const juce::String& kind)
    {
        static BenchMediaFiles files;
        return files.mFiles.at(kind);
    }

private:
    BenchMediaFiles()
        : mFolder(juce::File::createTempFile("ovra-bench"))
    {
        // createTempFile only picks an unused name, so the folder has to be made before the
        // writers run.
        mFolder.createDirectory();
        // One signal feeds the four files, so their decode times compare formats and not content.
        const auto audio = ovra::test::makeSines(2, kRate * kSeconds, kRate);
        mFiles["wav"] = mFolder.getChildFile("minute.wav");
        mFiles["flac"] = mFolder.getChildFile("minute.flac");
        mFiles["mp3"] = mFolder.getChildFile("minute.mp3");
        mFiles["mp4"] = mFolder.getChildFile("minute.mp4");
        ovra::test::writeWithJuce(mFiles["wav"], "wav", audio, kRate);
        ovra::test::writeWithJuce(mFiles["flac"], "flac", audio, kRate);
        ovra::test::encodeWithFfmpeg(mFiles["mp3"], "mp3", "libmp3lame", audio, kRate);
        ovra::test::encodeWithFfmpeg(mFiles["mp4"], "mp4", "aac", audio, kRate);
    }

    ~BenchMediaFiles() { mFolder.deleteRecursively(); }

    juce::File mFolder;
    std::map<juce::String, juce::File> mFiles;
};

void decodeMinute(benchmark::State& state, const char* kind, bool fromMemory)
{
    const auto& file = BenchMediaFiles::get(kind);
    juce::MemoryBlock bytes;
    if (fromMemory)
        file.loadFileAsData(bytes);

    for (auto _ : state)
    {
        // Each pass hands over a fresh copy of the bytes, leaving the loaded block intact for the
        // next; that copy is part of the measured time.
        auto result = fromMemory ? ovra::library::ffmpeg::decodeMemory(juce::MemoryBlock(bytes), 2, 600)
                                 : ovra::library::ffmpeg::decodeFile(file.getFullPathName(), 2, 600);
        if (!result.ok)
        {
            // SkipWithError only marks the run as failed, so the loop has to be left by hand.
            state.SkipWithError(result.error.toRawUTF8());
            break;
        }
        // Up to 4096 missing frames are accepted: 2,641,904 of the 2,646,000 are enough. Longer
        // output passes too.
        if (result.buffer->getNumSamples() < kRate * kSeconds - 4096)
        {
            state.SkipWithError("decoded audio is shorter than the file");
            break;
        }
        benchmark::DoNotOptimize(result.buffer->getReadPointer(0));
    }
    // Counts frames, not samples of both channels, so items per second divided by 44,100 is the
    // speed relative to real time. The cast comes first because 32 bits would overflow at 812
    // iterations.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRate * kSeconds);
}
} // namespace

BENCHMARK_CAPTURE(decodeMinute, wavFromPath, "wav", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeMinute, flacFromPath, "flac", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeMinute, mp3FromPath, "mp3", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeMinute, aacInMp4FromPath, "mp4", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeMinute, wavFromMemory, "wav", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeMinute, aacInMp4FromMemory, "mp4", true)->Unit(benchmark::kMillisecond);
