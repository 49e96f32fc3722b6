#pragma once

#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadContentState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace ovra
{
class IPadInstrumentApplier;
class IPadManager;
class ISampleCommitter;

// The undo step of every edit that changes what a pad plays (a derived sample, a load, a
// delete, a chop export): the pad's content before and after, written back whole. The edit
// has already been applied when the command is performed the first time; performing it
// re-applies the after state. Writes pass no undo manager. Message thread.
class PadEditCommand : public juce::UndoableAction
{
public:
    // The base size of a step in the history's units; instruments and derived audio add to it.
    static constexpr int baseSizeInUnits = 384;

    PadEditCommand(IPadManager* padManager, ISampleCommitter* committer, int pad, PadContentState before,
                   PadContentState after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    // Set by callers that also put hosted instruments back (loads and deletes).
    void setInstrumentApplier(IPadInstrumentApplier* applier) noexcept { mInstrumentApplier = applier; }
    // On undo the after state is first captured again from the pad, so that values written
    // after the edit (an analysed tempo and key) come back with a redo.
    void setRefreshAfterOnUndo(bool refresh) noexcept { mRefreshAfterOnUndo = refresh; }
    // Keeps both sample ids in the cache while the step lives, and counts the bytes of the
    // derived sound the step brought into the history's budget.
    void holdSamples(DerivedSampleLedger* ledger);

    const PadContentState& getBefore() const noexcept { return mBefore; }
    const PadContentState& getAfter() const noexcept { return mAfter; }

private:
    bool canApply() const noexcept;
    void applyState(const PadContentState& state);

    IPadManager* mPadManager;
    ISampleCommitter* mCommitter;
    IPadInstrumentApplier* mInstrumentApplier = nullptr;
    int mPad;
    PadContentState mBefore;
    PadContentState mAfter;
    bool mRefreshAfterOnUndo = false;
    int64_t mDerivedBytes = 0;
    DerivedSampleLedger::Pin mBeforePin;
    DerivedSampleLedger::Pin mAfterPin;
};
} // namespace ovra
