#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
class PadParameters;
struct ConditioningSettings;

// The sample arithmetic behind the derived-sample edits. A buffer marked clear stays as it is.

// The largest absolute sample over every channel; 0 for a buffer marked clear.
float bufferPeak(const juce::AudioBuffer<float>& buffer);

// Scales every channel so that the peak becomes 0.95; nothing for a peak of 0 or less, a
// buffer marked clear or an empty one.
void normalizeBufferToPeak(juce::AudioBuffer<float>& buffer);

// Reverses the first numSamples samples of every channel.
void reverseBuffer(juce::AudioBuffer<float>& buffer, int numSamples);

// The machine's input amplifier with a user gain in dB (nothing for 0 or less), its level
// make-up on unless noMakeup, and the five input-stage switches of the conditioning settings.
// The same input always gives the same output.
void applyInputGainStage(juce::AudioBuffer<float>& buffer, int gainDb, bool noMakeup,
                         const ConditioningSettings& switches, double rate);

// Moves the start and end faders (and the points they give) to where they mark the same
// stretch of a reversed sound of numSamples samples. Faders at their defaults are left alone.
void mirrorPointFaders(PadParameters& pad, int numSamples);

// Moves the pad's chops to where their audio stands in the reversed sound, leftmost first; a
// chop named by its place ("Chop 3") takes the name of its new place, another keeps its own.
void mirrorRegions(PadParameters& pad);
} // namespace ovra
