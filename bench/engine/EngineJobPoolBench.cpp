// One job handed to a pool whose workers sleep, until it has run: what a file decode or a
// resample waits before it starts. The engine's pool (workers that sleep until a job comes)
// against the framework's (workers that look for work twice a second and are woken for it).
#include "engine/EngineJobPool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace
{
template <typename Pool>
void roundTrips(benchmark::State& state, Pool& pool)
{
    std::atomic<int> ran{0};
    int expected = 0;
    for (auto _ : state)
    {
        pool.addJob([&ran] { ran.fetch_add(1, std::memory_order_release); });
        ++expected;
        while (ran.load(std::memory_order_acquire) != expected)
            std::this_thread::yield();
    }
    state.counters["workers"] = pool.getNumThreads();
}

void BM_JobRoundTripEnginePool(benchmark::State& state)
{
    ovra::EngineJobPool pool(4);
    roundTrips(state, pool);
}
BENCHMARK(BM_JobRoundTripEnginePool)->UseRealTime();

void BM_JobRoundTripFrameworkPool(benchmark::State& state)
{
    juce::ThreadPool pool(4);
    roundTrips(state, pool);
}
BENCHMARK(BM_JobRoundTripFrameworkPool)->UseRealTime();
} // namespace
