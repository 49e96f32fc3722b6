#pragma once

#include "engine/Biquad.h"
#include "engine/BlockRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace ovra
{
// The three-band equaliser of one turntable mixer channel: high shelf (4 kHz), mid peak
// (1 kHz) and low shelf (120 Hz), each driven by a knob 0..1 (0.5 = flat, 1 = +6 dB,
// 0 = -24 dB) through a block ramp. All three bands always run, even when flat.
// reset() runs at prepare; process() on the audio thread without allocating.
class DeckChannelEq
{
public:
    enum Band
    {
        high = 0,
        mid = 1,
        low = 2,
        numBands = 3,
    };

    // Stores the rate, designs all bands flat, sets the knob ramps to 25 ms at 0.5.
    void reset(double sampleRate) noexcept;

    // Knob targets, as the render's mixer sets them.
    void setKnob(int band, float knob) noexcept;
    void snapKnob(int band, float knob) noexcept;
    BlockRamp& knobRamp(int band) noexcept { return mKnobs[static_cast<size_t>(band)]; }
    const BlockRamp& knobRamp(int band) const noexcept { return mKnobs[static_cast<size_t>(band)]; }

    void process(juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void process(float* left, float* right, int numSamples) noexcept;

    // Knob position to band gain in dB.
    static float knobToGainDb(float knob) noexcept;

    float designedGainDb(int band) const noexcept { return mDesignedGainDb[static_cast<size_t>(band)]; }
    double sampleRate() const noexcept { return mSampleRate; }

private:
    void designBand(int band, float gainDb) noexcept;

    double mSampleRate = 44100.0;
    std::array<BlockRamp, numBands> mKnobs{};
    std::array<float, numBands> mDesignedGainDb{};
    std::array<Biquad, numBands> mLeft{};
    std::array<Biquad, numBands> mRight{};
};
} // namespace ovra
