#pragma once

#include "model/PadRegion.h"
#include "padedit/PadPointCommands.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

namespace ovra
{
class IPadManager;
class PadParameters;
} // namespace ovra

namespace ovra::ui
{
// A chop being renamed in the waveform editor's name field: every keystroke writes the label
// live, and the rename becomes one undo step when it ends (Return, the field losing focus), or
// is taken back (Escape). Keeps the pad's regions and points as they were at the first
// keystroke. Message thread.
class ChopRenameGesture
{
public:
    // A keystroke of a rename of a chop of `pad`, before its label is written: the first one
    // keeps what the pad was.
    void keystroke(int pad, const PadParameters& params);
    bool isPending() const noexcept { return mPending; }
    int pad() const noexcept { return mPad; }

    // Escape: puts the regions back as they were; false when no rename was under way. Ends it.
    bool cancel(IPadManager& padManager);
    // The end of the rename: the step that renames the chop (from what the pad holds now), or
    // null when no rename was under way or no label changed. Ends it.
    std::unique_ptr<juce::UndoableAction> commit(IPadManager* padManager);

private:
    bool mPending = false;
    int mPad = -1;
    std::vector<PadRegion> mRegionsBefore;
    PadPointState mPointsBefore;
};
} // namespace ovra::ui
