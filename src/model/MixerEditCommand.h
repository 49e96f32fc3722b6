#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ovra
{
class SequencerState;

// One undoable change of a pad's mute or solo flag in the sequencer mixer: perform writes the new
// flag, undo the old one; after each the change callback runs (the owner pushes the flags to the
// engine). Message thread only. Writes pass no undo manager: the command is the step.
class MixerEditCommand : public juce::UndoableAction
{
public:
    static constexpr int muteKind = 0;
    static constexpr int soloKind = 1;

    MixerEditCommand(SequencerState& sequencer, int pad, int kind, bool oldFlag, bool newFlag,
                     std::function<void()> onChanged);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

private:
    void write(bool flag);

    SequencerState& mSequencer;
    int mPad;
    int mKind;
    bool mOld;
    bool mNew;
    std::function<void()> mOnChanged;
};
} // namespace ovra
