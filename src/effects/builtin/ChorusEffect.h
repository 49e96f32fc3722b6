#pragma once

#include "effects/EffectType.h"
#include "effects/builtin/SweptDelayEffect.h"

namespace ovra
{
// The chorus: a 48 ms line swept +/- 8 ms around a 5..40 ms centre, never below 1 ms, with
// feedback 0..95 %.
class ChorusEffect final : public SweptDelayEffect
{
public:
    ChorusEffect()
        : SweptDelayEffect({ static_cast<int>(EffectType::chorus), 0.048, 8.0f, 5.0f, 40.0f, 0.0f, 1.0f })
    {
    }
};
} // namespace ovra
