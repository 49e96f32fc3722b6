#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class IPadInstrumentApplier;
class IPadManager;

// The undo step of one change of a pad's hosted instrument: the pad's `padInstrument` before
// and after (an invalid tree for none) and, for a pad's first instrument, its trigger mode
// before and after (0 one-shot, 1 gate). Perform and undo hand the tree to the applier and
// set the trigger mode when one is recorded. Message thread.
class PadInstrumentCommand : public juce::UndoableAction
{
public:
    struct TriggerModes
    {
        int before = 0;
        bool hasBefore = false;
        int after = 0;
        bool hasAfter = false;
    };

    PadInstrumentCommand(IPadInstrumentApplier& applier, IPadManager& padManager, int pad, juce::ValueTree before,
                         juce::ValueTree after, TriggerModes triggerModes);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 64; }

private:
    void setTriggerMode(int mode);

    IPadInstrumentApplier& mApplier;
    IPadManager& mPadManager;
    int mPad;
    juce::ValueTree mBefore;
    juce::ValueTree mAfter;
    TriggerModes mTriggerModes;
};
} // namespace ovra
