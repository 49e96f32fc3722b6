// FLAC files through the sample cache's load (decode, conditioning, the rate of the machine):
// a tenth of a second of sound whose stream info claims a length doubling from 1 s to 256 s,
// and sounds of doubling real length that claim what they hold. The work follows what the
// frames hold, not what the header claims.
#include "engine/SampleCache.h"

#include "../../tests/support/MediaTestFiles.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kFlacRate = 44100.0;

// Writes the sound as FLAC; with claimedFrames its stream info claims that length.
juce::File writeClaimingFlac(const juce::File& folder, int frames, int64_t claimedFrames)
{
    const auto file = folder.getChildFile("sound" + juce::String(frames) + "-" + juce::String(claimedFrames) + ".flac");
    ovra::test::writeWithJuce(file, "flac", ovra::test::makeSines(2, frames, kFlacRate), kFlacRate);
    if (claimedFrames > 0)
    {
        auto bytes = ovra::test::readBytes(file);
        auto* info = static_cast<uint8_t*>(bytes.getData());
        // The low 36 bits of the eight bytes from the stream info's tenth.
        uint64_t field = 0;
        for (int i = 18; i < 26; ++i)
            field = field << 8 | info[i];
        field = (field & ~((uint64_t{1} << 36) - 1)) | static_cast<uint64_t>(claimedFrames);
        for (int i = 25; i >= 18; --i, field >>= 8)
            info[i] = static_cast<uint8_t>(field);
        ovra::test::writeBytes(file, bytes);
    }
    return file;
}

void loadRepeatedly(benchmark::State& state, const juce::File& file)
{
    for (auto _ : state)
    {
        ovra::SampleCache cache;
        cache.setTargetRate(48000.0);
        benchmark::DoNotOptimize(cache.loadFile(file).ok);
    }
}

void BM_SampleCacheLoadsAFlacClaimingSeconds(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-claim-bench");
    folder.createDirectory();
    const auto claimed = static_cast<int64_t>(state.range(0) * kFlacRate);
    loadRepeatedly(state, writeClaimingFlac(folder, 4410, claimed));
    folder.deleteRecursively();
    state.SetComplexityN(claimed);
}

BENCHMARK(BM_SampleCacheLoadsAFlacClaimingSeconds)
    ->RangeMultiplier(2)
    ->Range(1, 256)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SampleCacheLoadsAFlacOfFrames(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-claim-bench");
    folder.createDirectory();
    loadRepeatedly(state, writeClaimingFlac(folder, static_cast<int>(state.range(0)), 0));
    folder.deleteRecursively();
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SampleCacheLoadsAFlacOfFrames)
    ->RangeMultiplier(2)
    ->Range(1 << 14, 1 << 19)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
} // namespace
