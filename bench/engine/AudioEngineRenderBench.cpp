// The engine's worst-case block: 32 voices read in the clean mode at +48 semitones with
// every voice filter and the 12-bit path on, 32 groups, 8 note-repeat slots and 64 chains,
// rendered at the 26040 Hz machine rate for a 48 kHz device with 512-sample blocks.
// Reported as the share of the real-time budget that one core uses ("budget_share").
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

static void engineWorstCaseBlock(benchmark::State& state)
{
    constexpr double deviceRate = 48000.0;
    constexpr int deviceBlock = 512;
    constexpr double engineRate = 26040.0;
    const int engineBlock = static_cast<int>(std::ceil(deviceBlock * engineRate / deviceRate));

    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    auto engine = std::make_unique<ovra::AudioEngine>(pads);
    engine->prepareToPlay(engineRate, 64 + std::max(deviceBlock, engineBlock));

    const int sourceSamples = 26040 * 4;
    auto sound = std::make_unique<juce::AudioBuffer<float>>(2, sourceSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sourceSamples; ++i)
            sound->setSample(ch, i, static_cast<float>(0.5 * std::sin(i * 0.013 * (ch + 1))));
    engine->getSampleCache().insertProcessed("bench:long", sound, engineRate);

    for (int pad = 0; pad < 32; ++pad)
    {
        auto& p = pads.padParameters(pad);
        p.resetSampleInfo("bench:long");
        p.setPitch(48.0f);
        p.setPitchMode(1);
        p.getTree().setProperty(ovra::ids::ssm2044Bypass, false, nullptr);
        p.getTree().setProperty(ovra::ids::chebyshevBypass, false, nullptr);
        p.getTree().setProperty(ovra::ids::multiFilterBypass, false, nullptr);
        p.setChebyshevPreset(2);
        p.setFilterCutoff(3000.0f);
        p.setLoopPoint(0.25f);
    }
    engine->getRenderer().setTwelveBitPathSwitches(true, true);
    for (int pad = 0; pad < 8; ++pad)
        engine->getPadCommands().startNoteRepeat(pad, 240, 0.8f);

    juce::AudioBuffer<float> out(2, engineBlock);
    juce::MidiBuffer midi;
    int64_t block = 0;
    for (auto _ : state)
    {
        if (block++ % 20 == 0)
        {
            state.PauseTiming();
            for (int pad = 8; pad < 32; ++pad)
                engine->getPadCommands().triggerPad(pad, 1.0f);
            state.ResumeTiming();
        }
        engine->renderBlock(out, midi);
        benchmark::DoNotOptimize(out.getReadPointer(0));
    }

    const double budgetSeconds = deviceBlock / deviceRate;
    state.counters["budget_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * budgetSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["voices"] = engine->countActiveVoices();
}
BENCHMARK(engineWorstCaseBlock)->Unit(benchmark::kMicrosecond)->UseRealTime();
