/*
 * Switches a pad between two captured contents as one undo step. Performing and undoing share a
 * path: write the state, hand over the instrument if an applier is set and it differs, then cut
 * the pad through the committer.
 */
#include "padedit/PadEditCommand.h"

#include "engine/ISampleCommitter.h"
#include "model/IPadInstrumentApplier.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <limits>

namespace ovra
{
namespace
{
// Measures a tree by writing it out as XML text, so the cost grows with the instrument's state.
int64_t xmlBytesOf(const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return 0;
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return 0;
    return static_cast<int64_t>(xml->toString(juce::XmlElement::TextFormat()).getNumBytesAsUTF8());
}
} // namespace

PadEditCommand::PadEditCommand(IPadManager* padManager, ISampleCommitter* committer, int pad,
                               PadContentState before, PadContentState after)
    : mPadManager(padManager)
    , mCommitter(committer)
    , mPad(pad)
    , mBefore(std::move(before))
    , mAfter(std::move(after))
{
}

void PadEditCommand::holdSamples(DerivedSampleLedger* ledger)
{
    if (ledger == nullptr)
        return;
    mBeforePin = ledger->pin(mBefore.sampleId);
    mAfterPin = ledger->pin(mAfter.sampleId);
    // Only the after sound is charged to this step; the before sound is pinned but not counted.
    mDerivedBytes = ledger->derivedBytes(mAfter.sampleId);
}

bool PadEditCommand::canApply() const noexcept
{
    return mPadManager != nullptr && isValidPadNumber(mPad);
}

void PadEditCommand::applyState(const PadContentState& state)
{
    auto& pad = mPadManager->padParameters(mPad);
    state.applyTo(pad);

    if (mInstrumentApplier == nullptr)
        return;
    const auto current = pad.getTree().getChildWithName(ids::padInstrument);
    const auto& stored = state.instrument;
    if (!current.isValid() && !stored.isValid())
        return;
    // Equal content skips the applier, so a step that did not change the instrument leaves it
    // alone.
    if (current == stored || (current.isValid() && current.isEquivalentTo(stored)))
        return;
    mInstrumentApplier->applyInstrument(mPad, stored.isValid() ? stored.createCopy() : juce::ValueTree());
}

bool PadEditCommand::perform()
{
    if (!canApply())
        return false;
    applyState(mAfter);
    if (mCommitter != nullptr)
        mCommitter->cutPad(mPad);
    return true;
}

bool PadEditCommand::undo()
{
    if (!canApply())
        return false;
    // Must run before the before state is written, or the capture would read the old content.
    if (mRefreshAfterOnUndo)
        mAfter = PadContentState::capture(mPadManager->padParameters(mPad));
    applyState(mBefore);
    if (mCommitter != nullptr)
        mCommitter->cutPad(mPad);
    return true;
}

int PadEditCommand::getSizeInUnits()
{
    // Summed in 64 bits and capped, so 3,000,000,000 bytes report as 2,147,483,647 instead of
    // wrapping to a negative size.
    const int64_t total =
        baseSizeInUnits + xmlBytesOf(mBefore.instrument) + xmlBytesOf(mAfter.instrument) + mDerivedBytes;
    return static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
}
} // namespace ovra
