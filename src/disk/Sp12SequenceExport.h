#pragma once

#include "disk/SequenceRegion.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <optional>
#include <vector>

// The project's segments, songs and mixes in the machine's coarser form: 24 clicks per quarter
// note, six swing amounts, one tuning per sound with -8..7 semitones per event, sixteen levels.
// Every loss is counted into one report line per counter.
namespace ovra::disk
{
struct PadTuning
{
    int semitones = 0;
    bool decayMode = false;
    int decayTime = 31;
    bool centsRounded = false;
    bool decayDropped = false;
};

// Per hardware slot.
struct SlotPitchInfo
{
    std::array<int, 32> padSemitones{};
    std::array<int, 32> tuneLock{};
    std::array<bool, 32> decayMode{};
    std::array<bool, 32> present{};
};

PadTuning padTuning(const juce::ValueTree& pad);

// The slot an event sounds on, or nothing when it is silent or its pad exports no sound.
std::optional<int> exportedEventSlot(const juce::ValueTree& event, const SlotPitchInfo& info);

void computeTuneLocks(const juce::ValueTree& sequencer, SlotPitchInfo& info, juce::StringArray& notes);

std::vector<Sp12Segment> convertSegments(const juce::ValueTree& sequencer, juce::StringArray& notes,
                                         const SlotPitchInfo* info, const std::array<int, 32>* levelCodes);

// Level code 2..15 for a velocity relative to the level index o (twice a mix level code).
int velocityLevelCode(int levelIndex, float velocity);

std::vector<Sp12Song> convertSongs(const juce::ValueTree& songs, juce::StringArray& notes, double projectBpm);

struct ConvertedMix
{
    std::array<uint8_t, 32> bytes{};
    int unsetSlots = 0;
};

ConvertedMix convertMix(const juce::ValueTree& mix);
std::array<uint8_t, 256> convertMixes(const juce::ValueTree& mixes, juce::StringArray& notes);
} // namespace ovra::disk
