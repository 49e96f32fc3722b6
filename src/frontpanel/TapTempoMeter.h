#pragma once

#include <array>
#include <optional>

namespace ovra::frontpanel
{
// The tempo taps of the front panel: a series starts with a tap more than 2 s after the
// previous one (or the first tap) and changes nothing; every later tap of the series gives
// 60000 / the mean of its last four intervals at most. The caller passes a monotonic time in
// milliseconds (a real clock in the program, a made-up one in tests).
class TapTempoMeter
{
public:
    static constexpr double seriesGapMs = 2000.0;

    void reset() noexcept;
    // The tempo in BPM the tap gives (not limited to any range), or none.
    std::optional<double> tap(double nowMs) noexcept;

    int intervalCount() const noexcept { return mCount; }

private:
    std::array<double, 4> mIntervals{};
    int mCount = 0;
    int mNext = 0;
    double mLastMs = 0.0;
    bool mHasLast = false;
};
} // namespace ovra::frontpanel
