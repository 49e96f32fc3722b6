// Producer and consumer cost of the pad command ring: a push per gesture on the message
// thread, a drain per block on the audio thread.
#include "engine/PadCommandRing.h"

#include <benchmark/benchmark.h>

static void padCommandRingPushThenDrain(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    ovra::PadCommandRing ring;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            ring.push(ovra::PadCommand::makeTrigger(i & 31, 0.8f, 0.0f, false));
        ring.drain([&](const ovra::PadCommand& c) { sum += c.velocity; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * batch);
}
BENCHMARK(padCommandRingPushThenDrain)->Arg(1)->Arg(16)->Arg(255);

static void padCommandRingDrainEmpty(benchmark::State& state)
{
    ovra::PadCommandRing ring;
    int applied = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ring.drain([&](const ovra::PadCommand&) { ++applied; }));
}
BENCHMARK(padCommandRingDrainEmpty);
