#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra
{
// How a pad plays the channels of its sample. The numbers are what the audio thread reads;
// the tree stores the texts.
enum class PadAudioMode : int32_t
{
    stereo = 0,
    monoSum = 1,
    monoL = 2,
    monoR = 3
};

// Text to number and back for the three play-mode properties of a pad. Unknown texts
// (and texts that differ only in letter case) give the first mode.
int32_t audioModeFromText(const juce::String& text) noexcept;
juce::String audioModeToText(int32_t mode);

// 1 gated playback ("gate"), 0 one-shot ("oneShot").
int32_t triggerModeFromText(const juce::String& text) noexcept;
juce::String triggerModeToText(int32_t mode);

// 1 clean pitching ("clean"), 0 machine-style pitching ("sp1200").
int32_t pitchModeFromText(const juce::String& text) noexcept;
juce::String pitchModeToText(int32_t mode);
} // namespace ovra
