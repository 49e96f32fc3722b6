#pragma once

#include "engine/Biquad.h"

namespace ovra::biquad
{
// The audio-EQ cookbook's second-order designs, computed in single precision so that a
// design gives the same coefficients on every machine. The centre or corner frequency is
// first limited to 0.49 of the rate and then to at least 2 Hz.
//   a: the cookbook's A (the square root of the linear gain for shelves and peaks)
//   q: quality; for the shelves the term 2 sqrt(A) alpha is sin(w) sqrt(A) / q
BiquadCoefficients lowShelf(double frequency, double sampleRate, float a, float q) noexcept;
BiquadCoefficients highShelf(double frequency, double sampleRate, float a, float q) noexcept;
BiquadCoefficients peak(double frequency, double sampleRate, float a, float q) noexcept;

// Shelf quality for a shelf slope of 1.
inline constexpr float shelfSlopeOneQ = 0.70710677f;

// The cookbook's A for a gain in dB: sqrt(max(10^(dB / 20), 1e-15)), with gains of
// -100 dB or less taken as silence (and then limited to the same floor).
float amplitudeForGainDb(float gainDb) noexcept;

// The frequency limit shared by every design.
double limitFrequency(double frequency, double sampleRate) noexcept;
} // namespace ovra::biquad
