#pragma once

#include "engine/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>

namespace ovra
{
// A stereo pair of output-stage filters: both channels share the design, each keeps its
// own state.
struct FilterPair
{
    Biquad left;
    Biquad right;
};

// Designs (message thread, at prepare). A rate of 0 or less designs for 26040 Hz.
// Each also clears the pair's state.
// Low shelf at 1346 Hz, +0.65 dB, Q 0.58266: the low-mid voicing.
void designLowMidShelf(FilterPair& pair, double sampleRate) noexcept;
// Peak at 10 kHz (limited to 0.49 of the rate), -2.2 dB, Q 2.3: the presence dip.
void designPresenceDip(FilterPair& pair, double sampleRate) noexcept;
// Zeroes both channels' states and keeps the design.
void resetFilterPair(FilterPair& pair) noexcept;

// Audio thread: filters the first numSamples of up to two channels in place. A sample
// that is not finite, going in or coming out, clears that channel's state and becomes 0,
// so one bad sample cannot latch the output into silence or noise. right may be null.
void processFilterPair(FilterPair& pair, float* left, float* right, int numSamples) noexcept;
void processFilterPair(FilterPair& pair, juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

// One sample of one channel through one filter, exactly as processFilterPair takes it.
inline float filterVoicingSample(Biquad& filter, float x) noexcept
{
    if (!std::isfinite(x))
    {
        filter.clearState();
        return 0.0f;
    }
    const float y = filter.processSample(x);
    if (!std::isfinite(y))
    {
        filter.clearState();
        return 0.0f;
    }
    return y;
}

// The output stage's two voicing filter blocks: pair 0 serves the main output pair,
// pairs 1..31 the extra output pairs. Every filter starts as the identity.
struct VoicingFilterBank
{
    static constexpr int numPairs = 32;

    std::array<FilterPair, numPairs> lowMid{};
    std::array<FilterPair, numPairs> presenceDip{};

    // Designs every pair of both blocks for the rate (0 or less: 26040 Hz).
    void design(double sampleRate) noexcept;

    // Voicing switches. Turning a block on while it is off first clears all its pairs,
    // while the render still skips it; switching off, or on while on, touches nothing.
    // The switch lives in the caller's settings record and is stored last.
    void setLowMidEnabled(bool& storedSwitch, bool on) noexcept;
    void setPresenceDipEnabled(bool& storedSwitch, bool on) noexcept;
};
} // namespace ovra
