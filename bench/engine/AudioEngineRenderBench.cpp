// The engine's worst-case block: 32 voices read in the clean mode at +48 semitones with
// every voice filter and the 12-bit path on, 32 groups, 8 note-repeat slots and 64 chains,
// rendered at the 26040 Hz machine rate for a 48 kHz device with 512-sample blocks.
// Every one of the 64 pad and group chains runs a stereo width and a half-wet gain.
// Reported as the share of the real-time budget that one core uses ("budget_share").
// The argument is the rate the sound was recorded at: at 26040 Hz (the case to measure)
// every voice steps by exactly 16 samples; at 44100 Hz the step is fractional and every
// sample of every voice needs new read weights.
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
// A chain of a stereo width and a half-wet gain, as the effects controller would store it.
void giveChainEffects(ovra::EffectChain& chain, int64_t firstInstanceId)
{
    juce::ValueTree tree("chain");
    juce::ValueTree width(ovra::ids::effectSlot);
    width.setProperty(ovra::ids::effectType, "stereoWidth", nullptr);
    width.setProperty(ovra::ids::effectInstanceId, static_cast<juce::int64>(firstInstanceId), nullptr);
    tree.appendChild(width, nullptr);
    juce::ValueTree gain(ovra::ids::effectSlot);
    gain.setProperty(ovra::ids::effectType, "gain", nullptr);
    gain.setProperty(ovra::ids::effectInstanceId, static_cast<juce::int64>(firstInstanceId + 1), nullptr);
    gain.setProperty(ovra::ids::wetDry, 0.5, nullptr);
    tree.appendChild(gain, nullptr);
    chain.setTree(tree);
    chain.rebuildFromTree();
}
} // namespace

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

    const int sourceSamples = 26040 * 4;
    auto sound = std::make_unique<juce::AudioBuffer<float>>(2, sourceSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sourceSamples; ++i)
            sound->setSample(ch, i, static_cast<float>(0.5 * std::sin(i * 0.013 * (ch + 1))));
    engine->getSampleCache().insertProcessed("bench:long", sound, soundRate);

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
    for (int pad = 0; pad < 32; ++pad)
        giveChainEffects(engine->padEffectChain(pad), 100 + 2 * pad);
    for (int group = 1; group <= 32; ++group)
        giveChainEffects(engine->groupEffectChain(group), 200 + 2 * group);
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
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * budgetSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["voices"] = engine->countActiveVoices();
    int chains = 0;
    for (int pad = 0; pad < 32; ++pad)
        chains += engine->padEffectChain(pad).hasActiveSlots() ? 1 : 0;
    for (int group = 1; group <= 32; ++group)
        chains += engine->groupEffectChain(group).hasActiveSlots() ? 1 : 0;
    state.counters["chains"] = chains;
}
BENCHMARK(engineWorstCaseBlock)->Arg(26040)->Arg(44100)->Unit(benchmark::kMicrosecond)->UseRealTime();
