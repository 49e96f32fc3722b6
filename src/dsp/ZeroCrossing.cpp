/*
 * Looks at each pair of neighbouring samples in a window around the position and keeps the sign
 * change nearest to the window's centre. The position is clamped and the window cut to the buffer
 * first; a helper then judges one pair of one channel, and the search combines its answers for two
 * channels.
 */
#include "dsp/ZeroCrossing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ovra
{
namespace
{
constexpr float kStereoTolerance = 0.01f;

// A pair crosses when one sample is negative and the other is zero or above; NaN is neither, so a
// pair holding one never crosses. -0.0f compares as zero.
bool crossesAt(const float* data, int i)
{
    const float a = data[i - 1];
    const float b = data[i];
    const bool aNegative = a < 0.0f;
    const bool bNegative = b < 0.0f;
    const bool aNonNegative = a >= 0.0f;
    const bool bNonNegative = b >= 0.0f;
    return (aNegative && bNonNegative) || (aNonNegative && bNegative);
}
} // namespace

int findNearestZeroCrossing(const juce::AudioBuffer<float>& buffer, int position, int radius)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numSamples <= 0 || numChannels <= 0)
        return position;

    const int last = numSamples - 1;
    const int centre = std::clamp(position, 0, last);
    // Worked out in 64 bits, since centre plus a large radius would overflow int. The window
    // starts at 1 because a pair needs the sample before it.
    const std::int64_t lo64 = std::max<std::int64_t>(1, static_cast<std::int64_t>(centre) - radius);
    const std::int64_t hi64 = std::min<std::int64_t>(last, static_cast<std::int64_t>(centre) + radius);
    // Empty for a one-sample buffer (1 to 0) and for a negative radius.
    if (lo64 > hi64)
        return centre;
    const int lo = static_cast<int>(lo64);
    const int hi = static_cast<int>(hi64);

    const float* left = buffer.getReadPointer(0);
    const float* right = numChannels >= 2 ? buffer.getReadPointer(1) : nullptr;

    // One above the largest distance in the window, so the first crossing found beats it. The
    // strict comparison below keeps the earlier of two equals: around 10, crossings at 8 and 12
    // give 8.
    std::int64_t best = static_cast<std::int64_t>(radius) + 1;
    int result = centre;
    for (int i = lo; i <= hi; ++i)
    {
        bool crossing = false;
        if (right == nullptr)
        {
            crossing = crossesAt(left, i);
        }
        else
        {
            const bool leftCrosses = crossesAt(left, i);
            const bool rightCrosses = crossesAt(right, i);
            crossing = (leftCrosses && rightCrosses) ||
                       (leftCrosses && std::abs(right[i]) < kStereoTolerance) ||
                       (rightCrosses && std::abs(left[i]) < kStereoTolerance);
        }
        const std::int64_t distance = std::abs(static_cast<std::int64_t>(i) - centre);
        if (crossing && distance < best)
        {
            result = i;
            best = distance;
        }
    }
    return result;
}
} // namespace ovra
