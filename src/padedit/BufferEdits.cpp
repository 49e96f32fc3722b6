/*
 * Changes sample buffers in place and moves a pad's faders and regions to match a reversed sound.
 * The buffer functions return early on a buffer marked clear, because taking a write pointer would
 * drop that mark. The mirror functions touch only pad data; reversing the audio is a separate call
 * to reverseBuffer.
 */
#include "padedit/BufferEdits.h"

#include "dsp/ImportConditioner.h"
#include "dsp/InputGainStage.h"
#include "dsp/RoundHalfAway.h"
#include "model/PadParameters.h"
#include "model/PadRegion.h"
#include "padedit/ChopNames.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra
{
float bufferPeak(const juce::AudioBuffer<float>& buffer)
{
    if (buffer.hasBeenCleared())
        return 0.0f;
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto range =
            juce::FloatVectorOperations::findMinAndMax(buffer.getReadPointer(ch), buffer.getNumSamples());
        // The lowest sample counts as much as the highest: a range of -0.8 to 0.3 gives 0.8.
        peak = std::max({peak, std::abs(range.getStart()), std::abs(range.getEnd())});
    }
    return peak;
}

void normalizeBufferToPeak(juce::AudioBuffer<float>& buffer)
{
    if (buffer.hasBeenCleared() || buffer.getNumSamples() == 0 || buffer.getNumChannels() == 0)
        return;
    const float peak = bufferPeak(buffer);
    if (!(peak > 0.0f))
        return;
    // One gain for all channels keeps their balance. A peak of 0.5 gives 1.9, and a peak of 1.9
    // gives 0.5, so loud buffers are turned down as well.
    const float gain = 0.95f / peak;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply(buffer.getWritePointer(ch), gain, buffer.getNumSamples());
}

void reverseBuffer(juce::AudioBuffer<float>& buffer, int numSamples)
{
    // A numSamples beyond the buffer is cut to its length; with a smaller one the samples after it
    // stay where they are.
    const int count = std::min(numSamples, buffer.getNumSamples());
    if (buffer.hasBeenCleared() || count <= 0)
        return;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer(ch);
        std::reverse(data, data + count);
    }
}

void applyInputGainStage(juce::AudioBuffer<float>& buffer, int gainDb, bool noMakeup,
                         const ConditioningSettings& switches, double rate)
{
    if (gainDb <= 0 || buffer.hasBeenCleared())
        return;
    auto stage = InputGainStage::freshForRate(rate > 0.0 ? rate : 44100.0);
    stage.slewLimit = static_cast<float>(1.3e7 / std::max(rate, 1.0));
    stage.mode = 1;
    stage.useUserGain = true;
    // Decibels to a linear factor: 20 dB gives 10, 6 dB about 2.
    stage.userGain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    stage.compensateLevel = !noMakeup;
    stage.saturation = switches.saturation;
    stage.slew = switches.slew;
    stage.noise = switches.preampNoise;
    stage.droop = switches.hfDroop;
    stage.phaseInversion = switches.phaseInversion;
    stage.process(buffer);
}

void mirrorPointFaders(PadParameters& pad, int numSamples)
{
    using F = PadMirrorField;
    if (numSamples <= 0)
        return;
    const auto& mirror = pad.mirror();
    const int coarseStart = mirror.getInt(F::coarseStartFader);
    const int fineStart = mirror.getInt(F::fineStartFader);
    const int coarseEnd = mirror.getInt(F::coarseEndFader);
    const int fineEnd = mirror.getInt(F::fineEndFader);
    // The full range mirrors onto itself, so returning here spares the points a needless rewrite.
    if (coarseStart == 0 && fineStart == 0 && coarseEnd == 127 && fineEnd == 127)
        return;

    // Out-of-range positions land on the nearer end after mirroring: -1 gives 127 and 200 gives 0.
    const auto mirrored = [](int v) { return v < 0 ? 127 : (v > 127 ? 0 : 127 - v); };
    // Start and end swap roles. All four old values were read above, before the first setter runs,
    // so no new value feeds into another.
    const int newCoarseStart = mirrored(coarseEnd);
    const int newFineStart = mirrored(fineEnd);
    const int newCoarseEnd = mirrored(coarseStart);
    const int newFineEnd = mirrored(fineStart);

    const PadParameters::ScopedMirrorBatch batch(pad);
    pad.setCoarseStartFader(newCoarseStart);
    pad.setFineStartFader(newFineStart);
    pad.setCoarseEndFader(newCoarseEnd);
    pad.setFineEndFader(newFineEnd);

    const double coarseStep = numSamples / 127.0;
    // The whole fine range spans 16 coarse steps. The start adds its fine part, while the end
    // subtracts what its fine fader lacks to 127. For 12700 samples and an old start of 10 and 0,
    // the new end is 117 and 127, which gives 117 * 100 - 0 = 11700, the mirror of sample 1000.
    const double fineStep = 16.0 * coarseStep / 127.0;
    const auto startSample = roundHalfAwayToInteger(newCoarseStart * coarseStep + newFineStart * fineStep);
    const auto endSample = roundHalfAwayToInteger(newCoarseEnd * coarseStep - (127 - newFineEnd) * fineStep);
    const auto fraction = [numSamples](long long sample)
    {
        // The sample is held to the last index but divided by the full length, so a result past
        // the end becomes (numSamples - 1) / numSamples.
        return static_cast<float>(std::clamp<long long>(sample, 0, numSamples - 1)) /
               static_cast<float>(numSamples);
    };
    pad.setStartPoint(fraction(startSample));
    pad.setEndPoint(fraction(endSample));
}

void mirrorRegions(PadParameters& pad)
{
    auto regions = pad.getRegions();
    if (regions.empty())
        return;
    // Reversed before the loop, so that index i already counts from the other end when a name by
    // place is given.
    std::reverse(regions.begin(), regions.end());
    for (size_t i = 0; i < regions.size(); ++i)
    {
        auto& region = regions[i];
        // Old end becomes new start: 0.25 to 0.5 turns into 0.5 to 0.75. Both are computed before
        // either is stored, since each needs the other's old value.
        const float start = std::clamp(1.0f - region.end, 0.0f, 1.0f);
        const float end = std::clamp(1.0f - region.start, 0.0f, 1.0f);
        region.start = start;
        region.end = end;
        if (isChopNameByPlace(region.label))
            region.label = chopNameAt(static_cast<int>(i));
    }
    // New starts come from old ends, so overlapping regions can be out of order after the plain
    // reversal. Equal starts keep their reversed order.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const PadRegion& a, const PadRegion& b) { return a.start < b.start; });
    pad.replaceRegions(regions);
}
} // namespace ovra
