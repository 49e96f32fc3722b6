#pragma once

#include "model/PadRegion.h"
#include "padedit/PadPointState.h"
#include "ui/waveform/RegionRanges.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class IPadManager;
class ISampleCommitter;
class PadParameters;
class RegionCommand;
struct ChopExportServices;
} // namespace ovra

namespace ovra::ui::waveform
{
// One edit of a pad's chops by the waveform editor, as the step the history keeps: the pad's
// chops and points are taken when the edit starts, and finish makes the region command from
// there to the pad as the edit (and what the editor wrote after it) left it. The static members
// are the edits themselves: a chop added after the furthest one, a chop deleted (the chops named
// by their place renamed), slices laid as the pad's chops, and the chops exported to a bank.
// Window-free; message thread.
class WaveformChopEdits
{
public:
    WaveformChopEdits(IPadManager* padManager, int pad);
    ~WaveformChopEdits();

    // The step from the state taken to the pad now; with keepRegionsChild its undo also brings
    // back whether the pad had a list of chops at all.
    std::unique_ptr<RegionCommand> finish(bool keepRegionsChild) const;

    using Snap = std::function<SampleRange(int64_t start, int64_t end)>;
    // Adds a chop an eighth of the sound long after the furthest chop (from the start point
    // without chops), its edges through `snap`: its index (-1: not added) and its frames.
    static int addAfterLast(PadParameters& pad, int64_t length, const Snap& snap, SampleRange& added);
    // Deletes chop `index` and renames the chops named by their place: the chop to select after
    // it (-1: none left), or nothing when there is no such chop.
    static std::optional<int> remove(PadParameters& pad, int index);
    // The slices become the pad's chops, each named by its place.
    static void laySlices(PadParameters& pad, const std::vector<SampleRange>& slices, int64_t length);

    // The shown pad's chops exported to the pads of a bank, which then is the active one: the
    // step (null when nothing was exported) and the status that tells what happened.
    struct Exported
    {
        std::unique_ptr<juce::UndoableAction> command;
        juce::String status;
    };
    static Exported exportToBank(ChopExportServices& services, IPadManager& padManager,
                                 ISampleCommitter* committer, int pad, int bank, bool sameChannel);

    int pad() const noexcept { return mPad; }
    const std::vector<PadRegion>& regionsBefore() const noexcept { return mRegionsBefore; }

private:
    IPadManager* mPadManager = nullptr;
    int mPad = -1;
    std::vector<PadRegion> mRegionsBefore;
    PadPointState mPointsBefore;
    bool mHadRegionsChild = false;
};

// A chop being renamed in the waveform editor's name field: every keystroke writes the label
// live, and the rename becomes one chop edit, one undo step, when it ends (Return, the field
// losing focus), or is taken back (Escape). The edit starts at the first keystroke. Message
// thread.
class ChopRenameGesture
{
public:
    // A keystroke of a rename of a chop of `pad`, before its label is written: the first one
    // starts the edit.
    void keystroke(IPadManager& padManager, int pad);
    bool isPending() const noexcept { return mEdit.has_value(); }

    // Escape: puts the regions back as they were; false when no rename was under way. Ends it.
    bool cancel(IPadManager& padManager);
    // The end of the rename: the step that renames the chop (from what the pad holds now), or
    // null when no rename was under way or no label changed. Ends it.
    std::unique_ptr<juce::UndoableAction> commit(IPadManager* padManager);

private:
    std::optional<WaveformChopEdits> mEdit;
};
} // namespace ovra::ui::waveform
