// The output pair stage on its own: a minute of stereo music-like noise at 44.1 kHz in
// 512-sample blocks through the shaper and both voicing filters (default switches), in one
// pass (outputPairStage) and through the plain per-channel steps (outputPairStageScalar).
// Reports "audioPerCpu" (stageSeconds of audio per second of CPU).
#include "engine/OutputPairStage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double stageRate = 44100.0;
constexpr int stageBlock = 512;
constexpr double stageSeconds = 60.0;

template <typename StageRunner>
void runStage(benchmark::State& state, StageRunner run)
{
    ovra::OutputShaper shaper;
    ovra::FilterPair lowMid;
    ovra::FilterPair presence;
    shaper.prepare(stageRate);
    ovra::designLowMidShelf(lowMid, stageRate);
    ovra::designPresenceDip(presence, stageRate);

    // One second of signal, played over and over.
    const int length = static_cast<int>(stageRate);
    std::vector<float> source[2];
    uint32_t noise = 99u;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            const float random = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            source[ch].push_back(0.4f * std::sin(0.02f * static_cast<float>(i)) + 0.2f * random);
        }
    std::vector<float> block[2] = {std::vector<float>(stageBlock), std::vector<float>(stageBlock)};
    const int total = static_cast<int>(stageSeconds * stageRate);

    for (auto _ : state)
    {
        for (int at = 0; at < total; at += stageBlock)
        {
            const int n = std::min(stageBlock, total - at);
            const int from = at % (length - stageBlock);
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n(source[ch].data() + from, n, block[ch].data());
            run(shaper, &lowMid, &presence, block[0].data(), block[1].data(), n, true, true);
            benchmark::DoNotOptimize(block[0].data());
        }
    }
    state.counters["audioPerCpu"] = benchmark::Counter(static_cast<double>(state.iterations()) * stageSeconds,
                                                       benchmark::Counter::kIsRate);
}

void outputPairStage(benchmark::State& state)
{
    runStage(state, [](auto&&... args) { ovra::runOutputPairStage(args...); });
}

void outputPairStageScalar(benchmark::State& state)
{
    runStage(state, [](auto&&... args) { ovra::runOutputPairStageScalar(args...); });
}
} // namespace

BENCHMARK(outputPairStage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(outputPairStageScalar)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
