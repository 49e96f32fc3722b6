#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace ovra
{

// Anti-aliased conversion to the machine rate: when reducing the rate each channel first passes
// the steep elliptic low-pass at 0.492 of the target rate, then a windowed-sinc interpolator
// whose latency is cut off, so the result lines up with the input. Returns nullptr for a rate of
// 0 or less (or when memory for the work buffers cannot be had), a copy when the rates are
// within 0.1 Hz. The result has ceil(n x to / from) samples. Keeps no state; any thread.
std::unique_ptr<juce::AudioBuffer<float>> downsampleToMachineRate(const juce::AudioBuffer<float>& buffer,
                                                                  double fromRate, double toRate);

// Plain 5-point Lagrange rate conversion with no low-pass and no latency compensation.
// nullptr for a rate of 0 or less, a copy when the rates are within 0.1 Hz.
std::unique_ptr<juce::AudioBuffer<float>> resampleBuffer(const juce::AudioBuffer<float>& buffer,
                                                         double fromRate, double toRate);

} // namespace ovra
