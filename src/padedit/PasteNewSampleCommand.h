#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ovra
{
class IPadManager;

// The undo step of a clip pasted onto an empty pad: the pad content edit (its inner action)
// and the pad's audio mode, which the paste sets to stereo and an undo puts back. Owns the
// inner action. Message thread.
class PasteNewSampleCommand : public juce::UndoableAction
{
public:
    PasteNewSampleCommand(IPadManager* padManager, int pad, std::unique_ptr<juce::UndoableAction> inner,
                          int audioModeBefore, int audioModeAfter = 0);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    void writeAudioMode(int mode);

    IPadManager* mPadManager;
    int mPad;
    std::unique_ptr<juce::UndoableAction> mInner;
    int mAudioModeBefore;
    int mAudioModeAfter;
};
} // namespace ovra
