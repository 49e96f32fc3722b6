#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ovra
{
// A mixer parameter that moves linearly toward its target in block-sized steps: each
// block advances it once by the block's length and then uses that one value throughout,
// so parameter smoothing costs nothing per sample.
struct BlockRamp
{
    float current = 0.0f;
    float target = 0.0f;
    int32_t remaining = 0;
    float step = 0.0f;
    int32_t length = 0;

    // Moves the ramp by n samples and returns the value the block uses.
    float advance(int n) noexcept
    {
        if (n < remaining)
        {
            current += static_cast<float>(n) * step;
            remaining -= n;
        }
        else
        {
            current = target;
            remaining = 0;
        }
        return current;
    }

    // Restarts the ramp from where it is toward a new target over its length (a length
    // below 1 jumps at once). A target within float tolerance of the old one changes
    // nothing, so a value sent again every block never restarts a running ramp.
    void setTarget(float newTarget) noexcept
    {
        if (!differs(newTarget, target))
            return;
        target = newTarget;
        if (length < 1)
        {
            snap(newTarget);
            return;
        }
        remaining = length;
        step = (target - current) / static_cast<float>(length);
    }

    void snap(float value) noexcept
    {
        current = value;
        target = value;
        remaining = 0;
        step = 0.0f;
    }

    // Further apart than the smallest normal float and than one part in 2^23 of the
    // larger magnitude.
    static bool differs(float a, float b) noexcept
    {
        const float diff = std::fabs(a - b);
        return diff > 0x1p-126f && diff > 0x1p-23f * std::max(std::fabs(a), std::fabs(b));
    }
};
} // namespace ovra
