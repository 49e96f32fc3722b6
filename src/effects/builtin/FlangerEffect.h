#pragma once

#include "effects/EffectType.h"
#include "effects/builtin/SweptDelayEffect.h"

namespace ovra
{
// The flanger: a 15 ms line swept +/- 5 ms around a 0.1..10 ms centre, floored only at one
// sample, with feedback -95..95 %.
class FlangerEffect final : public SweptDelayEffect
{
public:
    FlangerEffect()
        : SweptDelayEffect({ static_cast<int>(EffectType::flanger), 0.015, 5.0f, 0.1f, 10.0f, -0.95f, 0.0f })
    {
    }
};
} // namespace ovra
