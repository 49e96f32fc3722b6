#pragma once

#include "model/PadSnapshot.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadTreeShape.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ovra
{
class IPadManager;

// Copies one pad's whole content onto another, or exchanges two pads, as one undo step. Both
// pads are captured when the command is built. Message thread only: building, perform and
// undo refuse on any other thread, for pads outside 0..31 or equal, and while either pad loads.
class PadTransferCommand : public juce::UndoableAction
{
public:
    static std::unique_ptr<PadTransferCommand> makeCopy(IPadManager& pads, int source, int destination);
    static std::unique_ptr<PadTransferCommand> makeSwap(IPadManager& pads, int source, int destination);

    // Also refuses a pad that hosts an instrument.
    static bool canTransfer(IPadManager& pads, int source, int destination);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 504; }

    // Keeps both pads' sample ids in the cache while the step lives.
    void holdSamples(DerivedSampleLedger* ledger);

private:
    PadTransferCommand(IPadManager& pads, bool swap, int source, int destination);
    bool canRun() const;

    IPadManager* mPadManager;
    bool mSwap;
    int mSource;
    int mDestination;
    PadSnapshot mSourceSnapshot;
    PadSnapshot mDestinationSnapshot;
    PadTreeShape mSourceShape;
    PadTreeShape mDestinationShape;
    DerivedSampleLedger::Pin mSourcePin;
    DerivedSampleLedger::Pin mDestinationPin;
};
} // namespace ovra
