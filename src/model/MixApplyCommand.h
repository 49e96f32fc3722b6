#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>
#include <memory>

namespace ovra
{
class SequencerState;

// The undoable recall of a stored mix onto the live desk, in its least form: the pads' mute and
// solo flags of the mix are written to the sequencer mixer; undo writes back the flags that were
// live when the command was made. The mixer desk's own recall (strips, groups, master and
// chains) replaces this form.
// Message thread only. Writes pass no undo manager: the command is the step.
class MixApplyCommand : public juce::UndoableAction
{
public:
    // Null when the pool holds no `mix` with that id.
    static std::unique_ptr<MixApplyCommand> create(const juce::ValueTree& mixes, SequencerState& sequencer,
                                                   int mixId);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

    // Called after every perform and undo.
    std::function<void()> onChanged;

private:
    struct Flags
    {
        std::array<bool, 32> muted{};
        std::array<bool, 32> soloed{};
    };
    MixApplyCommand(SequencerState& sequencer, Flags before, Flags after);
    void write(const Flags& flags);

    SequencerState& mSequencer;
    Flags mBefore;
    Flags mAfter;
};
} // namespace ovra
