#pragma once

namespace ovra
{
// The sample rates a sound may have to be read, conditioned, analysed or stretched. Outside
// this range a rate is damaged or hostile: at 1 Hz a few hundred frames become millions once
// brought to the engine rate, and at a billion hertz the sizes derived from it overflow.
inline constexpr double kMinUsableSampleRate = 1000.0;
inline constexpr double kMaxUsableSampleRate = 768000.0;

// False for NaN, infinities and anything outside the range above.
inline bool isUsableSampleRate(double rate) noexcept
{
    return rate >= kMinUsableSampleRate && rate <= kMaxUsableSampleRate;
}

// The nearest usable rate (the lowest for NaN), for code that must derive sizes from any rate.
inline double clampToUsableSampleRate(double rate) noexcept
{
    if (!(rate >= kMinUsableSampleRate))
        return kMinUsableSampleRate;
    return rate > kMaxUsableSampleRate ? kMaxUsableSampleRate : rate;
}
} // namespace ovra
