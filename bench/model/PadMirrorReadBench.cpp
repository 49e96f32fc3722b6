// What the audio thread pays to read a pad: the sample id through its sequence-counted
// block (unchanged and changed), and the whole parameter set as one consistent copy.
#include "model/Identifiers.h"
#include "model/PadParameters.h"

#include <benchmark/benchmark.h>

namespace
{
struct BenchPad
{
    juce::ValueTree tree{ovra::ids::pad};
    ovra::PadParameters pad{tree, 0, 1};

    BenchPad() { pad.resetSampleInfo(juce::String::repeatedString("s", 64)); }
};
} // namespace

static void sampleIdReadUnchanged(benchmark::State& state)
{
    BenchPad bench;
    ovra::PadSampleIdBlock::Copy copy;
    bench.pad.sampleIdBlock().read(copy);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.pad.sampleIdBlock().read(copy));
}
BENCHMARK(sampleIdReadUnchanged);

static void sampleIdReadFullCopy(benchmark::State& state)
{
    BenchPad bench;
    for (auto _ : state)
    {
        ovra::PadSampleIdBlock::Copy copy; // a fresh copy forces the whole 1 KiB read
        benchmark::DoNotOptimize(bench.pad.sampleIdBlock().read(copy));
        benchmark::DoNotOptimize(copy.bytes.data());
    }
}
BENCHMARK(sampleIdReadFullCopy);

static void parameterSetRead(benchmark::State& state)
{
    BenchPad bench;
    ovra::PadMirrorSet set;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.pad.mirror().readSet(set));
        benchmark::DoNotOptimize(set.words.data());
    }
}
BENCHMARK(parameterSetRead);

static void singleValueRead(benchmark::State& state)
{
    BenchPad bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.pad.mirror().getFloat(ovra::PadMirrorField::pitch));
}
BENCHMARK(singleValueRead);
