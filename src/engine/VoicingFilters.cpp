/*
 * Designs the two voicing filters of the output stage, a low shelf and a dip, and runs them in
 * place over sample blocks. Each design goes through assign, which also clears the state, and the
 * processing calls then carry that state from block to block. The bank's switches clear a block
 * only as it goes from off to on.
 */
#include "engine/VoicingFilters.h"

#include "engine/BiquadDesign.h"

namespace ovra
{
namespace
{
constexpr double defaultMachineRate = 26040.0;

double designRate(double sampleRate) noexcept
{
    // A NaN rate fails the comparison too, so it also gets the default.
    return sampleRate > 0.0 ? sampleRate : defaultMachineRate;
}

void assign(FilterPair& pair, const BiquadCoefficients& c) noexcept
{
    pair.left.c = c;
    pair.right.c = c;
    resetFilterPair(pair);
}

void runChannel(Biquad& filter, float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = filterVoicingSample(filter, samples[i]);
}
} // namespace

void designLowMidShelf(FilterPair& pair, double sampleRate) noexcept
{
    // The gain parameter is 10^(dB/40): 0.65 dB gives 10^0.01625 = 1.038126.
    constexpr float a = 1.038126f; // +0.65 dB
    constexpr float q = 0.58266f;
    assign(pair, biquad::lowShelf(1346.0, designRate(sampleRate), a, q));
}

void designPresenceDip(FilterPair& pair, double sampleRate) noexcept
{
    constexpr float a = 0.88104886f; // -2.2 dB
    constexpr float q = 2.3f;
    assign(pair, biquad::peak(10000.0, designRate(sampleRate), a, q));
}

void resetFilterPair(FilterPair& pair) noexcept
{
    pair.left.clearState();
    pair.right.clearState();
}

void processFilterPair(FilterPair& pair, float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    // A null channel is skipped and its filter keeps the state it had.
    if (left != nullptr)
        runChannel(pair.left, left, numSamples);
    if (right != nullptr)
        runChannel(pair.right, right, numSamples);
}

void processFilterPair(FilterPair& pair, juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = buffer.getNumChannels();
    if (channels < 1)
        return;
    const int n = std::min(numSamples, buffer.getNumSamples());
    processFilterPair(pair, buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr, n);
}

void VoicingFilterBank::design(double sampleRate) noexcept
{
    for (auto& pair : lowMid)
        designLowMidShelf(pair, sampleRate);
    for (auto& pair : presenceDip)
        designPresenceDip(pair, sampleRate);
}

void VoicingFilterBank::setLowMidEnabled(bool& storedSwitch, bool on) noexcept
{
    // The stored switch still holds the old value here, which is how the off-to-on edge is seen;
    // storing first would skip the clearing.
    if (on && !storedSwitch)
        for (auto& pair : lowMid)
            resetFilterPair(pair);
    storedSwitch = on;
}

void VoicingFilterBank::setPresenceDipEnabled(bool& storedSwitch, bool on) noexcept
{
    if (on && !storedSwitch)
        for (auto& pair : presenceDip)
            resetFilterPair(pair);
    storedSwitch = on;
}
} // namespace ovra
