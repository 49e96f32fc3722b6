#pragma once

// The scales between a fader position (0..127, clamped first) and the pad values the fader
// modes drive, in both directions. Rounding is to the nearest integer with halves away from
// zero. The performance model writes with them and the performance section captions its faders
// with the same numbers.
namespace ovra::performance::faders
{
int clampPosition(int value) noexcept;
// Rounded to the nearest integer, halves away from zero; a value that is not finite gives 0.
int roundHalfAway(double value) noexcept;

// Semitones -16..+16: 0 at 64, -8 at 32, +1 from 66.
int pitchForPosition(int position) noexcept;
float volumeForPosition(int position) noexcept;
// -1..0 below the centre, 1/63..1 above it.
float panForPosition(int position) noexcept;
int positionForPitch(float semitones) noexcept;
int positionForVolume(float volume) noexcept;
int positionForPan(float pan) noexcept;

// Envelope steps 0..31.
int envelopeStepForPosition(int position) noexcept;
int positionForEnvelopeStep(int step) noexcept;

// The four-pole filter: cutoff 20..26041 Hz, resonance 1..20, envelope amount 1..100.
float cutoffForPosition(int position) noexcept;
float resonanceForPosition(int position) noexcept;
float envAmountForPosition(int position) noexcept;
int positionForCutoff(float hz) noexcept;
int positionForResonance(float resonance) noexcept;
int positionForEnvAmount(float amount) noexcept;

// The Chebyshev stage: preset 1..4 by quarter of the travel, its seed brightness, and the
// centre of a preset's zone.
int chebyshevPresetForPosition(int position) noexcept;
float chebyshevSeedBrightness(int preset) noexcept;
int positionForChebyshevPreset(int preset) noexcept;

// The multi filter: cutoff 20..20000 Hz, resonance 0.5..12 to one decimal, type 0..2.
float multiCutoffForPosition(int position) noexcept;
float multiResonanceForPosition(int position) noexcept;
int multiTypeForPosition(int position) noexcept;
int positionForMultiCutoff(float hz) noexcept;
int positionForMultiResonance(float resonance) noexcept;
int positionForMultiType(int type) noexcept;
} // namespace ovra::performance::faders
