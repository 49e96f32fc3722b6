#include "processor/conversion/RateConverter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// One second of stereo audio at the machine rate converted to the device rate, in 512-sample
// device blocks, as the audio callback does.
void convertOneSecond(benchmark::State& state, int mode, double targetRate)
{
    constexpr double sourceRate = 26040.0;
    constexpr int block = 512;
    ovra::RateConverter converter(mode);
    converter.prepare(2, block, sourceRate, targetRate);

    std::vector<float> left(4096), right(4096);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = static_cast<float>(std::sin(0.03 * static_cast<double>(i)));
        right[i] = static_cast<float>(std::cos(0.021 * static_cast<double>(i)));
    }
    const float* input[] = {left.data(), right.data()};
    juce::AudioBuffer<float> output(2, block);
    const int blocksPerSecond = static_cast<int>(std::ceil(targetRate / block));

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            const int feed = static_cast<int>(std::ceil(converter.ratio() * block)) - converter.waitingSamples() + 8;
            converter.process(input, 2, std::max(0, feed), output, block);
        }
        benchmark::DoNotOptimize(output.getReadPointer(0));
    }
}

void BM_RateConverterHeldSinc44100(benchmark::State& state)
{
    convertOneSecond(state, ovra::RateConverter::HeldSinc, 44100.0);
}
void BM_RateConverterHeldSinc48000(benchmark::State& state)
{
    convertOneSecond(state, ovra::RateConverter::HeldSinc, 48000.0);
}
void BM_RateConverterLagrange44100(benchmark::State& state)
{
    convertOneSecond(state, ovra::RateConverter::Lagrange, 44100.0);
}
void BM_RateConverterLagrange48000(benchmark::State& state)
{
    convertOneSecond(state, ovra::RateConverter::Lagrange, 48000.0);
}

// One second of silence after a sound, as the output converter sees it with the transport
// stopped: at rest the held-sinc filter work is skipped (target: 0.05 ms a second); with the
// argument 0 it runs (the converter's way before it skipped silence), for comparison.
void convertOneSecondOfSilence(benchmark::State& state, double targetRate)
{
    constexpr double sourceRate = 26040.0;
    constexpr int block = 512;
    ovra::RateConverter converter(ovra::RateConverter::HeldSinc);
    converter.setSkipsSilence(state.range(0) != 0);
    converter.prepare(2, block, sourceRate, targetRate);
    std::vector<float> sound(4096), silence(4096, 0.0f);
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] = static_cast<float>(std::sin(0.03 * static_cast<double>(i)));
    juce::AudioBuffer<float> output(2, block);
    const int blocksPerSecond = static_cast<int>(std::ceil(targetRate / block));
    const auto feedOneSecond = [&](const std::vector<float>& channel)
    {
        const float* input[] = {channel.data(), channel.data()};
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            const int feed = static_cast<int>(std::ceil(converter.ratio() * block)) - converter.waitingSamples() + 8;
            converter.process(input, 2, std::max(0, feed), output, block);
        }
    };
    feedOneSecond(sound);
    feedOneSecond(silence); // the sound dies away
    for (auto _ : state)
    {
        feedOneSecond(silence);
        benchmark::DoNotOptimize(output.getReadPointer(0));
    }
}

void BM_RateConverterHeldSincAtRest48000(benchmark::State& state)
{
    convertOneSecondOfSilence(state, 48000.0);
}

BENCHMARK(BM_RateConverterHeldSinc44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateConverterHeldSincAtRest48000)->ArgName("skips")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateConverterHeldSinc48000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateConverterLagrange44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateConverterLagrange48000)->Unit(benchmark::kMillisecond);

} // namespace
