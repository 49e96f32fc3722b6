#pragma once

#include <cmath>
#include <cstdint>

namespace ovra
{
// Musical and sample time as every layer counts it. One resolution for the whole program:
// the recorder, note repeat and the sequencer all count 960 ticks per quarter note.
inline constexpr int ticksPerQuarter = 960;

// A position or length in ticks (ticksPerQuarter to the quarter note).
struct Ticks
{
    int64_t value = 0;
    friend constexpr bool operator==(Ticks, Ticks) = default;
    friend constexpr auto operator<=>(Ticks, Ticks) = default;
};

// A position or length in quarter notes (the transport's ppq).
struct Quarters
{
    double value = 0.0;
    friend constexpr bool operator==(Quarters, Quarters) = default;
    friend constexpr auto operator<=>(Quarters, Quarters) = default;
};

// A sample offset inside one block (0 .. block length - 1).
struct SampleOffset
{
    int32_t value = 0;
    friend constexpr bool operator==(SampleOffset, SampleOffset) = default;
    friend constexpr auto operator<=>(SampleOffset, SampleOffset) = default;
};

constexpr Quarters toQuarters(Ticks ticks, int resolution = ticksPerQuarter) noexcept
{
    return Quarters{resolution > 0 ? static_cast<double>(ticks.value) / resolution : 0.0};
}

// Rounded to the nearest tick.
inline Ticks toTicks(Quarters quarters, int resolution = ticksPerQuarter) noexcept
{
    return Ticks{std::llround(quarters.value * resolution)};
}
} // namespace ovra
