// The level taps' share of a block: one stereo tap raised from a block of samples (the render's
// side, twice per pad and group and around the master volume), and the 130 taps taken by the
// desk's meters (the reader's side, every 33 ms).
#include "engine/MeterTap.h"
#include "engine/PeakMeter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
void BM_MeterTapRaiseStereoBlock(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<float> left(static_cast<size_t>(n)), right(left.size());
    for (int i = 0; i < n; ++i)
    {
        left[static_cast<size_t>(i)] = 0.001f * static_cast<float>(i % 700) - 0.3f;
        right[static_cast<size_t>(i)] = 0.3f - 0.0008f * static_cast<float>(i % 900);
    }
    const float* channels[] = {left.data(), right.data()};
    ovra::PeakMeter tap;
    for (auto _ : state)
    {
        tap.update(channels, 2, n, 0, n);
        benchmark::DoNotOptimize(tap.leftPeak.load(std::memory_order_relaxed));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MeterTapRaiseStereoBlock)->Arg(64)->Arg(512)->Arg(4096);

void BM_MeterTapTakeAllTaps(benchmark::State& state)
{
    std::array<ovra::PeakMeter, 2 * ovra::MeterTap::tapsPerSet> taps;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (auto& tap : taps)
        {
            tap.leftPeak.store(0.5f, std::memory_order_relaxed);
            sum += ovra::MeterTap::take(tap).left;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MeterTapTakeAllTaps);
} // namespace
