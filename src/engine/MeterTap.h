#pragma once

#include "engine/PeakMeter.h"
#include "model/PadNumbering.h"

namespace ovra
{
// The mixer's level taps as the engine keeps them: two sets (before and after the faders) of 65
// taps each, in the order pads 0..31, groups 1..32, master. A tap is a PeakMeter that the render
// raises (the highest levels since the last reading, and a clip flag at 1.0 or more); a reader
// takes the levels, which restarts them, and leaves the clip flag set until it clears it.
struct MeterTap
{
    static constexpr int masterTap = numPads + numGroups;
    static constexpr int tapsPerSet = masterTap + 1;
    static constexpr int padTap(int pad) noexcept { return pad; }
    static constexpr int groupTap(int group) noexcept { return numPads + group - firstGroup; }

    // One reading: the levels since the previous reading (linear) and the clip flag.
    struct Reading
    {
        float sum = 0.0f; // both channels together
        bool clip = false;
        float left = 0.0f;
        float right = 0.0f;
    };

    // Takes the three levels, each with an atomic exchange against 0, and reads the clip flag
    // without clearing it. A taken level that is negative, not a number or not below 1e6 reads
    // as 0. Lock-free; any thread.
    static Reading take(PeakMeter& tap) noexcept;

    // The level as a reading shows it: 0 for a negative, NaN or absurd (>= 1e6) value.
    static float usableLevel(float level) noexcept;
};
} // namespace ovra
