#pragma once

#include "model/PadNumbering.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace ovra
{
// Lines up pads and groups whose effect chains delay their sound: the pads of a group
// are delayed to match the group's slowest pad, and the groups to match the slowest
// group path (group chain plus its slowest pad). A third set of lines aligns each pad's
// own voices with its hosted instrument's output.
// The 96 lines (2 x 8192 samples each) share one block of memory allocated zeroed once,
// which the system gives as untouched zero pages; a line is cleared only after it has held
// a signal, so lines that are never used are never touched.
// prepare() allocates the first time (message thread, render stopped); everything else
// runs on the audio thread without allocating.
class LatencyCompensator
{
public:
    static constexpr int numPads = ovra::numPads;
    static constexpr int numGroups = ovra::numGroups;
    static constexpr int maxDelay = 8192;

    void prepare(int blockSize, double sampleRate);

    // padLatencies[pad], groupLatencies[group - 1] in samples; padGroups[pad] is the group
    // (1..32) the pad sounds in this block, or 0 when it is silent. A pad keeps the group
    // it last sounded in until the next prepare. Counts are limited to 0..32.
    void computeDelays(const int* padLatencies, const int* groupLatencies, const int* padGroups, int padCount,
                       int groupCount) noexcept;

    // Delay the first two channels of the buffer from startSample on; further channels
    // pass undelayed. Out-of-range pads (0..31) and groups (1..32) are ignored.
    void delayPad(int pad, juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;
    void delayGroup(int group, juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;
    // Delays by the caller's amount on the pad's instrument-alignment line.
    void delayRow(int pad, int amount, juce::AudioBuffer<float>& buffer, int startSample,
                  int numSamples) noexcept;

    int padDelay(int pad) const noexcept
    {
        return validIndex(pad) ? mPadDelays[static_cast<size_t>(pad)] : 0;
    }
    int groupDelay(int group) const noexcept
    {
        return validIndex(group - 1) ? mGroupDelays[static_cast<size_t>(group - 1)] : 0;
    }
    int padGroup(int pad) const noexcept
    {
        return validIndex(pad) ? mPadGroupMap[static_cast<size_t>(pad)] : 0;
    }
    bool isActive() const noexcept { return mActive; }
    double sampleRate() const noexcept { return mSampleRate; }
    int blockSize() const noexcept { return mBlockSize; }

private:
    static constexpr int numChannels = 2;
    // Lines in the shared block: the pads', then the groups', then the instrument rows'.
    static constexpr int firstGroupLine = numPads;
    static constexpr int firstInstrumentLine = numPads + numGroups;
    static constexpr int numLines = numPads + numGroups + numPads;
    static constexpr size_t lineSize = static_cast<size_t>(numChannels * maxDelay);

    static bool validIndex(int i) noexcept { return isValidPadNumber(i); }
    float* lineChannel(int line, int channel) noexcept
    {
        return mLineStorage.get() + static_cast<size_t>(line) * lineSize +
               static_cast<size_t>(channel * maxDelay);
    }
    void clearLine(int line) noexcept;
    void delayStep(int line, int& applied, int requested, juce::AudioBuffer<float>& buffer, int startSample,
                   int numSamples) noexcept;

    double mSampleRate = 44100.0;
    int mBlockSize = 1;
    std::array<int, numPads> mPadDelays{};
    std::array<int, numGroups> mGroupDelays{};
    std::array<int, numPads> mAppliedPadDelays{};
    std::array<int, numGroups> mAppliedGroupDelays{};
    std::array<int, numPads> mPadGroupMap{};
    bool mActive = false;
    juce::HeapBlock<float> mLineStorage;       // every line's memory, allocated zeroed once
    std::array<bool, numLines> mLineHolding{}; // the line may hold something other than silence
    std::array<int, numPads> mAppliedInstrumentDelays{};
    juce::AudioBuffer<float> mScratch;
};
} // namespace ovra
