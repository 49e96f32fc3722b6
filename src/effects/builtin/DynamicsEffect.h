#pragma once

#include "effects/BuiltinEffect.h"

#include <algorithm>

namespace ovra
{
// The base of the dynamics effects that lower their input as far as a detected level exceeds
// a threshold, by a ratio: both are the first two parameters, taken once per block.
class DynamicsEffect : public BuiltinEffect
{
public:
    static constexpr int thresholdParam = 0;
    static constexpr int ratioParam = 1;

protected:
    struct ThresholdAndRatio
    {
        float threshold; // dB
        float ratio;     // at least 1:1
    };

    // Audio thread, after startBlock: where the two parameters' smoothers end the block of n
    // samples.
    ThresholdAndRatio takeThresholdAndRatio(int n) noexcept
    {
        const float threshold = smoother(thresholdParam).skip(n);
        return {threshold, std::max(smoother(ratioParam).skip(n), 1.0f)};
    }
};
} // namespace ovra
