#pragma once

#include <array>

namespace ovra::ui
{
// How a strip fader's travel maps to gain: ten marked positions p0..p9 (fractions of the travel,
// 0 at the bottom) at -inf, -40, -30, -20, -15, -10, -5, 0, +5 and +10 dB, with gain 0 at or
// below the off position, a linear ramp up to the -40 dB mark and dB interpolated between the
// other marks. Each strip artwork draws its own marks, so each has its own scale.
struct MixerFaderScale
{
    static constexpr int markCount = 10;
    static constexpr float minusInfinityDb = -1.0e9f;
    static constexpr std::array<float, markCount> markDb{minusInfinityDb, -40.0f, -30.0f, -20.0f, -15.0f,
                                                         -10.0f,          -5.0f,  0.0f,   5.0f,   10.0f};

    std::array<float, markCount> positions{};
    float offPosition = 0.0f;

    // The scales of the three artworks: the pad strip's, the group strip's (which the light
    // master strip shares) and the dark master strip's.
    static const MixerFaderScale& pad();
    static const MixerFaderScale& groupAndLightMaster();
    static const MixerFaderScale& darkMaster();

    // Linear gain at a position (clamped to 0..1).
    float positionToGain(float position) const;
    // The position that shows a linear gain; 1 above +10 dB, 0 for no gain.
    float gainToPosition(float gain) const;
};
} // namespace ovra::ui
