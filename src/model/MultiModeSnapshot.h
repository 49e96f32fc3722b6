#pragma once

#include <array>
#include <cstdint>

namespace ovra
{
// A plain, fixed-size record of one bank's multi mode: the mode, the source pad and the
// eight instances' values. Commands hold two of them by value (before and after).
struct MultiModeSnapshot
{
    struct Instance
    {
        float pitch = 0.0f;
        float volume = 1.0f;
        float pan = 0.0f;
        float startPoint = 0.0f;
        float endPoint = 1.0f;
        float loopPoint = 0.0f;
        float turntableCleanPitch = 0.0f;
        int32_t turntableBaseRpm = 33;
        float turntablePitch = 0.0f;
        int32_t channelAssignment = 0;
        int32_t audioMode = 0;   // 0 stereo, 1 monoSum, 2 monoL, 3 monoR
        int32_t triggerMode = 0; // 1 gate, 0 one-shot
        int32_t pitchMode = 0;   // 1 clean, 0 machine-style
        float finePitchCents = 0.0f;

        bool operator==(const Instance&) const = default;
    };

    // 0 none, 1 pitch, 2 level, 3 chop.
    int32_t mode = 0;
    // Position 0..7 of the source pad within the bank.
    int32_t sourcePad = 0;
    std::array<Instance, 8> instances{};

    bool operator==(const MultiModeSnapshot&) const = default;
};

namespace multimode
{
inline constexpr int32_t off = 0;
inline constexpr int32_t pitch = 1;
inline constexpr int32_t level = 2;
inline constexpr int32_t chop = 3;
} // namespace multimode
} // namespace ovra
