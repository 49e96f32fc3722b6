#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// The two measures of a pad's effect tail, the span after span rendering of its chain once
// its voices have ended: how loud the chain's output still is, and the fade-out of the last
// span when the tail's time runs out while it still sounds. Audio thread; no allocation.
struct EffectTail
{
    // Root mean square of channel 0 plus that of channel 1 over the first n samples (squares
    // summed in double precision); a missing channel counts 0, and a buffer flagged clear or
    // n below 1 gives 0.
    static double loudness(const juce::AudioBuffer<float>& bus, int n) noexcept;

    // Multiplies the last m = min(fadeLength, n) samples of each channel by 1, 1 - 1/m,
    // 1 - 2/m, ..., 1/m.
    static void fadeOut(float* const* channels, int numChannels, int n, int fadeLength) noexcept;
};
} // namespace ovra
