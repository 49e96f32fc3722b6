// The engine's worst-case block (the scene its render test proves allocation- and lock-free,
// tests/support/WorstCaseScene.h), rendered at the 26040 Hz machine rate for a 48 kHz device
// with 512-sample blocks. Reported as the share of the real-time budget that one core uses ("budget_share").
// The argument is the rate the sound was recorded at: at 26040 Hz (the case to measure)
// every voice steps by exactly 16 samples; at 44100 Hz the step is fractional and every
// sample of every voice needs new read weights.
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "support/WorstCaseScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

static void engineWorstCaseBlock(benchmark::State& state)
{
    const double soundRate = static_cast<double>(state.range(0));
    constexpr double deviceRate = 48000.0;
    constexpr int deviceBlock = 512;
    constexpr double engineRate = 26040.0;
    const int engineBlock = static_cast<int>(std::ceil(deviceBlock * engineRate / deviceRate));

    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    auto engine = std::make_unique<ovra::AudioEngine>(pads);
    engine->prepareToPlay(engineRate, 64 + std::max(deviceBlock, engineBlock));

    ovra::test::WorstCaseScene::build(*engine, pads, soundRate);

    juce::AudioBuffer<float> out(2, engineBlock);
    juce::MidiBuffer midi;
    int64_t block = 0;
    for (auto _ : state)
    {
        if (block++ % 20 == 0)
        {
            state.PauseTiming();
            ovra::test::WorstCaseScene::retrigger(*engine);
            state.ResumeTiming();
        }
        ovra::test::WorstCaseScene::beforeBlock(*engine, static_cast<int>(block));
        engine->renderBlock(out, midi);
        benchmark::DoNotOptimize(out.getReadPointer(0));
    }

    const double budgetSeconds = deviceBlock / deviceRate;
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * budgetSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["voices"] = engine->countActiveVoices();
    int chains = 0;
    for (int pad = 0; pad < 32; ++pad)
        chains += engine->padEffectChain(pad).hasActiveSlots() ? 1 : 0;
    for (int group = 1; group <= 32; ++group)
        chains += engine->groupEffectChain(group).hasActiveSlots() ? 1 : 0;
    chains += engine->masterEffectChain().hasActiveSlots() ? 1 : 0;
    state.counters["chains"] = chains;
}
BENCHMARK(engineWorstCaseBlock)->Arg(26040)->Arg(44100)->Unit(benchmark::kMicrosecond)->UseRealTime();
