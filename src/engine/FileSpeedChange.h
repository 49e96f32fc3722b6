#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace ovra
{
// Speed factors offered for sampling from a file, like a record played faster or slower.
inline constexpr double kMinFileSamplingSpeed = 0.25;
inline constexpr double kMaxFileSamplingSpeed = 4.0;

// The factor clamped to 0.25..4.0 (1.0 for a value that is not a number).
double clampFileSamplingSpeed(double speed);

// Plays a decoded sound at a changed speed into the target rate: a factor above 1 is faster
// and higher. The sound is read at ratio (sourceRate x speed) / targetRate with a five-point
// Lagrange interpolator, over the input followed by four zeros so its tail comes out too;
// the result has max(1, ceil(length / ratio)) samples. When the effective rate is within 1 Hz
// of the target the sound is copied unchanged. Null for a rate of 0 or less or an empty sound.
std::unique_ptr<juce::AudioBuffer<float>> changeFileSpeed(const juce::AudioBuffer<float>& source,
                                                          double sourceRate, double speed, double targetRate);
} // namespace ovra
