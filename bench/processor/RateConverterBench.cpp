#include "processor/conversion/RateConverter.h"

#include <benchmark/benchmark.h>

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

BENCHMARK(BM_RateConverterHeldSinc44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateConverterHeldSinc48000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateConverterLagrange44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateConverterLagrange48000)->Unit(benchmark::kMillisecond);

} // namespace
