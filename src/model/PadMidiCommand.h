#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace ovra
{
class IPadManager;

// One field of what a pad sends to the MIDI output as an undo step: its note (-1: derived from
// the pad), its channel (limited to 1..16) or its fixed velocity (-1: the played one). Perform
// writes the new value, undo the old one. Without a pad manager, or for a pad outside 0..31, it
// does nothing (and succeeds).
class PadMidiCommand final : public juce::UndoableAction
{
public:
    enum class Kind : int32_t
    {
        note = 0,
        channel = 1,
        velocity = 2,
    };

    PadMidiCommand(IPadManager* padManager, int pad, Kind kind, int oldValue, int newValue);

    bool perform() override { return write(mNewValue); }
    bool undo() override { return write(mOldValue); }
    int getSizeInUnits() override { return 32; }

private:
    bool write(int value);

    IPadManager* mPadManager;
    int32_t mPad;
    Kind mKind;
    int32_t mOldValue;
    int32_t mNewValue;
};
} // namespace ovra
