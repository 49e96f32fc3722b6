/*
 * Converts between fader travel and linear gain through a table of marked positions, one table per
 * strip artwork. Both directions treat silence first, then the linear ramp below the second mark,
 * then search upward for the segment holding the value. That search relies on the marks ascending.
 * A position has to be read with the scale that produced it: the group scale's 0 dB position,
 * 0.768293, reads as about +0.48 dB on the pad scale.
 */
#include "ui/mixer/MixerFaderScale.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
float decibelsToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// The part t of the way from a to b, held at a's end for no span or t <= 0 and at b's for t >= 1.
float interpolate(float a, float b, float t, bool spanPositive)
{
    if (!spanPositive || t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    return a + t * (b - a);
}
} // namespace

const MixerFaderScale& MixerFaderScale::pad()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const MixerFaderScale scale{
        {0.0f, 0.108108f, 0.206259f, 0.308677f, 0.418208f, 0.527738f, 0.640114f, 0.756757f, 0.876245f, 1.0f},
        0.0113798f};
    return scale;
}

const MixerFaderScale& MixerFaderScale::groupAndLightMaster()
{
    static const MixerFaderScale scale{
        {0.0f, 0.107498f, 0.214544f, 0.328139f, 0.436089f, 0.54449f, 0.656504f, 0.768293f, 0.880759f, 1.0f},
        0.0090334f};
    return scale;
}

const MixerFaderScale& MixerFaderScale::darkMaster()
{
    static const MixerFaderScale scale{
        {0.0f, 0.107565f, 0.212229f, 0.324704f, 0.434501f, 0.548538f, 0.660121f, 0.771033f, 0.883731f, 1.0f},
        0.0089266f};
    return scale;
}

float MixerFaderScale::positionToGain(float position) const
{
    const float pos = std::clamp(position, 0.0f, 1.0f);
    if (pos <= offPosition)
        return 0.0f;
    // The ramp works in gain because the bottom mark's -1.0e9 dB can't be interpolated usefully.
    // Halfway up it the gain is 0.005.
    if (pos <= positions[1])
        return pos / positions[1] * decibelsToGain(markDb[1]);
    for (int k = 2; k < markCount; ++k)
    {
        const auto low = positions[static_cast<size_t>(k - 1)];
        const auto high = positions[static_cast<size_t>(k)];
        // The first mark not below pos closes its segment; on the pad scale 0.816501 lies midway
        // between 0 and +5 dB, giving 2.5 dB.
        if (pos > high)
            continue;
        const auto span = high - low;
        const auto t = span > 0.0f ? (pos - low) / span : 0.0f;
        return decibelsToGain(
            interpolate(markDb[static_cast<size_t>(k - 1)], markDb[static_cast<size_t>(k)], t, span > 0.0f));
    }
    return decibelsToGain(markDb[markCount - 1]);
}

float MixerFaderScale::gainToPosition(float gain) const
{
    // Not a number shows as no gain.
    if (!(gain > 0.0f))
        return 0.0f;
    const auto rampTop = decibelsToGain(markDb[1]);
    if (gain <= rampTop)
        return std::clamp(gain / rampTop * positions[1], 0.0f, 1.0f);
    const auto db = 20.0f * std::log10(gain);
    if (db >= markDb[markCount - 1])
        return 1.0f;
    // Starts at the -40 dB mark, since the ramp took lower gains. A gain of 0.5 is about -6.02 dB,
    // which the pad scale puts near 0.617.
    for (int m = 1; m < markCount - 1; ++m)
    {
        const auto low = markDb[static_cast<size_t>(m)];
        const auto high = markDb[static_cast<size_t>(m + 1)];
        if (db > high)
            continue;
        const auto span = high - low;
        const auto t = span > 0.0f ? (db - low) / span : 0.0f;
        return interpolate(positions[static_cast<size_t>(m)], positions[static_cast<size_t>(m + 1)], t,
                           span > 0.0f);
    }
    return 1.0f;
}
} // namespace ovra::ui
