#pragma once

#include "model/ProjectCommandContext.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// Removes every segment and every song as one undo step ("Clear Seg+Songs"), stopping
// the machine's own transport when it drives the sequencer. Keeps deep copies of the
// segments, the songs and the active segment, taken at construction; undo puts them back
// (the id counters then continue after the restored ids) and leaves the transport alone.
// Its size counts the copies. Never merges with another step.
class ClearSequencerCommand : public juce::UndoableAction
{
public:
    explicit ClearSequencerCommand(ProjectCommandContext context);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return mUnits; }

private:
    void reattachState();

    ProjectCommandContext mContext;
    juce::ValueTree mSavedSegments;
    juce::ValueTree mSavedSongs;
    juce::var mSavedActiveSegment;
    int mUnits = 0;
};
} // namespace ovra
