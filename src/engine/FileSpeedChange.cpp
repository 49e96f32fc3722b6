/*
 * Resamples a decoded sound so that it plays faster or slower at a target rate. Speed and rate
 * conversion are one step, because the speed only scales the source rate before the ratio is
 * taken. Bad input, an oversized result and failed allocation all end in null.
 */
#include "engine/FileSpeedChange.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace ovra
{
double clampFileSamplingSpeed(double speed)
{
    // std::clamp would hand NaN back, since each comparison with it is false.
    if (std::isnan(speed))
        return 1.0;
    return std::clamp(speed, kMinFileSamplingSpeed, kMaxFileSamplingSpeed);
}

std::unique_ptr<juce::AudioBuffer<float>> changeFileSpeed(const juce::AudioBuffer<float>& source,
                                                          double sourceRate, double speed, double targetRate)
{
    const double effectiveRate = sourceRate * speed;
    const int channels = source.getNumChannels();
    const int length = source.getNumSamples();
    // The negated comparisons also reject NaN, which a plain <= 0 test would let through.
    if (!(targetRate > 0.0) || !(effectiveRate > 0.0) || !std::isfinite(effectiveRate) || channels <= 0 ||
        length <= 0)
        return nullptr;

    try
    {
        if (std::abs(effectiveRate - targetRate) < 1.0)
            return std::make_unique<juce::AudioBuffer<float>>(source);

        // 48000 samples at 44100 Hz and speed 2 into 48000 Hz give ratio 1.8375 and 26123 samples.
        const double ratio = effectiveRate / targetRate;
        const double outLength = std::max(1.0, std::ceil(static_cast<double>(length) / ratio));
        // Checked while still a double, as casting an out-of-range value to int is undefined.
        if (outLength > static_cast<double>(std::numeric_limits<int>::max() / 2))
            return nullptr;

        auto result = std::make_unique<juce::AudioBuffer<float>>(channels, static_cast<int>(outLength));
        std::vector<float> padded(static_cast<size_t>(length) + 4, 0.0f);
        for (int ch = 0; ch < channels; ++ch)
        {
            std::copy_n(source.getReadPointer(ch), length, padded.begin());
            // The interpolator remembers past samples, so each channel gets its own.
            juce::LagrangeInterpolator interpolator;
            interpolator.reset();
            interpolator.process(ratio, padded.data(), result->getWritePointer(ch), result->getNumSamples(),
                                 static_cast<int>(padded.size()), 0);
        }
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace ovra
