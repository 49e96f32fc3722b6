// A drum pattern as a new user would play it: the stock kit's sounds on pads 0..15 with
// default pad settings, hit through the command queue at their exact sample (the block is
// split there), 60 s of audio in 512-sample blocks. denseSixteenths hits all 16 pads on
// every 16th note at 120 BPM; lightQuarters hits 4 pads on every quarter note. Each reports
// "audioPerCpu" (seconds of audio per second of CPU) and "nsPerVoiceSample".
//
// plainMixFloor/plainQuartersFloor read the same conditioned sounds at the same onsets and
// add them with one gain into a stereo buffer: the floor no voice path can beat.
//
// idleMinute runs the same engine for 60 s with no hits at all: the fixed cost of every block
// (output stage, voicing filters, meters, mixing) that any pattern pays on top of its voices.
// idleAfterHits does the same after the 16 pads were hit once and rang out (two seconds before
// the measured minute): the output stage's filters no longer hold exact zeros.
//
// enginePrepare measures prepareToPlay of a fresh engine at 48 kHz (64 effect chains).
#include "dsp/StockKit.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

namespace
{
constexpr int patternBlock = 512;
constexpr double patternSeconds = 60.0;

struct Pattern
{
    int pads;
    double stepSeconds; // 0.125: 16ths at 120 BPM, 0.5: quarters
};

constexpr Pattern dense{16, 0.125};
constexpr Pattern light{4, 0.5};

struct Rig
{
    explicit Rig(double rate)
    {
        engine.prepareToPlay(rate, patternBlock);
        // Conditioning logs one line per sound.
        std::ostringstream discardedLog;
        auto* oldLog = std::cerr.rdbuf(discardedLog.rdbuf());
        engine.loadStockSamples();
        std::cerr.rdbuf(oldLog);
    }
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
};

void reportRates(benchmark::State& state, double voiceSamples)
{
    state.counters["audioPerCpu"] = benchmark::Counter(static_cast<double>(state.iterations()) * patternSeconds,
                                                       benchmark::Counter::kIsRate);
    state.counters["nsPerVoiceSample"] = benchmark::Counter(
        voiceSamples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void renderPattern(benchmark::State& state, const Pattern& pattern)
{
    const double rate = static_cast<double>(state.range(0));
    Rig rig(rate);
    auto& engine = rig.engine;
    juce::AudioBuffer<float> out(2, patternBlock);
    juce::MidiBuffer midi;
    const int total = static_cast<int>(patternSeconds * rate);
    const double step = rate * pattern.stepSeconds;
    double voiceSamples = 0.0;

    for (auto _ : state)
    {
        int nextHit = 0;
        int hitIndex = 0;
        for (int at = 0; at < total;)
        {
            if (at == nextHit)
            {
                for (int pad = 0; pad < pattern.pads; ++pad)
                    engine.getPadCommands().triggerPad(pad, 0.8f);
                ++hitIndex;
                nextHit = static_cast<int>(std::floor(hitIndex * step));
            }
            const int n = std::min({patternBlock, total - at, nextHit - at});
            out.setSize(2, n, false, false, true);
            engine.renderBlock(out, midi);
            voiceSamples += static_cast<double>(engine.countActiveVoices()) * n;
            benchmark::DoNotOptimize(out.getReadPointer(0));
            at += n;
        }
    }
    reportRates(state, voiceSamples);
}

void mixFloor(benchmark::State& state, const Pattern& pattern)
{
    const double rate = static_cast<double>(state.range(0));
    Rig rig(rate);
    std::array<const juce::AudioBuffer<float>*, 16> sounds{};
    for (int pad = 0; pad < pattern.pads; ++pad)
        sounds[static_cast<size_t>(pad)] = rig.engine.getSampleCache().getBuffer(
            ovra::stockSampleId(ovra::stockKitTable()[static_cast<size_t>(pad)].fileName));

    juce::AudioBuffer<float> out(2, patternBlock);
    const int total = static_cast<int>(patternSeconds * rate);
    const double step = rate * pattern.stepSeconds;
    double voiceSamples = 0.0;
    for (auto _ : state)
    {
        std::array<int, 16> position{};
        position.fill(-1);
        int nextHit = 0;
        int hitIndex = 0;
        for (int at = 0; at < total;)
        {
            if (at == nextHit)
            {
                for (int pad = 0; pad < pattern.pads; ++pad)
                    position[static_cast<size_t>(pad)] = 0;
                ++hitIndex;
                nextHit = static_cast<int>(std::floor(hitIndex * step));
            }
            const int n = std::min({patternBlock, total - at, nextHit - at});
            out.clear(0, n);
            for (int pad = 0; pad < pattern.pads; ++pad)
            {
                const auto* sound = sounds[static_cast<size_t>(pad)];
                int& p = position[static_cast<size_t>(pad)];
                if (sound == nullptr || p < 0 || p >= sound->getNumSamples())
                    continue;
                const int count = std::min(n, sound->getNumSamples() - p);
                const int right = sound->getNumChannels() > 1 ? 1 : 0;
                out.addFrom(0, 0, *sound, 0, p, count, 0.8f);
                out.addFrom(1, 0, *sound, right, p, count, 0.8f);
                p += count;
                voiceSamples += count;
            }
            benchmark::DoNotOptimize(out.getReadPointer(0));
            at += n;
        }
    }
    reportRates(state, voiceSamples);
}

void denseSixteenths(benchmark::State& state)
{
    renderPattern(state, dense);
}
void plainMixFloor(benchmark::State& state)
{
    mixFloor(state, dense);
}
void lightQuarters(benchmark::State& state)
{
    renderPattern(state, light);
}
void plainQuartersFloor(benchmark::State& state)
{
    mixFloor(state, light);
}

void renderIdle(benchmark::State& state, bool afterHits)
{
    const double rate = static_cast<double>(state.range(0));
    Rig rig(rate);
    juce::AudioBuffer<float> out(2, patternBlock);
    juce::MidiBuffer midi;
    const int total = static_cast<int>(patternSeconds * rate);
    if (afterHits)
    {
        for (int pad = 0; pad < dense.pads; ++pad)
            rig.engine.getPadCommands().triggerPad(pad, 0.8f);
        for (int at = 0; at < static_cast<int>(2.0 * rate); at += patternBlock)
            rig.engine.renderBlock(out, midi);
    }
    for (auto _ : state)
    {
        for (int at = 0; at < total; at += patternBlock)
        {
            out.setSize(2, std::min(patternBlock, total - at), false, false, true);
            rig.engine.renderBlock(out, midi);
            benchmark::DoNotOptimize(out.getReadPointer(0));
        }
    }
    state.counters["audioPerCpu"] = benchmark::Counter(static_cast<double>(state.iterations()) * patternSeconds,
                                                       benchmark::Counter::kIsRate);
}

void idleMinute(benchmark::State& state)
{
    renderIdle(state, false);
}

void idleAfterHits(benchmark::State& state)
{
    renderIdle(state, true);
}

void enginePrepare(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto root = std::make_unique<juce::ValueTree>(ovra::ids::projectState);
        auto pads = std::make_unique<ovra::PadManager>(*root);
        auto engine = std::make_unique<ovra::AudioEngine>(*pads);
        state.ResumeTiming();
        engine->prepareToPlay(48000.0, patternBlock);
        benchmark::DoNotOptimize(engine.get());
        state.PauseTiming();
        engine.reset();
        pads.reset();
        root.reset();
        state.ResumeTiming();
    }
}

// A fresh engine to its first rendered block: construction, prepare and one block.
void engineFirstBlock(benchmark::State& state)
{
    juce::AudioBuffer<float> out(2, patternBlock);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        auto root = std::make_unique<juce::ValueTree>(ovra::ids::projectState);
        auto pads = std::make_unique<ovra::PadManager>(*root);
        auto engine = std::make_unique<ovra::AudioEngine>(*pads);
        engine->prepareToPlay(48000.0, patternBlock);
        engine->renderBlock(out, midi);
        benchmark::DoNotOptimize(out.getReadPointer(0));
        state.PauseTiming();
        engine.reset();
        pads.reset();
        root.reset();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(denseSixteenths)->Arg(44100)->Arg(26040)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(plainMixFloor)->Arg(44100)->Arg(26040)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(lightQuarters)->Arg(44100)->Arg(26040)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(plainQuartersFloor)->Arg(44100)->Arg(26040)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(idleMinute)->Arg(44100)->Arg(26040)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(idleAfterHits)->Arg(44100)->Arg(26040)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(enginePrepare)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(engineFirstBlock)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
