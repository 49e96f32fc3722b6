#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class IPadManager;
} // namespace ovra

namespace ovra::ui
{
// A pad's name ("padName") as one undo step.
class PadNameCommand : public juce::UndoableAction
{
public:
    PadNameCommand(IPadManager& padManager, int pad, juce::String oldName, juce::String newName);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 64; }

private:
    bool write(const juce::String& name);

    IPadManager& mPadManager;
    int mPad;
    juce::String mOldName;
    juce::String mNewName;
};
} // namespace ovra::ui
