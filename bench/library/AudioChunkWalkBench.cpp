// The sound file guard's walk of a WAV file of many tiny chunks (from 1,000 to 1,000,000 two-byte
// chunks, then an iXML chunk, on disk): the guard's walk through its window, which reads the
// file a block at a time; the same walk reading each chunk header from the file (as the guard
// read its first 512 chunks before it walked them all); the framework's own reader opening the
// file as it is, reading every header from the file; and the guard's whole open (its walk,
// then the framework's reader over the guard's buffered stream).
#include "library/AudioFileGuard.h"

#include "../../tests/support/HostileAudioFiles.h"

#include <benchmark/benchmark.h>

#include <array>
#include <map>

namespace
{
class TinyChunkFiles
{
public:
    static const juce::File& get(int chunks)
    {
        static TinyChunkFiles files;
        auto& file = files.mFiles[chunks];
        if (file == juce::File())
        {
            file = files.mFolder.getChildFile("chunks" + juce::String(chunks) + ".wav");
            const auto bytes = ovra::test::shapes::wavWith(ovra::test::shapes::nestedIxml(10), chunks);
            file.replaceWithData(bytes.getData(), bytes.getSize());
        }
        return file;
    }

private:
    TinyChunkFiles()
        : mFolder(juce::File::createTempFile("ovra-chunk-bench"))
    {
        mFolder.createDirectory();
    }

    ~TinyChunkFiles() { mFolder.deleteRecursively(); }

    juce::File mFolder;
    std::map<int, juce::File> mFiles;
};

void BM_GuardWalksTinyChunks(benchmark::State& state)
{
    const auto& file = TinyChunkFiles::get(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        juce::FileInputStream stream(file);
        benchmark::DoNotOptimize(ovra::library::sniffAudioHeader(stream).metadataChunkTags.size());
    }
    state.SetComplexityN(state.range(0));
}

// Each header read from the file itself: a seek and a read of eight bytes a chunk.
void BM_HeaderByHeaderWalkOfTinyChunks(benchmark::State& state)
{
    const auto& file = TinyChunkFiles::get(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        juce::FileInputStream stream(file);
        const int64_t total = stream.getTotalLength();
        int64_t position = 12;
        int64_t chunks = 0;
        std::array<uint8_t, 8> head{};
        while (position + 8 <= total && stream.setPosition(position) && stream.read(head.data(), 8) == 8)
        {
            const int64_t size = juce::ByteOrder::littleEndianInt(head.data() + 4);
            position += 8 + size + (size & 1);
            ++chunks;
        }
        benchmark::DoNotOptimize(chunks);
    }
    state.SetComplexityN(state.range(0));
}

void BM_FrameworkReaderOpensTinyChunks(benchmark::State& state)
{
    const auto& file = TinyChunkFiles::get(static_cast<int>(state.range(0)));
    juce::WavAudioFormat wav;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(new juce::FileInputStream(file), true));
        benchmark::DoNotOptimize(reader.get());
    }
    state.SetComplexityN(state.range(0));
}

void BM_CheckedOpenOfTinyChunks(benchmark::State& state)
{
    const auto& file = TinyChunkFiles::get(static_cast<int>(state.range(0)));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (auto _ : state)
    {
        const auto opened = ovra::library::openCheckedReader(formats, std::make_unique<juce::FileInputStream>(file), 2);
        benchmark::DoNotOptimize(opened.reader.get());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_GuardWalksTinyChunks)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_HeaderByHeaderWalkOfTinyChunks)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_FrameworkReaderOpensTinyChunks)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_CheckedOpenOfTinyChunks)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
} // namespace
