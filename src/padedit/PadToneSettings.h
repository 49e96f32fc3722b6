#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class PadParameterMirror;

// A pad's filter and envelope settings: the part of its sound that a settings reset and a
// resample both capture and write back.
struct PadToneSettings
{
    float filterCutoff = 500.0f;
    float filterResonance = 3.2f;
    float filterEnvAmount = 100.0f;
    bool ssm2044Bypass = true;
    int chebyshevPreset = 1;
    bool chebyshevBypass = true;
    bool multiFilterBypass = true;
    int multiFilterMode = 0;
    float multiFilterCutoff = 1000.0f;
    float multiFilterResonance = 0.707f;
    int attackTime = 0;
    int decayTime = 31;
    int sustainLevel = 0;
    int releaseTime = 0;

    void readTone(const PadParameterMirror& mirror);
    // Writes the values into the pad tree (no undo manager): the multi-filter mode held to
    // 0..2, its cutoff to 20..20000 Hz (1000 when not finite), its resonance to 0.5..12 (0.707
    // when not finite).
    void writeTone(juce::ValueTree& pad) const;
};
} // namespace ovra
