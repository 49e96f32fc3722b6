/*
 * Edits each pad's instrument node in the project tree, then calls the rebuild callback so that
 * the running instrument follows the tree. State flows back the other way only in
 * captureInstrumentState, which reads the running plug-ins and writes their state into the same
 * nodes.
 */
#include "hosting/InstrumentController.h"

#include "hosting/HostedPluginDescription.h"
#include "hosting/PadInstrumentHost.h"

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
        // This compares node identity, not content. Copying clears the target's children first, so
        // a pad's own node copied onto itself would lose them.
        if (child != instrument)
            child.copyPropertiesAndChildrenFrom(instrument, nullptr);
    }
    else if (auto child = padTree.getChildWithName(ids::padInstrument); child.isValid())
    {
        padTree.removeChild(child, nullptr);
    }

    // The callback also runs after a removal, which is how the host learns to drop the pad's
    // instrument.
    if (mOnRebuild)
        mOnRebuild(pad);
}

void InstrumentController::setInstrument(int pad, const juce::PluginDescription& description)
{
    if (!isValidPadNumber(pad))
        return;
    auto padTree = mPadManager.padParameters(pad).getTree();
    if (!padTree.isValid())
        return;
    auto node = padTree.getChildWithName(ids::padInstrument);
    if (!node.isValid())
    {
        node = juce::ValueTree(ids::padInstrument);
        node.setProperty(ids::rootNote, 60, nullptr);
        padTree.appendChild(node, nullptr);
    }
    else
    {
        // Another plug-in's state means nothing to this one.
        node.removeProperty(ids::opaqueState, nullptr);
    }
    // The description must be in the tree before the rebuild, which reads it from there. An
    // existing node keeps its root note.
    hosted::writeDescriptionToTree(node, description, hosted::hostedFormatVersion);
    rebuildPad(pad);
}

void InstrumentController::rebuildPad(int pad)
{
    if (isValidPadNumber(pad) && mOnRebuild)
        mOnRebuild(pad);
}

void InstrumentController::rebuildAllPads()
{
    for (int pad = 0; pad < numPads; ++pad)
        rebuildPad(pad);
}

void InstrumentController::captureInstrumentState(PadInstrumentHost& host)
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto node = mPadManager.padParameters(pad).getTree().getChildWithName(ids::padInstrument);
        auto* instrument = host.getInstrument(pad);
        if (!node.isValid() || instrument == nullptr || !instrument->hasInstance())
            continue;
        const auto blob = instrument->getStateBlob();
        // An empty blob leaves the state stored earlier in place.
        if (blob.getSize() > 0)
            node.setProperty(ids::opaqueState, blob.toBase64Encoding(), nullptr);
    }
}
} // namespace ovra
