#pragma once

#include <cmath>

namespace ovra
{
// The two inputs and two outputs a second-order section in direct form I remembers, for the
// sections that guard their history (SectionPairLanes is the same for two channels side by
// side).
struct SectionHistory
{
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    // Moves the history on by one sample with input x and output y, and returns y. An output
    // that is not finite clears the history and gives 0.
    float advance(float x, float y) noexcept
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        if (!std::isfinite(y))
        {
            x1 = x2 = y1 = y2 = 0.0f;
            y = 0.0f;
        }
        return y;
    }
};
} // namespace ovra
