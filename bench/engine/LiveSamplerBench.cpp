// Cost of one sampling input block: gains, the input-stage model, level, pre-roll and capture.
#include "engine/InputMonitorRing.h"
#include "engine/LiveSampler.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void runInputBlocks(benchmark::State& state, bool inputStage, bool recording)
{
    const int blockSize = static_cast<int>(state.range(0));
    ovra::LiveSampler sampler;
    ovra::LiveSampler::InputStageSwitches switches;
    switches.inputStage = inputStage;
    // The switches are set before prepareForDevice, and those other than inputStage keep their
    // defaults.
    sampler.setInputStageSwitches(switches);
    sampler.prepareForDevice(blockSize, 48000.0);
    sampler.beginSampling(0);
    ovra::InputMonitorRing ring;
    ring.prepare(blockSize);

    juce::AudioBuffer<float> input(2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample(ch, i, 0.3f * std::sin(0.05f * float(i + ch * 7)));
    juce::AudioBuffer<float> monitor(2, blockSize);
    juce::AudioBuffer<float> output(2, blockSize);
    // The view only points into input, which therefore has to outlive the loop and keep its size.
    const ovra::LiveSampler::InputBlock view{2, blockSize, input.getArrayOfReadPointers()};

    for (auto _ : state)
    {
        // Covers both the start and a take that has ended by itself during the run: the old take
        // is dropped and a new one started, so the blocks keep being recorded. This restart is
        // part of the timed loop.
        if (recording && !sampler.isRecording())
        {
            sampler.discardTake();
            sampler.recordNow();
        }
        // Cleared every time so that no earlier block's monitor signal reaches the ring.
        monitor.clear();
        sampler.processInputBlock(view, monitor);
        ring.pushMonitorBlock(monitor, blockSize);
        // Reads back as many samples as were just pushed, so the ring does not fill up over the
        // iterations.
        ring.mixMonitor(output, blockSize);
        benchmark::DoNotOptimize(output.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

void LiveSamplerInputStageRecording(benchmark::State& state)
{
    runInputBlocks(state, true, true);
}
// The baseline for the case above: same input and ring traffic, with the input stage off and no
// take started.
void LiveSamplerPlainListening(benchmark::State& state)
{
    runInputBlocks(state, false, false);
}
} // namespace

BENCHMARK(LiveSamplerInputStageRecording)->Arg(256)->Arg(1024);
BENCHMARK(LiveSamplerPlainListening)->Arg(256)->Arg(1024);
