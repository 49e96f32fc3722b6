// Cost of one strip per block: the renderer runs 65 of them (32 pads, 32 groups, master).
#include "engine/ChannelStrip.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void fillTestSignal(juce::AudioBuffer<float>& buffer)
{
    // The right channel runs 7 samples (0.35 radians) ahead of the left, so the two channels
    // differ.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, 0.3f * std::sin(0.05f * float(i + ch * 7)));
}

void runStrip(benchmark::State& state, const ovra::ChannelStrip::Values& values, bool moving)
{
    const int blockSize = static_cast<int>(state.range(0));
    ovra::ChannelStrip strip;
    strip.prepare(48000.0);
    strip.snapParams(values);
    juce::AudioBuffer<float> buffer(2, blockSize);
    // Filled once, outside the timed loop; later iterations take whatever process left in the
    // buffer as their input.
    fillTestSignal(buffer);

    auto v = values;
    int block = 0;
    for (auto _ : state)
    {
        if (moving)
        {
            // Steps the second value through -12, -11, up to 11, then back to -12 on the 24th
            // block, so the strip gets a changed value before every block.
            v[1] = float(block++ % 24) - 12.0f;
            strip.setParams(v);
        }
        strip.process(buffer, blockSize, false);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    // Counts sample frames, not channel samples: a block of 512 adds 512 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * blockSize);
}
} // namespace

static void channelStripNeutralBlock(benchmark::State& state)
{
    runStrip(state, ovra::ChannelStrip::neutralValues, false);
}
BENCHMARK(channelStripNeutralBlock)->Arg(64)->Arg(512);

static void channelStripFullBlock(benchmark::State& state)
{
    runStrip(state, {3.0f, 4.0f, -3.0f, 2.0f, -4.0f, 0.6f, 0.9f}, false);
}
BENCHMARK(channelStripFullBlock)->Arg(64)->Arg(512);

static void channelStripMovingEqBlock(benchmark::State& state)
{
    // The 4.0 serves only the initial snapParams; the first iteration already replaces it with
    // -12.
    runStrip(state, {3.0f, 4.0f, -3.0f, 2.0f, -4.0f, 0.6f, 0.9f}, true);
}
BENCHMARK(channelStripMovingEqBlock)->Arg(64)->Arg(512);
