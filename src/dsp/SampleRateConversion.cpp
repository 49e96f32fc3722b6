#include "dsp/SampleRateConversion.h"

#include "dsp/AntiAliasLowPass.h"
#include "dsp/WindowedSincResampler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

namespace ovra
{

namespace
{
constexpr double sameRateTolerance = 0.1;

std::unique_ptr<juce::AudioBuffer<float>> copyOf(const juce::AudioBuffer<float>& buffer)
{
    auto copy = std::make_unique<juce::AudioBuffer<float>>(buffer.getNumChannels(), buffer.getNumSamples());
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        copy->copyFrom(ch, 0, buffer, ch, 0, buffer.getNumSamples());
    return copy;
}

// Output length ceil(n x to / from), or -1 when it does not fit an int.
int convertedLength(int numSamples, double fromRate, double toRate, bool multiplyFirst)
{
    const double exact = multiplyFirst ? static_cast<double>(numSamples) * toRate / fromRate
                                       : static_cast<double>(numSamples) * (toRate / fromRate);
    const double length = std::ceil(exact);
    if (!(length < static_cast<double>(INT_MAX - 1024)))
        return -1;
    return static_cast<int>(length);
}

// What both conversions do around their work: no rate gives nothing, rates within the
// tolerance a copy, and running out of memory nothing; else the buffer `convert` makes.
template <typename Convert>
std::unique_ptr<juce::AudioBuffer<float>> convertUnlessSameRate(const juce::AudioBuffer<float>& buffer,
                                                                double fromRate, double toRate, Convert&& convert)
{
    if (fromRate <= 0.0 || toRate <= 0.0)
        return nullptr;
    try
    {
        if (std::abs(fromRate - toRate) < sameRateTolerance)
            return copyOf(buffer);
        return convert();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace

std::unique_ptr<juce::AudioBuffer<float>> downsampleToMachineRate(const juce::AudioBuffer<float>& buffer,
                                                                  double fromRate, double toRate)
{
    return convertUnlessSameRate(buffer, fromRate, toRate, [&]() -> std::unique_ptr<juce::AudioBuffer<float>>
    {
        const int n = buffer.getNumSamples();
        const int numChannels = buffer.getNumChannels();
        const int outLength = convertedLength(n, fromRate, toRate, true);
        if (outLength < 0)
            return nullptr;
        if (outLength <= 0 || n <= 0)
            return std::make_unique<juce::AudioBuffer<float>>(numChannels, 0);

        const double ratio = fromRate / toRate;
        const int latency = static_cast<int>(std::ceil(100.0 / std::max(ratio, 1e-9)));
        const bool reducing = ratio > 1.000000001;

        AntiAliasLowPass designed;
        if (reducing)
            designAntiAliasLowPass(designed, toRate * 0.492, fromRate);

        auto result = std::make_unique<juce::AudioBuffer<float>>(numChannels, outLength);

        // The windowed-sinc interpolator (fed the filtered channel followed by silence) with its
        // latency of 100 input samples cut off, so the result lines up with the input. Every
        // channel is filtered into its own work area first; the interpolator then reads the
        // channels side by side with the same weights.
        WindowedSincResampler resampler(n, ratio, latency, outLength, numChannels);
        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n(buffer.getReadPointer(ch), n, resampler.input(ch));

        if (reducing)
        {
            // Fresh history for every channel; two channels at a time side by side.
            for (int ch = 0; ch < numChannels; ch += 2)
            {
                AntiAliasLowPass filter = designed;
                if (ch + 1 < numChannels)
                {
                    AntiAliasLowPass other = designed;
                    AntiAliasLowPass::processBlockPair(filter, other, resampler.input(ch), resampler.input(ch + 1),
                                                       n);
                }
                else
                {
                    filter.processBlock(resampler.input(ch), n);
                }
            }
        }

        if (numChannels > 0)
            resampler.render(result->getArrayOfWritePointers());
        return result;
    });
}

std::unique_ptr<juce::AudioBuffer<float>> resampleBuffer(const juce::AudioBuffer<float>& buffer,
                                                         double fromRate, double toRate)
{
    return convertUnlessSameRate(buffer, fromRate, toRate, [&]() -> std::unique_ptr<juce::AudioBuffer<float>>
    {
        const int n = buffer.getNumSamples();
        const int outLength = convertedLength(n, fromRate, toRate, false);
        if (outLength < 0)
            return nullptr;

        auto result =
            std::make_unique<juce::AudioBuffer<float>>(buffer.getNumChannels(), std::max(outLength, 0));
        if (outLength <= 0 || n <= 0)
        {
            result->clear();
            return result;
        }

        const double ratio = fromRate / toRate;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            juce::LagrangeInterpolator interpolator;
            // Bounded by the samples the channel has: the last output samples may need a little
            // more input than exists, and those positions read silence rather than past the end.
            interpolator.process(ratio, buffer.getReadPointer(ch), result->getWritePointer(ch), outLength, n,
                                 0);
        }
        return result;
    });
}

} // namespace ovra
