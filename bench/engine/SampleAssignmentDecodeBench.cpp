// What a sample assignment costs for a minute of stereo 44.1 kHz audio: decoding the file's
// bytes with the engine's formats, and decoding followed by the import conditioning (converter
// model, input stage, filters and the reduction to the machine rate). The files are made at run
// time: WAV and FLAC with the framework's writers, MP3 with FFmpeg's MP3 encoder through the
// FFmpeg libraries. The decode+condition benchmark also reports how its time splits.
#include "engine/MemoryAudioDecoder.h"
#include "engine/SampleCache.h"

#include "../../tests/support/MediaTestFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace
{
// One iteration covers 44100 * 60 = 2,646,000 source frames, the same figure that sizes the
// generated audio and scales the item counts.
constexpr int kSourceRate = 44100;
constexpr int kSourceSeconds = 60;
constexpr double kMachineRate = 26040.0;

// Holds the encoded files for all the benchmarks here. They are built once, on the first get(),
// and stay on disk until static destruction removes the folder, so the cost of encoding never
// falls inside a timed loop.
class AssignmentBenchFiles
{
public:
    // The kind must be one of the keys filled in by the constructor, since at() throws for any
    // other. The returned reference stays valid until the program ends.
    static const juce::File& get(const juce::String& kind)
    {
        static AssignmentBenchFiles files;
        return files.mFiles.at(kind);
    }

private:
    AssignmentBenchFiles()
        : mFolder(juce::File::createTempFile("ovra-assign-bench"))
    {
        mFolder.createDirectory();
        // One signal goes into all three files, so differences between the formats come from
        // decoding and not from the material.
        const auto audio = ovra::test::makeSines(2, kSourceRate * kSourceSeconds, kSourceRate);
        mFiles["wav"] = mFolder.getChildFile("minute.wav");
        mFiles["flac"] = mFolder.getChildFile("minute.flac");
        mFiles["mp3"] = mFolder.getChildFile("minute.mp3");
        ovra::test::writeWithJuce(mFiles["wav"], "wav", audio, kSourceRate);
        ovra::test::writeWithJuce(mFiles["flac"], "flac", audio, kSourceRate);
        ovra::test::encodeWithFfmpeg(mFiles["mp3"], "mp3", "libmp3lame", audio, kSourceRate);
    }

    ~AssignmentBenchFiles() { mFolder.deleteRecursively(); }

    juce::File mFolder;
    std::map<juce::String, juce::File> mFiles;
};

// The assignment job's decode step: the file's bytes through the engine's formats in order.
std::unique_ptr<juce::AudioBuffer<float>> decode(ovra::SampleCache& cache, const juce::File& file,
                                                 double& rate, juce::String& error)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
    {
        error = "could not read the file";
        return nullptr;
    }
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    // The decoder hands back its error text and fills the buffer and rate through references.
    // Callers judge success by the pointer and use the text only as the skip message.
    error = ovra::decodeAudioFromMemory(std::move(bytes), file.getFileName(), false, cache.getFormatManager(),
                                        buffer, rate);
    return buffer;
}

void decodeOnly(benchmark::State& state, const char* kind)
{
    const auto& file = AssignmentBenchFiles::get(kind);
    // Decoding takes only the format manager from this cache, and building it stays outside the
    // timed loop.
    ovra::SampleCache cache;
    for (auto _ : state)
    {
        double rate = 0.0;
        juce::String error;
        auto buffer = decode(cache, file, rate, error);
        if (buffer == nullptr)
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        benchmark::DoNotOptimize(buffer->getReadPointer(0));
    }
    // Items are source frames. The cast comes first so that the product is formed in 64 bits: 812
    // iterations already exceed a 32-bit int.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSourceRate * kSourceSeconds);
}

void decodeAndCondition(benchmark::State& state, const char* kind)
{
    using Clock = std::chrono::steady_clock;
    const auto& file = AssignmentBenchFiles::get(kind);
    ovra::SampleCache cache;
    // importDecoded is told only the source rate, so the target has to be set on the cache before
    // the loop.
    cache.setTargetRate(kMachineRate);
    double decodeSeconds = 0.0;
    double conditionSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        double rate = 0.0;
        juce::String error;
        auto buffer = decode(cache, file, rate, error);
        if (buffer == nullptr)
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        // This reading closes the decode share and opens the conditioning share, so no time is
        // lost between the two.
        const auto decoded = Clock::now();
        auto imported = cache.importDecoded(std::move(*buffer), rate);
        if (!imported.ok || imported.buffer == nullptr)
        {
            state.SkipWithError(imported.error.toRawUTF8());
            break;
        }
        benchmark::DoNotOptimize(imported.buffer->getReadPointer(0));
        // Both sums grow only after an iteration has succeeded. The local buffers are released
        // after the last clock reading, so that release counts in the benchmark's own time but in
        // neither counter.
        decodeSeconds += std::chrono::duration<double>(decoded - start).count();
        conditionSeconds += std::chrono::duration<double>(Clock::now() - decoded).count();
    }
    // At least 1, so that a run skipped early does not divide by zero. With 3 s of decoding over
    // 10 iterations, decode_ms is 300.
    const auto iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["decode_ms"] = 1000.0 * decodeSeconds / iterations;
    state.counters["condition_ms"] = 1000.0 * conditionSeconds / iterations;
    state.counters["condition_per_decode"] = decodeSeconds > 0.0 ? conditionSeconds / decodeSeconds : 0.0;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSourceRate * kSourceSeconds);
}
} // namespace

// The second argument names the case in the report, and the third is the key looked up in the
// bench files.
BENCHMARK_CAPTURE(decodeOnly, wav, "wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeAndCondition, wav, "wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeOnly, flac, "flac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeAndCondition, flac, "flac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeOnly, mp3, "mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeAndCondition, mp3, "mp3")->Unit(benchmark::kMillisecond);
