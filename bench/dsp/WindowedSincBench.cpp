// The windowed-sinc stage of the conversion to the machine rate: the framework interpolator
// against the bit-identical resampler that runs several outputs side by side.
#include "dsp/WindowedSincResampler.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace
{
// Input samples per output sample, about 1.843: 480,000 samples at 48 kHz become about 260,400 at
// 26,040 Hz.
constexpr double ratio = 48000.0 / 26040.0;

std::vector<float> tenSecondsAt48k()
{
    std::vector<float> input(480000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * std::sin(0.01f * static_cast<float>(i));
    return input;
}

void frameworkWindowedSinc(benchmark::State& state)
{
    const auto input = tenSecondsAt48k();
    // Asks for 55 outputs beyond those the input covers, so the read position passes its end. With
    // the last argument of process at 0, the interpolator is then fed zeros.
    const int outputs = static_cast<int>(std::ceil(input.size() / ratio)) + 55;
    std::vector<float> output(static_cast<size_t>(outputs));
    for (auto _ : state)
    {
        // The interpolator keeps past samples between calls, so a new one makes each pass start
        // from the same state.
        juce::WindowedSincInterpolator interpolator;
        interpolator.process(ratio, input.data(), output.data(), outputs, static_cast<int>(input.size()), 0);
        benchmark::DoNotOptimize(output.data());
    }
}

void sideBySideWindowedSinc(benchmark::State& state)
{
    const auto input = tenSecondsAt48k();
    const int outputs = static_cast<int>(std::ceil(input.size() / ratio));
    std::vector<float> output(static_cast<size_t>(outputs));
    for (auto _ : state)
    {
        // Takes the 55 as an argument and writes only the outputs that the input covers, so its
        // buffer is 55 samples shorter than the framework's.
        ovra::interpolateWindowedSinc(input.data(), static_cast<int>(input.size()), ratio, 55, output.data(),
                                      outputs);
        benchmark::DoNotOptimize(output.data());
    }
}
} // namespace

BENCHMARK(frameworkWindowedSinc)->Unit(benchmark::kMillisecond);
BENCHMARK(sideBySideWindowedSinc)->Unit(benchmark::kMillisecond);
