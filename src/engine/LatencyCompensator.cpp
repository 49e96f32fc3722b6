/*
 * Works out how many samples each pad and group must wait so that all paths line up, and applies
 * those waits to audio block by block. computeDelays only stores the wanted amounts; delayPad and
 * delayGroup pass them to delayStep, while delayRow passes the caller's amount. delayStep compares
 * each request with the amount last applied to that line and silences the line when they differ.
 * prepare must run first, as it creates the line memory and the scratch buffer that delayStep
 * works in.
 */
#include "engine/LatencyCompensator.h"

#include <algorithm>

namespace ovra
{
void LatencyCompensator::prepare(int blockSize, double sampleRate)
{
    mSampleRate = sampleRate;
    mBlockSize = std::max(blockSize, 1);
    // setNotClear() makes clear() zero the fresh memory whatever the flag said before.
    mScratch.setSize(2, mBlockSize + maxDelay);
    mScratch.setNotClear();
    mScratch.clear();
    if (mLineStorage == nullptr)
    {
        mLineStorage.calloc(static_cast<size_t>(numLines) * lineSize);
        mLineHolding.fill(false);
    }
    // On a later prepare the memory is kept, so old signal must be removed here. Silent lines
    // together with applied amounts of 0 are the state delayStep starts from.
    for (int line = 0; line < numLines; ++line)
        clearLine(line);
    mPadDelays.fill(0);
    mGroupDelays.fill(0);
    mAppliedPadDelays.fill(0);
    mAppliedGroupDelays.fill(0);
    mAppliedInstrumentDelays.fill(0);
    mPadGroupMap.fill(0);
    mActive = false;
}

// Example: group 1 has pads with latencies 100 and 40 and a chain of 10, group 2 has one pad with
// 0 and a chain of 50. The group paths total 110 and 50, so the second pad waits 60 and group 2
// waits 60; the others wait 0.
void LatencyCompensator::computeDelays(const int* padLatencies, const int* groupLatencies,
                                       const int* padGroups, int padCount, int groupCount) noexcept
{
    padCount = std::clamp(padCount, 0, numPads);
    groupCount = std::clamp(groupCount, 0, numGroups);

    for (int pad = 0; pad < padCount; ++pad)
    {
        // A 0 leaves the stored group alone, so a pad falling silent does not by itself change the
        // delays of the others.
        const int g = padGroups[pad];
        if (g >= 1 && g <= groupCount)
            mPadGroupMap[static_cast<size_t>(pad)] = g;
    }

    std::array<int, numGroups> padMax{};
    std::array<bool, numGroups> used{};
    auto mappedGroup = [&](int pad)
    {
        // The stored group may come from a call with a larger groupCount, so it is checked again
        // before it indexes the arrays.
        const int g = mPadGroupMap[static_cast<size_t>(pad)];
        return (g >= 1 && g <= groupCount) ? g : 0;
    };

    for (int pad = 0; pad < padCount; ++pad)
        if (const int g = mappedGroup(pad); g != 0)
        {
            auto& m = padMax[static_cast<size_t>(g - 1)];
            m = std::max(m, padLatencies[pad]);
            used[static_cast<size_t>(g - 1)] = true;
        }

    std::array<int, numGroups> total{};
    int overall = 0;
    for (int g = 0; g < groupCount; ++g)
    {
        // A group that no pad maps to gets a total but does not raise the overall maximum, so its
        // chain cannot hold back the groups in use.
        total[static_cast<size_t>(g)] = groupLatencies[g] + padMax[static_cast<size_t>(g)];
        if (used[static_cast<size_t>(g)])
            overall = std::max(overall, total[static_cast<size_t>(g)]);
    }

    bool active = false;
    mPadDelays.fill(0);
    for (int pad = 0; pad < padCount; ++pad)
        if (const int g = mappedGroup(pad); g != 0)
        {
            const int d = std::clamp(padMax[static_cast<size_t>(g - 1)] - padLatencies[pad], 0, maxDelay);
            mPadDelays[static_cast<size_t>(pad)] = d;
            active = active || d > 0;
        }

    mGroupDelays.fill(0);
    for (int g = 0; g < groupCount; ++g)
        if (used[static_cast<size_t>(g)])
        {
            const int d = std::clamp(overall - total[static_cast<size_t>(g)], 0, maxDelay);
            mGroupDelays[static_cast<size_t>(g)] = d;
            active = active || d > 0;
        }

    mActive = active;
}

void LatencyCompensator::delayPad(int pad, juce::AudioBuffer<float>& buffer, int startSample,
                                  int numSamples) noexcept
{
    if (!validIndex(pad))
        return;
    const auto i = static_cast<size_t>(pad);
    // A pad without a delay, now or before, has nothing to change or to hold.
    if (mPadDelays[i] == 0 && mAppliedPadDelays[i] == 0)
        return;
    delayStep(pad, mAppliedPadDelays[i], mPadDelays[i], buffer, startSample, numSamples);
}

void LatencyCompensator::delayGroup(int group, juce::AudioBuffer<float>& buffer, int startSample,
                                    int numSamples) noexcept
{
    if (!validIndex(group - 1))
        return;
    const auto i = static_cast<size_t>(group - 1);
    if (mGroupDelays[i] == 0 && mAppliedGroupDelays[i] == 0)
        return;
    delayStep(firstGroupLine + group - 1, mAppliedGroupDelays[i], mGroupDelays[i], buffer, startSample,
              numSamples);
}

void LatencyCompensator::delayRow(int pad, int amount, juce::AudioBuffer<float>& buffer, int startSample,
                                  int numSamples) noexcept
{
    if (!validIndex(pad))
        return;
    const auto i = static_cast<size_t>(pad);
    delayStep(firstInstrumentLine + pad, mAppliedInstrumentDelays[i], amount, buffer, startSample,
              numSamples);
}

void LatencyCompensator::clearLine(int line) noexcept
{
    const auto i = static_cast<size_t>(line);
    if (!mLineHolding[i] || mLineStorage == nullptr)
        return;
    // The two channels of a line lie next to each other, so one clear of lineSize from channel 0
    // covers both.
    juce::FloatVectorOperations::clear(lineChannel(line, 0), static_cast<int>(lineSize));
    mLineHolding[i] = false;
}

void LatencyCompensator::delayStep(int line, int& applied, int requested, juce::AudioBuffer<float>& buffer,
                                   int startSample, int numSamples) noexcept
{
    const int amount = std::clamp(requested, 0, maxDelay);
    // This comes before the early returns below, so a change to 0 or an empty block still updates
    // the line.
    if (amount != applied)
    {
        // A changed delay starts from silence rather than from samples aligned for the
        // old amount. Only a line that may hold a signal is cleared.
        clearLine(line);
        applied = amount;
    }

    // The scratch holds the block size plus maxDelay, so at least one prepared block fits behind
    // the longest delay.
    const int room = mScratch.getNumSamples() - amount;
    if (numSamples <= 0 || requested <= 0 || room <= 0 || buffer.getNumChannels() < 1)
        return;
    if (mLineStorage == nullptr || startSample < 0 || startSample >= buffer.getNumSamples())
        return;

    const int m = std::min({numSamples, room, buffer.getNumSamples() - startSample});
    const int channels = std::min(buffer.getNumChannels(), 2);
    for (int ch = 0; ch < channels; ++ch)
    {
        float* scratch = mScratch.getWritePointer(ch);
        float* delayLine = lineChannel(line, ch);
        float* io = buffer.getWritePointer(ch, startSample);
        // Old line content goes first and the new input behind it. With amount 3 and m 5, the
        // output is the 3 old samples and the first 2 new ones, and the line keeps the last 3 new
        // ones. With m smaller than amount, the line just moves along by m. The input must reach
        // the scratch before io is overwritten.
        juce::FloatVectorOperations::copy(scratch, delayLine, amount);
        juce::FloatVectorOperations::copy(scratch + amount, io, m);
        juce::FloatVectorOperations::copy(io, scratch, m);
        juce::FloatVectorOperations::copy(delayLine, scratch + m, amount);
    }
    mLineHolding[static_cast<size_t>(line)] = true;
}
} // namespace ovra
