/*
 * Empties a level tap into a Reading and filters out unusable values on the way.
 */
#include "engine/MeterTap.h"

#include <cmath>

namespace ovra
{
float MeterTap::usableLevel(float level) noexcept
{
    return (std::isfinite(level) && level >= 0.0f && level < 1.0e6f) ? level : 0.0f;
}

MeterTap::Reading MeterTap::take(PeakMeter& tap) noexcept
{
    Reading reading;
    // Each exchange is atomic alone, not together, so a render running alongside may raise a level
    // between them.
    reading.left = usableLevel(tap.leftPeak.exchange(0.0f, std::memory_order_relaxed));
    reading.right = usableLevel(tap.rightPeak.exchange(0.0f, std::memory_order_relaxed));
    reading.sum = usableLevel(tap.monoPeak.exchange(0.0f, std::memory_order_relaxed));
    reading.clip = tap.clip.load(std::memory_order_relaxed);
    return reading;
}
} // namespace ovra
