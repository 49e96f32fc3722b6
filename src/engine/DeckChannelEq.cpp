/*
 * Turns knob positions into shelf and peak filters and runs a stereo block through them. A knob
 * call only moves a ramp; process advances the ramps, converts their values to decibels, redesigns
 * the bands whose gain has moved and then filters. Left and right share coefficients but keep
 * their own filter state. reset has to come first, because it sets the rate the designs use and
 * the length of the ramps.
 */
#include "engine/DeckChannelEq.h"

#include "engine/BiquadDesign.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr double deckBandFrequencies[DeckChannelEq::numBands] = {4000.0, 1000.0, 120.0};
constexpr float deckMidQ = 0.9f;
constexpr float deckDesignTolerance = 0.0001f;
} // namespace

float DeckChannelEq::knobToGainDb(float knob) noexcept
{
    // The two halves have different slopes that meet at 0 dB: 0.75 gives +3 dB, while 0.25 gives
    // -12 dB.
    return knob >= 0.5f ? (knob - 0.5f) * 2.0f * 6.0f : (knob - 0.5f) * 2.0f * 24.0f;
}

void DeckChannelEq::reset(double sampleRate) noexcept
{
    mSampleRate = sampleRate;
    for (int band = 0; band < numBands; ++band)
    {
        // Needs mSampleRate already stored, as the design reads it.
        designBand(band, 0.0f);
        mLeft[static_cast<size_t>(band)].clearState();
        mRight[static_cast<size_t>(band)].clearState();
        auto& ramp = mKnobs[static_cast<size_t>(band)];
        // Whole samples, rounded down: 44100 Hz gives 1102.
        ramp.length = static_cast<int32_t>(std::floor(0.025 * sampleRate));
        ramp.snap(0.5f);
    }
}

void DeckChannelEq::setKnob(int band, float knob) noexcept
{
    // The cast turns a negative band into a huge number, so one comparison rejects both ends of
    // the range.
    if (static_cast<unsigned>(band) < numBands)
        mKnobs[static_cast<size_t>(band)].setTarget(knob);
}

void DeckChannelEq::snapKnob(int band, float knob) noexcept
{
    if (static_cast<unsigned>(band) < numBands)
        mKnobs[static_cast<size_t>(band)].snap(knob);
}

void DeckChannelEq::designBand(int band, float gainDb) noexcept
{
    const double rate = mSampleRate > 0.0 ? mSampleRate : 44100.0;
    const float a = biquad::amplitudeForGainDb(gainDb);
    const double f0 = deckBandFrequencies[band];
    BiquadCoefficients c;
    if (band == high)
        c = biquad::highShelf(f0, rate, a, biquad::shelfSlopeOneQ);
    else if (band == low)
        c = biquad::lowShelf(f0, rate, a, biquad::shelfSlopeOneQ);
    else
        c = biquad::peak(f0, rate, a, deckMidQ);
    mLeft[static_cast<size_t>(band)].c = c;
    mRight[static_cast<size_t>(band)].c = c;
    mDesignedGainDb[static_cast<size_t>(band)] = gainDb;
}

void DeckChannelEq::process(juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = buffer.getNumChannels();
    const int n = std::min(numSamples, buffer.getNumSamples());
    process(channels > 0 ? buffer.getWritePointer(0) : nullptr,
            channels > 1 ? buffer.getWritePointer(1) : nullptr, n);
}

void DeckChannelEq::process(float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    for (int band = 0; band < numBands; ++band)
    {
        // The ramp moves once per call by the whole length, so the gain is constant within a
        // block. The comparison is with the last designed gain, not the last block's, so a slow
        // drift still adds up to a redesign.
        const float g = knobToGainDb(mKnobs[static_cast<size_t>(band)].advance(numSamples));
        if (std::fabs(g - mDesignedGainDb[static_cast<size_t>(band)]) > deckDesignTolerance)
            designBand(band, g);
    }
    // Band after band over the block equals sample after sample through the three bands.
    for (int band = 0; band < numBands; ++band)
    {
        if (left != nullptr)
            mLeft[static_cast<size_t>(band)].process(left, numSamples);
        if (right != nullptr)
            mRight[static_cast<size_t>(band)].process(right, numSamples);
    }
}
} // namespace ovra
