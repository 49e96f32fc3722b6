#include "ui/mainview/ResampleAllowance.h"

#include <cmath>
#include <limits>

namespace ovra::mainview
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
    const double frames = std::floor(r * static_cast<double>(allowance) / machineRate);
    return frames >= static_cast<double>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(frames);
}
} // namespace ovra::mainview
