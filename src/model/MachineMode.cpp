/*
 * Brings any swing percentage onto one of the six machine values by rounding it to an integer and
 * then searching the table for the smallest distance.
 */
#include "model/MachineMode.h"

#include <cmath>
#include <limits>

namespace ovra
{
int nearestMachineSwingIndex(int64_t percent) noexcept
{
    int best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int i = 0; i < static_cast<int>(machineSwingValues.size()); ++i)
    {
        const int64_t value = machineSwingValues[static_cast<size_t>(i)];
        // The percentage may be anywhere in 64 bits; the distance saturates.
        const int64_t distance = percent >= value ? (percent - value) : (value - percent);
        // Strictly less, so a tie keeps the earlier entry: 52 is 2 away from both 50 and 54 and
        // gives 50.
        if (distance >= 0 && distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

double snapSwingToMachine(double percent) noexcept
{
    // Tested first because fmin and fmax drop a NaN operand, which would turn it into 1000000 and
    // so 71.
    if (std::isnan(percent))
        return machineSwingValues[0];
    // Bounds the value before the cast, as converting an infinity or a huge double to int64_t is
    // undefined.
    const double clamped = std::fmax(-1.0e6, std::fmin(1.0e6, percent));
    const auto rounded = static_cast<int64_t>(std::nearbyint(clamped)); // halves to even
    return machineSwingValues[static_cast<size_t>(nearestMachineSwingIndex(rounded))];
}
} // namespace ovra
