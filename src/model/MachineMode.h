#pragma once

#include <array>
#include <cstdint>

namespace ovra
{
// The SP-1200 machine mode the engine holds: Off, or one of the two machines whose limits
// an open project follows. Original and Reissue differ only in sample memory; tempo and
// swing rules are the same for both.
enum class MachineMode : int32_t
{
    Off = 0,
    Original = 1,
    Reissue = 2,
};

constexpr bool isMachineModeOn(int mode) noexcept
{
    return mode == 1 || mode == 2;
}

// The tempo a mode allows, in BPM.
struct TempoRange
{
    double lowest = 30.0;
    double highest = 400.0;

    constexpr double clamp(double bpm) const noexcept
    {
        return bpm < lowest ? lowest : (bpm > highest ? highest : bpm);
    }
};

constexpr TempoRange freeTempoRange{30.0, 400.0};
constexpr TempoRange machineTempoRange{40.0, 240.0};

// The range of the given mode value (anything but 1 and 2 counts as Off).
constexpr TempoRange tempoRangeForMode(int mode) noexcept
{
    return isMachineModeOn(mode) ? machineTempoRange : freeTempoRange;
}

// The swing percentages the machine offers, in order.
constexpr std::array<int, 6> machineSwingValues{50, 54, 58, 63, 67, 71};

// The index of the machine swing value nearest to a whole percentage; a tie keeps the
// lower value.
int nearestMachineSwingIndex(int64_t percent) noexcept;

// A stored swing brought onto the machine's values: rounded to a whole percentage with
// halves to even, then the nearest machine value (ties to the lower). NaN gives 50.
double snapSwingToMachine(double percent) noexcept;
} // namespace ovra
