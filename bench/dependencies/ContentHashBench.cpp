// Throughput of the XXH3 128-bit hash that names stored samples and history blobs.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstdint>
#include <vector>

static void contentHashOfSampleSizedBlob(benchmark::State& state)
{
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 131u + 7u);

    for (auto _ : state)
        benchmark::DoNotOptimize(XXH3_128bits(data.data(), data.size()));

    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(contentHashOfSampleSizedBlob)->Arg(64 << 10)->Arg(8 << 20);
