/*
 * Measures how loud a block still is and fades its end, keeping no state between calls.
 */
#include "engine/EffectTail.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
double EffectTail::loudness(const juce::AudioBuffer<float>& bus, int n) noexcept
{
    const int length = std::min(n, bus.getNumSamples());
    if (length < 1 || bus.hasBeenCleared())
        return 0.0;
    double total = 0.0;
    for (int c = 0; c < std::min(2, bus.getNumChannels()); ++c)
    {
        const float* samples = bus.getReadPointer(c);
        double sum = 0.0;
        for (int i = 0; i < length; ++i)
            sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
        // The channels' values are added, not averaged: a constant 0.5 in both gives 1.0.
        total += std::sqrt(sum / static_cast<double>(length));
    }
    return total;
}

void EffectTail::fadeOut(float* const* channels, int numChannels, int n, int fadeLength) noexcept
{
    const int m = std::min(fadeLength, n);
    if (m < 1)
        return;
    // With m = 4 the factors are 1, 0.75, 0.5 and 0.25, so the last sample is not silenced
    // completely. A fadeLength above n starts the fade at the block's first sample.
    for (int c = 0; c < numChannels; ++c)
        for (int j = 0; j < m; ++j)
            channels[c][n - m + j] *= 1.0f - static_cast<float>(j) / static_cast<float>(m);
}
} // namespace ovra
