/*
 * Times the time stretch and the transient detection on synthetic stereo audio at 44.1 kHz. One
 * helper builds the input before each timed loop: two steady tones with a decaying noise burst
 * every half second, which gives the detector onsets to work on. Both runs report the wall time
 * spent per second of input.
 */
#include "dsp/TimeStretchEngine.h"
#include "dsp/TransientDetection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
juce::AudioBuffer<float> musicLikeBuffer(int channels, double seconds, double rate)
{
    const int length = static_cast<int>(seconds * rate);
    juce::AudioBuffer<float> buffer(channels, length);
    // A fixed seed and the raw generator output give the same noise with every standard library,
    // which the standard distributions do not promise.
    std::mt19937 generator(99u);
    const int beat = static_cast<int>(0.5 * rate);
    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer(c);
        for (int i = 0; i < length; ++i)
        {
            const double tone =
                0.2 * std::sin(2.0 * M_PI * 220.0 * i / rate) + 0.1 * std::sin(2.0 * M_PI * 330.0 * i / rate);
            // Dividing by 2^32 maps the 32-bit output to the range from -0.5 to just below 0.5.
            // The generator runs on from one channel to the next, so the noise differs between
            // them while the tones are equal.
            const double noise = static_cast<double>(generator()) / 4294967296.0 - 0.5;
            // The burst falls to 37 % after 0.02 s, which is 882 samples, and restarts every
            // 22,050 samples.
            const double hit = std::exp(-static_cast<double>(i % beat) / (0.02 * rate));
            data[i] = static_cast<float>(tone + 0.6 * noise * hit);
        }
    }
    return buffer;
}

// Clean stretch at 200 %: "seconds of work per second of audio" is reported as the counter
// work_per_audio_second (below 1 means faster than real time).
void cleanStretchDoubleLength(benchmark::State& state)
{
    const double rate = 44100.0;
    const double seconds = 5.0;
    const auto input = musicLikeBuffer(2, seconds, rate);
    ovra::TimeStretchEngine::Options options;
    options.algorithm = 0;
    options.percent = 200.0f;
    for (auto _ : state)
    {
        auto result = ovra::TimeStretchEngine::process(input, options, rate);
        benchmark::DoNotOptimize(result);
    }
    state.counters["audio_seconds"] = seconds;
    // kInvert turns audio seconds per wall second over: 0.5 s of work per iteration on 5 s of
    // input gives 0.1. The input length counts, not that of the stretched result.
    state.counters["work_per_audio_second"] = benchmark::Counter(
        seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(cleanStretchDoubleLength)->Unit(benchmark::kMillisecond)->UseRealTime();

void transientDetectionMinute(benchmark::State& state)
{
    const double rate = 44100.0;
    const auto input = musicLikeBuffer(2, 60.0, rate);
    const ovra::TransientSettings settings;
    for (auto _ : state)
    {
        auto regions = ovra::detectTransientRegions(input, settings, rate);
        benchmark::DoNotOptimize(regions);
    }
    state.counters["work_per_audio_second"] =
        benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(transientDetectionMinute)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
