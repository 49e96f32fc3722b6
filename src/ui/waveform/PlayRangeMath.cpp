/*
 * Converts sample positions to fractions and to coarse and fine fader pairs, and fractions back to
 * positions, without keeping any state. Values are clamped before they are narrowed to int, since
 * casting a double that does not fit is undefined.
 */
#include "ui/waveform/PlayRangeMath.h"

#include "padedit/FaderPositions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra::ui::waveform
{
namespace
{
// The fader arithmetic takes the length as a 32-bit integer; no sample the engine holds is
// longer.
int lengthAsInt(int64_t length)
{
    return static_cast<int>(std::clamp<int64_t>(length, 0, std::numeric_limits<int>::max()));
}

int faderStep(double value)
{
    return static_cast<int>(std::clamp<double>(value, 0.0, 127.0));
}
} // namespace

int64_t positionOfFraction(double fraction, int64_t length)
{
    if (!std::isfinite(fraction) || length < 1)
        return 0;
    const double scaled = static_cast<double>(length) * fraction;
    // llround() has no defined result beyond 64 bits, so a huge product goes straight to the
    // nearer end of the sample.
    if (!(scaled < 9.0e18) || !(scaled > -9.0e18))
        return scaled > 0.0 ? length - 1 : 0;
    return std::clamp<int64_t>(std::llround(scaled), 0, length - 1);
}

float fractionOfPosition(int64_t position, int64_t length)
{
    if (length <= 0)
        return 0.0f;
    return static_cast<float>(std::clamp(static_cast<double>(position) / static_cast<double>(length), 0.0, 1.0));
}

std::pair<int, int> startFadersOf(int64_t position, int64_t length)
{
    const int n = lengthAsInt(length);
    if (n < 1)
        return {0, 0};
    // With 12700 samples a coarse step is 100 and a fine step about 12.6: position 1050 gives
    // coarse 10, and the remaining 50 gives fine 4.
    const double coarseStep = static_cast<double>(n) / 127.0;
    const double fineStep = 16.0 * coarseStep / 127.0;
    const auto s = static_cast<double>(std::clamp<int64_t>(position, 0, n - 1));
    const int coarse = coarseStep > 0.0 ? faderStep(std::floor(s / coarseStep)) : 0;
    const int fine = fineStep > 0.0 ? faderStep(std::lround(std::max(s - coarse * coarseStep, 0.0) / fineStep)) : 0;
    return {coarse, fine};
}

std::pair<int, int> endFadersOf(int64_t position, int64_t length)
{
    const int n = lengthAsInt(length);
    if (n < 1)
        return {127, 127};
    return positionToCoarseFine(static_cast<int>(std::clamp<int64_t>(position, 0, n - 1)), n);
}

std::pair<int, int> loopFadersOf(int64_t loop, int64_t rangeStart, int64_t rangeEnd)
{
    if (!(rangeStart < loop) || rangeEnd - rangeStart <= 1)
        return {0, 0};
    // A loop at or past the range's end counts as its last sample.
    const auto u = static_cast<double>(std::min(rangeEnd - 1, loop) - rangeStart);
    const double step = static_cast<double>(rangeEnd - rangeStart) / 127.0;
    const int coarse = faderStep(std::floor(u / step));
    int fine = faderStep(std::lround(std::max(u - coarse * step, 0.0) / (16.0 * step / 127.0)));
    // 0/0 would read as no loop. In a range of 12700 samples, a loop 3 samples after the start
    // rounds to 0/0 and becomes 0/1.
    if (coarse == 0 && fine == 0)
        fine = 1;
    return {coarse, fine};
}

EndSetting endForLengthLimit(const std::function<int(int pad)>& allowance, int pad, int64_t length)
{
    if (!allowance || length <= 0)
        return {};
    const int64_t limit = allowance(pad);
    // A limit that reaches the sample's length cuts nothing off, so the defaults for the whole
    // sample stand.
    if (!(limit > 0 && limit < length))
        return {};
    const auto [coarse, fine] = endFadersOf(limit, length);
    return {static_cast<float>(static_cast<double>(limit) / static_cast<double>(length)), coarse, fine};
}
} // namespace ovra::ui::waveform
