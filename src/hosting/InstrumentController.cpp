#include "hosting/InstrumentController.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/TreeEnsure.h"

namespace ovra
{
InstrumentController::InstrumentController(IPadManager& padManager)
    : mPadManager(padManager)
{
}

void InstrumentController::applyInstrument(int pad, const juce::ValueTree& instrument)
{
    if (!isValidPadNumber(pad))
        return;

    auto padTree = mPadManager.padParameters(pad).getTree();
    if (!padTree.isValid())
        return;

    if (instrument.isValid())
    {
        auto child = ensureChild(padTree, ids::padInstrument);
        if (child != instrument)
            child.copyPropertiesAndChildrenFrom(instrument, nullptr);
    }
    else if (auto child = padTree.getChildWithName(ids::padInstrument); child.isValid())
    {
        padTree.removeChild(child, nullptr);
    }

    if (mOnRebuild)
        mOnRebuild(pad);
}
} // namespace ovra
