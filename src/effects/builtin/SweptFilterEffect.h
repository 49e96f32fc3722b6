#pragma once

#include "effects/BuiltinEffect.h"
#include "effects/builtin/LfoPhase.h"

#include <algorithm>

namespace ovra
{
// The base of the effects whose filter frequency moves around a centre, swept by a sine LFO
// (the phaser's all-pass stages, the auto-wah's band-pass): the LFO, the range every
// frequency is held to and where the sweep last stood.
class SweptFilterEffect : public BuiltinEffect
{
public:
    // The swept frequency at the last processed sample (tests).
    float lastFrequency() const noexcept { return mLastFrequency; }

protected:
    // A frequency the filter can run at: at least 20 Hz, at most 0.49 of the rate.
    static float heldFrequency(float frequency, float rate) noexcept
    {
        return frequency < 20.0f ? 20.0f : std::min(frequency, 0.49f * rate);
    }

    effectmath::LfoPhase mLfo;
    float mLastFrequency = 0.0f;
};
} // namespace ovra
