// What a block left behind, as one record to compare against another run's: the block's
// samples, channel after channel, then every meter tap's readings (taken, as the mixer desk
// takes them) and whether the meters heard sound.
#pragma once

#include "engine/AudioEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace ovra::test
{
// The engine's meter taps: the master, the pads and the outputs.
inline constexpr int recordedMeterTaps = 65;

inline void recordBlock(ovra::AudioEngine& engine, const juce::AudioBuffer<float>& audio, std::vector<float>& record)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        record.insert(record.end(), audio.getReadPointer(ch), audio.getReadPointer(ch) + audio.getNumSamples());
    for (int tap = 0; tap < recordedMeterTaps; ++tap)
        for (const bool pre : {true, false})
        {
            auto* meter = engine.meterTap(tap, pre);
            record.push_back(meter->leftPeak.exchange(0.0f));
            record.push_back(meter->rightPeak.exchange(0.0f));
            record.push_back(meter->monoPeak.exchange(0.0f));
            record.push_back(meter->clip.exchange(false) ? 1.0f : 0.0f);
        }
    record.push_back(engine.takeMeterSound() ? 1.0f : 0.0f);
}

// The index of the first value whose bytes differ between two records (the shorter one's length
// when one is the start of the other, their length when they are the same).
inline size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return i;
    return std::min(a.size(), b.size());
}
} // namespace ovra::test
