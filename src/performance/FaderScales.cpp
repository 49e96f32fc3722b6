/*
 * Converts between fader positions 0..127 and parameter values, with a function for each
 * direction. Positions are clamped on the way in and on the way out, and non-finite values are
 * replaced before they are cast to int. Scales that round to whole steps map several positions to
 * one value, so going there and back can move a fader slightly. Cutoff and the multi filter's
 * resonance use exponential curves, the others linear ones or bands.
 */
#include "performance/FaderScales.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra::performance::faders
{
namespace
{
// Each span is the logarithm of highest over lowest value, so position 127 lands on the top of the
// range. A span and the limits used with it must change together.
constexpr double cutoffSpan = 7.1716948;         // ln(26041 / 20)
constexpr double multiCutoffSpan = 6.907755;     // ln(20000 / 20)
constexpr double multiResonanceSpan = 3.1780539; // ln 24
// Holds ln 2 as a positive number: subtracting it in an exponent halves the result, which puts the
// resonance scale's bottom at 0.5.
constexpr double lnHalf = 0.6931472;

double proportion(int position) noexcept
{
    return clampPosition(position) / 127.0;
}

float finiteOr(double value, float fallback) noexcept
{
    return std::isfinite(value) ? static_cast<float>(value) : fallback;
}
} // namespace

int clampPosition(int value) noexcept
{
    return std::clamp(value, 0, 127);
}

// 2.5 gives 3 and -2.5 gives -3. NaN and infinity give 0, and values too large for an int stop at
// its limits, since casting them would be undefined.
int roundHalfAway(double value) noexcept
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

// The halves are scaled apart because 64 steps lie below the centre and 63 above: 0 gives -16, 64
// gives 0 and 127 gives 16. Position 65 gives 0.25 and so still 0.
int pitchForPosition(int position) noexcept
{
    const int v = clampPosition(position);
    if (v <= 64)
        return roundHalfAway(-16.0 * (1.0 - v / 64.0));
    return roundHalfAway(16.0 * (v - 64) / 63.0);
}

float volumeForPosition(int position) noexcept
{
    return static_cast<float>(proportion(position));
}

float panForPosition(int position) noexcept
{
    const int v = clampPosition(position);
    if (v <= 64)
        return static_cast<float>(v / 64.0 - 1.0);
    return static_cast<float>((v - 64) / 63.0);
}

int positionForPitch(float semitones) noexcept
{
    const double c = std::isfinite(semitones) ? std::clamp(static_cast<double>(semitones), -16.0, 16.0) : 0.0;
    // Uses the same split as pitchForPosition: -8 gives 32, and 8 gives 64 + 32 = 96, which reads
    // back as 8.
    if (c <= 0.0)
        return clampPosition(roundHalfAway((c + 16.0) * 4.0));
    return clampPosition(64 + roundHalfAway(c / 16.0 * 63.0));
}

int positionForVolume(float volume) noexcept
{
    const double c = std::isfinite(volume) ? std::clamp(static_cast<double>(volume), 0.0, 1.0) : 0.0;
    return clampPosition(roundHalfAway(c * 127.0));
}

int positionForPan(float pan) noexcept
{
    const double c = std::isfinite(pan) ? std::clamp(static_cast<double>(pan), -1.0, 1.0) : 0.0;
    if (c <= 0.0)
        return clampPosition(roundHalfAway((c + 1.0) * 64.0));
    return clampPosition(64 + roundHalfAway(c * 63.0));
}

int envelopeStepForPosition(int position) noexcept
{
    // Position 64 gives 15.6 and so step 16; positionForEnvelopeStep puts that step at 66, which
    // again reads as 16.
    return std::clamp(roundHalfAway(proportion(position) * 31.0), 0, 31);
}

int positionForEnvelopeStep(int step) noexcept
{
    return clampPosition(roundHalfAway(std::clamp(step, 0, 31) / 31.0 * 127.0));
}

float cutoffForPosition(int position) noexcept
{
    // Equal fader steps multiply the frequency by equal factors, so position 64 gives about 742
    // Hz, far below the middle in hertz.
    const double hz = 20.0 * std::exp(cutoffSpan * proportion(position));
    return static_cast<float>(std::clamp(hz, 20.0, 26041.0));
}

float resonanceForPosition(int position) noexcept
{
    return static_cast<float>(roundHalfAway(proportion(position) * 19.0 + 1.0));
}

float envAmountForPosition(int position) noexcept
{
    return static_cast<float>(roundHalfAway(proportion(position) * 99.0 + 1.0));
}

int positionForCutoff(float hz) noexcept
{
    const double c = std::isfinite(hz) ? std::clamp(static_cast<double>(hz), 20.0, 26041.0) : 20.0;
    return clampPosition(roundHalfAway((std::log(c) - std::log(20.0)) / cutoffSpan * 127.0));
}

int positionForResonance(float resonance) noexcept
{
    const int r = roundHalfAway(resonance);
    // Values below 0.5 end here, and so do NaN and both infinities, which roundHalfAway turns into
    // 0. A value such as 0.6 passes, comes out negative below and is clamped to 0.
    if (r < 1)
        return 0;
    return clampPosition(
        roundHalfAway((std::min(static_cast<double>(resonance), 20.0) - 1.0) / 19.0 * 127.0));
}

int positionForEnvAmount(float amount) noexcept
{
    const int e = roundHalfAway(amount);
    if (e < 1)
        return 0;
    return clampPosition(roundHalfAway((std::min(static_cast<double>(amount), 100.0) - 1.0) / 99.0 * 127.0));
}

int chebyshevPresetForPosition(int position) noexcept
{
    // Integer division makes four bands of 32 positions: 31 gives preset 1, 32 gives 2 and 127
    // gives 4.
    return 1 + clampPosition(position) / 32;
}

float chebyshevSeedBrightness(int preset) noexcept
{
    const double seed = preset == 1 ? 1.6 : (preset == 2 ? 0.8 : 1.0);
    return finiteOr(std::clamp(seed, 0.5, 1.6), 1.0f);
}

// Returns a position near the middle of the preset's band, so chebyshevPresetForPosition reads the
// same preset back. Unknown presets are placed like preset 1.
int positionForChebyshevPreset(int preset) noexcept
{
    switch (preset)
    {
        case 2:
            return 48;
        case 3:
            return 79;
        case 4:
            return 111;
        default:
            return 16;
    }
}

float multiCutoffForPosition(int position) noexcept
{
    const double hz =
        static_cast<double>(roundHalfAway(20.0 * std::exp(multiCutoffSpan * proportion(position))));
    return std::isfinite(hz) ? static_cast<float>(std::clamp(hz, 20.0, 20000.0)) : 1000.0f;
}

float multiResonanceForPosition(int position) noexcept
{
    // Follows 0.5 * 24^p, rounded to tenths: position 0 gives 0.5, 64 gives 2.5 and 127 gives 12.
    const double q =
        roundHalfAway(10.0 * std::exp(multiResonanceSpan * proportion(position) - lnHalf)) / 10.0;
    return std::isfinite(q) ? static_cast<float>(std::clamp(q, 0.5, 12.0)) : 0.707f;
}

int multiTypeForPosition(int position) noexcept
{
    // Position 127 alone gives exactly 3.0, which min brings back to type 2. The bands are 0..42,
    // 43..84 and 85..127.
    return std::min(static_cast<int>(proportion(position) * 3.0), 2);
}

int positionForMultiCutoff(float hz) noexcept
{
    const double c = std::isfinite(hz) ? std::clamp(static_cast<double>(hz), 20.0, 20000.0) : 1000.0;
    // 1000 Hz gives 71.9 and so 72, which multiCutoffForPosition turns into 1004 Hz. The clamp
    // before the logarithm keeps its argument positive.
    return clampPosition(roundHalfAway((std::log(c) - std::log(20.0)) / multiCutoffSpan * 127.0));
}

int positionForMultiResonance(float resonance) noexcept
{
    const double c = std::isfinite(resonance) ? std::clamp(static_cast<double>(resonance), 0.5, 12.0) : 0.707;
    return clampPosition(roundHalfAway((std::log(c) + lnHalf) / multiResonanceSpan * 127.0));
}

int positionForMultiType(int type) noexcept
{
    // Adding 0.5 aims at the middle of each band: types 0, 1 and 2 give 21, 64 and 106.
    return clampPosition(roundHalfAway((std::clamp(type, 0, 2) + 0.5) / 3.0 * 127.0));
}
} // namespace ovra::performance::faders
