#pragma once

#include <cstdint>

namespace ovra
{
// One hit of a compiled segment as the audio thread plays it: fixed size, no tree.
struct CompiledEvent
{
    int32_t pad = 0;  // 0..31
    int32_t tick = 0; // after swing, from the segment start
    float velocity = 1.0f;
    int32_t gateLength = 0;   // ticks; 0 = no scheduled release
    float pitchOffset = 0.0f; // semitones; a song step's transposition is added here
    bool hasStartOverride = false;
    float startOverride = 0.0f;
    bool hasEndOverride = false;
    float endOverride = 0.0f;
    bool hasCapturedBasePitch = false;
    float capturedBasePitch = 0.0f;
};
} // namespace ovra
