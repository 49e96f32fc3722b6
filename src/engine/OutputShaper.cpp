#include "engine/OutputShaper.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
void OutputShaper::prepare(double sampleRate) noexcept
{
    slewLimit = static_cast<float>(slewRate / std::max(sampleRate, 1.0));
    reset();
}

void OutputShaper::process(juce::AudioBuffer<float>& buffer, int numSamples, bool saturation,
                           bool slew) noexcept
{
    const int channels = buffer.getNumChannels();
    if (channels < 1)
        return;
    const int n = std::min(numSamples, buffer.getNumSamples());
    process(buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr, n, saturation,
            slew);
}

void OutputShaper::process(float* left, float* right, int numSamples, bool saturation, bool slew) noexcept
{
    if (numSamples <= 0)
        return;
    if (left != nullptr)
        processChannel(left, previousLeft, numSamples, saturation, slew);
    if (right != nullptr)
        processChannel(right, previousRight, numSamples, saturation, slew);
}

void OutputShaper::processChannel(float* samples, float& previous, int numSamples, bool saturation,
                                  bool slew) const noexcept
{
    const float upperKnee = level - knee - kneeOffset; // 13.15
    const float lowerKnee = level - knee;              // 13.5
    for (int i = 0; i < numSamples; ++i)
    {
        float y = samples[i] * 8.0f;
        if (!std::isfinite(y))
        {
            previous = 0.0f;
            samples[i] = 0.0f;
            continue;
        }
        if (slew)
            y = previous + std::clamp(y - previous, -slewLimit, slewLimit);
        previous = y;

        if (saturation)
        {
            if (y > upperKnee)
                y = upperKnee + 1.0f - std::exp(-(y - upperKnee));
            else if (y < -lowerKnee)
                y = -lowerKnee - (1.0f - std::exp(y + lowerKnee));
        }
        samples[i] = y * 0.125f;
    }
}
} // namespace ovra
