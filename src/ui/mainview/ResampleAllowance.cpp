/*
 * Scales a frame allowance counted at 26040 samples a second to another playback rate in double
 * arithmetic, rounding down to whole frames; both functions read a negative allowance or the
 * largest int as no limit.
 */
#include "ui/mainview/ResampleAllowance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra::ui::mainview
{
int resampleFramesAtRate(int allowance, double rate)
{
    constexpr double machineRate = 26040.0;
    if (allowance < 0 || allowance == std::numeric_limits<int>::max())
        return -1;
    if (allowance == 0)
        return 0;
    const double r = rate > 0.0 && std::isfinite(rate) ? rate : machineRate;
    if (std::abs(r - machineRate) < 0.5)
        return allowance;
    // Rate 13020 with allowance 1001 gives floor(500.5) = 500; int arithmetic could overflow in
    // the product.
    const double frames = std::floor(r * static_cast<double>(allowance) / machineRate);
    return frames >= static_cast<double>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(frames);
}

int padFramesAllowance(int allowance, float cleanPitch, double machineRate)
{
    constexpr double baseRate = 26040.0;
    if (allowance < 0 || allowance == std::numeric_limits<int>::max())
        return -1;
    double ratio = 1.0;
    // A pitch of 12 gives ratio 2, so at 26040 an allowance of 1000 becomes 2000 frames.
    if (std::isfinite(cleanPitch) && cleanPitch != 0.0f)
        ratio = std::pow(2.0, std::clamp(static_cast<double>(cleanPitch), -120.0, 120.0) / 12.0);
    const double rate = machineRate > 0.0 && std::isfinite(machineRate) ? machineRate : baseRate;
    if (allowance == 0)
        return 0;
    const double e = (ratio > 0.0 ? ratio : 1.0) * rate;
    if (!(e > 0.0) || std::abs(e - baseRate) <= 0.5)
        return allowance;
    const double frames = std::floor(e * static_cast<double>(allowance) / baseRate);
    // Capped one below the largest int, because callers of this convention read that value as no
    // limit.
    return frames >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() - 1
                                                                           : static_cast<int>(frames);
}
} // namespace ovra::ui::mainview
