// Conditioning of imported stereo 48 kHz audio to the machine (rate, input stage, converter).
// Budget: under one second of one core per minute of audio.
#include "dsp/ImportConditioner.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace
{
juce::AudioBuffer<float> importLikeAudio(int seconds)
{
    const double rate = 48000.0;
    const int n = static_cast<int>(seconds * rate);
    juce::AudioBuffer<float> buffer(2, n);
    juce::Random random(7);
    for (int ch = 0; ch < 2; ++ch)
    {
        float* out = buffer.getWritePointer(ch);
        for (int i = 0; i < n; ++i)
        {
            // A decaying tone every half second over low noise, with silent stretches.
            const int inBeat = i % 24000;
            // Falls by a factor of e every 4,000 samples and restarts every 24,000, half a second
            // at 48 kHz.
            const float env = std::exp(-static_cast<float>(inBeat) / 4000.0f);
            // Every third block of 240,000 samples has no noise, so seconds 10 to 15 of each 15
            // hold only the decaying tone. The 10 s case ends before the first such block.
            out[i] = 0.5f * env * std::sin(0.05f * static_cast<float>(i) * static_cast<float>(ch + 1)) +
                     ((i / 240000) % 3 == 2 ? 0.0f : 0.01f * (random.nextFloat() - 0.5f));
        }
    }
    return buffer;
}

void conditionImport(benchmark::State& state)
{
    const auto source = importLikeAudio(static_cast<int>(state.range(0)));
    ovra::ImportConditioner conditioner;
    std::ostringstream discardedLog;
    // Log text goes to a string during the run, so console output does not add to the time.
    auto* oldLog = std::cerr.rdbuf(discardedLog.rdbuf());

    for (auto _ : state)
    {
        state.PauseTiming();
        // A fresh copy per iteration, made off the clock, gives every pass the same input whatever
        // the call does to it.
        juce::AudioBuffer<float> work(source);
        state.ResumeTiming();
        auto result = ovra::processImportedSample(conditioner, work, 48000.0);
        benchmark::DoNotOptimize(result.buffer->getReadPointer(0));
        // Emptied each time so the text does not pile up over a long run.
        discardedLog.str({});
    }

    // Must come before discardedLog is destroyed, or std::cerr would keep a pointer to a dead
    // buffer.
    std::cerr.rdbuf(oldLog);
    state.counters["audioSeconds"] = static_cast<double>(state.range(0));
    // Wall time per minute of audio: 100 passes over 10 s are 16.7 minutes, so a total of 1 s
    // gives 0.06.
    state.counters["cpuSecondsPerAudioMinute"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 60.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(conditionImport)->Arg(10)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();
