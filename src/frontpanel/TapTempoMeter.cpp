/*
 * Averages recent tap intervals kept in a ring of four, where a fifth overwrites the oldest. Taps
 * at 0, 500 and 1000 ms give 120 BPM.
 */
#include "frontpanel/TapTempoMeter.h"

namespace ovra::frontpanel
{
void TapTempoMeter::reset() noexcept
{
    mCount = 0;
    mNext = 0;
    mLastMs = 0.0;
    mHasLast = false;
}

std::optional<double> TapTempoMeter::tap(double nowMs) noexcept
{
    if (!mHasLast || nowMs - mLastMs > seriesGapMs)
    {
        mCount = 0;
        mNext = 0;
        mLastMs = nowMs;
        mHasLast = true;
        return std::nullopt;
    }
    mIntervals[static_cast<size_t>(mNext)] = nowMs - mLastMs;
    mLastMs = nowMs;
    mNext = (mNext + 1) % 4;
    if (mCount < 4)
        ++mCount;
    double sum = 0.0;
    for (int i = 0; i < mCount; ++i)
        sum += mIntervals[static_cast<size_t>(i)];
    const double mean = sum / mCount;
    // Taps at the same time give a mean of 0, which must not become a divisor.
    if (!(mean > 0.0))
        return std::nullopt;
    return 60000.0 / mean;
}
} // namespace ovra::frontpanel
