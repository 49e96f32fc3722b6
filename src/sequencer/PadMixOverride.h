#pragma once

#include <cstdint>

namespace ovra
{
// One pad's values in a stored mix, as a song step applies them to the hits it plays. The
// defaults are those of a pad that the mix does not mention.
struct PadMixOverride
{
    float volume = 1.0f;
    float pan = 0.0f;
    bool padMuted = false;
    bool padSoloed = false;
    float filterCutoff = 500.0f;
    float filterResonance = 3.2f;
    float filterEnvAmount = 100.0f;
    bool ssm2044Bypass = true;
    int32_t chebyshevPreset = 1;
    bool chebyshevBypass = true;
    int32_t attackTime = 0;
    int32_t decayTime = 31;
    int32_t sustainLevel = 0;
    int32_t releaseTime = 0;

    bool operator==(const PadMixOverride&) const = default;
};
} // namespace ovra
