/*
 * Copies or swaps two pads from snapshots taken when the command is built. The factories check
 * canTransfer before building, and perform and undo ask canRun again, because a pad may have
 * started loading since. Perform applies the snapshots crosswise, while undo applies each to its
 * own pad and then restores that pad's tree shape.
 */
#include "padedit/PadTransferCommand.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra
{
namespace
{
bool onMessageThread()
{
    // Also false when no message manager exists, and asking does not create one.
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool arePadsTransferable(IPadManager& pads, int source, int destination)
{
    // The numbers are checked first, so padParameters is asked only for valid pads.
    if (!isValidPadNumber(source) || !isValidPadNumber(destination) || source == destination)
        return false;
    return !pads.padParameters(source).isLoading() && !pads.padParameters(destination).isLoading();
}
} // namespace

bool PadTransferCommand::canTransfer(IPadManager& pads, int source, int destination)
{
    if (!onMessageThread() || !arePadsTransferable(pads, source, destination))
        return false;
    const auto hostsInstrument = [&pads](int pad)
    { return pads.padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid(); };
    return !hostsInstrument(source) && !hostsInstrument(destination);
}

std::unique_ptr<PadTransferCommand> PadTransferCommand::makeCopy(IPadManager& pads, int source,
                                                                 int destination)
{
    if (!canTransfer(pads, source, destination))
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<PadTransferCommand>(new PadTransferCommand(pads, false, source, destination));
}

std::unique_ptr<PadTransferCommand> PadTransferCommand::makeSwap(IPadManager& pads, int source,
                                                                 int destination)
{
    if (!canTransfer(pads, source, destination))
        return nullptr;
    return std::unique_ptr<PadTransferCommand>(new PadTransferCommand(pads, true, source, destination));
}

// Captures both pads for a copy as well, since undo needs the destination's old content and
// perform the source's.
PadTransferCommand::PadTransferCommand(IPadManager& pads, bool swap, int source, int destination)
    : mPadManager(&pads)
    , mSwap(swap)
    , mSource(source)
    , mDestination(destination)
    , mSourceSnapshot(PadSnapshot::capture(pads.padParameters(source)))
    , mDestinationSnapshot(PadSnapshot::capture(pads.padParameters(destination)))
    , mSourceShape(PadTreeShape::capture(pads.padParameters(source)))
    , mDestinationShape(PadTreeShape::capture(pads.padParameters(destination)))
{
}

void PadTransferCommand::holdSamples(DerivedSampleLedger* ledger)
{
    // Without a ledger both pins stay as they are and nothing is held.
    if (ledger == nullptr)
        return;
    mSourcePin = ledger->pin(mSourceSnapshot.sampleId);
    mDestinationPin = ledger->pin(mDestinationSnapshot.sampleId);
}

bool PadTransferCommand::canRun() const
{
    return mPadManager != nullptr && onMessageThread() &&
           arePadsTransferable(*mPadManager, mSource, mDestination);
}

bool PadTransferCommand::perform()
{
    if (!canRun())
        return false;
    // Overwriting the source first loses nothing, because its old content is already in
    // mSourceSnapshot. A copy skips this and leaves the source alone.
    if (mSwap)
        mDestinationSnapshot.apply(mPadManager->padParameters(mSource));
    mSourceSnapshot.apply(mPadManager->padParameters(mDestination));
    return true;
}

bool PadTransferCommand::undo()
{
    if (!canRun())
        return false;
    if (mSwap)
    {
        // Only a swap wrote to the source, so only then is it put back.
        mSourceSnapshot.apply(mPadManager->padParameters(mSource));
        mSourceShape.restore(mPadManager->padParameters(mSource));
    }
    mDestinationSnapshot.apply(mPadManager->padParameters(mDestination));
    // Comes after the snapshot, so that properties the snapshot adds but the pad did not have are
    // removed again.
    mDestinationShape.restore(mPadManager->padParameters(mDestination));
    return true;
}
} // namespace ovra
