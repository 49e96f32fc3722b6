#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra
{
// A marked range of a pad's sample (a chop or region of the waveform editor). Positions
// are fractions of the sample's length; a well-formed region has 0 <= start < end <= 1.
struct PadRegion
{
    float start = 0.0f;
    float end = 1.0f;
    int32_t colorIndex = 0;
    juce::String label;

    bool operator==(const PadRegion&) const = default;
};

// A cue slot (0..7) of the turntable's cue strip and its position in the sample; a
// position of -1 marks a cleared cue.
struct PadCuePoint
{
    int32_t index = -1;
    float position = -1.0f;

    bool operator==(const PadCuePoint&) const = default;
};

inline constexpr int maxPadRegions = 8;
inline constexpr int maxPadCuePoints = 8;
} // namespace ovra
