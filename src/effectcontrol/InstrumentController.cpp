/*
 * Turns a request to put an instrument on a pad, swap it or take it off into an undo step, and
 * keeps the running plug-in in line with the pad's tree. setInstrument, clearInstrument and
 * recordInstrumentSettings build before and after trees and pass them in a command to the edit
 * history. The command comes back through applyInstrument, which writes the tree and then calls
 * rebuildPad, so perform and undo share one path. captureInstrumentState goes the other way, from
 * running plug-ins into the trees, and makes no undo step.
 */
#include "effectcontrol/InstrumentController.h"

#include "effectcontrol/PadInstrumentCommand.h"
#include "engine/AudioEngine.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PadInstrumentHost.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/PadPlayModes.h"

namespace ovra
{
namespace
{
constexpr int newInstrumentRootNote = 60;
constexpr int gateTriggerMode = 1;
} // namespace

InstrumentController::InstrumentController(IPadManager& padManager, AudioEngine& engine, EditHistory& history)
    : mPadManager(padManager)
    , mEngine(engine)
    , mHistory(history)
{
    // The host keeps a callback that captures this, so the destructor has to take it out again,
    // and the engine must outlive this controller.
    mEngine.getInstrumentHost().setInstrumentSettingsCallback(
        [this](int pad, const juce::String& stepName, const juce::String& stateBefore)
        { recordInstrumentSettings(pad, stepName, stateBefore); });
}

InstrumentController::~InstrumentController()
{
    mEngine.getInstrumentHost().setInstrumentSettingsCallback({});
}

void InstrumentController::applyInstrument(int pad, const juce::ValueTree& instrument)
{
    if (!isValidPadNumber(pad))
        return;
    auto padTree = mPadManager.padParameters(pad).getTree();
    if (!padTree.isValid())
        return;

    auto existing = padTree.getChildWithName(ids::padInstrument);
    if (instrument.isValid())
    {
        // A new node is attached before it is filled, so the comparison below sees it without a
        // state: undoing a clear whose instrument had a stored state therefore counts as other
        // settings.
        if (!existing.isValid())
        {
            existing = juce::ValueTree(ids::padInstrument);
            padTree.appendChild(existing, nullptr);
        }
        // The plug-in's state is not counted as an edit by the document (a save writes it), so a
        // step that gives the pad other settings says so itself.
        const bool otherSettings = existing.isValid() && existing != instrument &&
                                   existing.getProperty(ids::opaqueState) != instrument.getProperty(ids::opaqueState);
        // ValueTree's != compares the node, not its contents, so this skips copying a node onto
        // itself. The settings were compared above because after the copy both trees hold the same
        // state.
        if (existing != instrument)
            existing.copyPropertiesAndChildrenFrom(instrument, nullptr);
        if (otherSettings)
            mEngine.notifyExternalEdit();
    }
    else if (existing.isValid())
    {
        padTree.removeChild(existing, nullptr);
    }
    // Runs after removal too: the host is then given an invalid tree for the pad.
    rebuildPad(pad);
}

// Checks everything before a command exists, so a refusal leaves both the pad and the history
// untouched. The tree is not edited here; that happens when the command calls applyInstrument.
bool InstrumentController::setInstrument(int pad, const juce::PluginDescription& description)
{
    if (!isValidPadNumber(pad))
        return false;
    if (!description.isInstrument && !description.fileOrIdentifier.startsWith("AudioUnit:Generators/"))
        return false;
    auto& parameters = mPadManager.padParameters(pad);
    // A pad plays its sample or its instrument, never both.
    if (parameters.sampleIdSnapshot().isNotEmpty())
        return false;
    const auto padTree = parameters.getTree();
    if (!padTree.isValid())
        return false;

    const auto old = padTree.getChildWithName(ids::padInstrument);
    juce::ValueTree before;
    PadInstrumentCommand::TriggerModes modes;
    if (old.isValid())
    {
        // A copy is needed because the pad's own node is overwritten in place by applyInstrument,
        // and undo needs the old contents.
        before = old.createCopy();
    }
    else
    {
        // Only a pad without an instrument has its trigger mode recorded. A one-shot pad goes from
        // 0 to 1 and undo brings back 0, while replacing one instrument with another leaves the
        // mode as the user last set it.
        modes.before = triggerModeFromText(padTree.getProperty(ids::triggerMode).toString());
        modes.hasBefore = true;
        modes.after = gateTriggerMode;
        modes.hasAfter = true;
    }

    // The new plug-in starts from its own state: nothing of the old one but its note carries
    // over.
    juce::ValueTree after(ids::padInstrument);
    // Replacing an instrument whose root note is 48 keeps 48; a first instrument, or an old node
    // without the property, gets 60.
    after.setProperty(ids::rootNote, old.isValid() ? old.getProperty(ids::rootNote, newInstrumentRootNote)
                                                   : juce::var(newInstrumentRootNote),
                      nullptr);
    hosted::writeDescriptionToTree(after, description, hosted::hostedFormatVersion);

    const auto name = description.name.isNotEmpty() ? description.name : juce::String("Plugin");
    return mHistory.perform(new PadInstrumentCommand(*this, mPadManager, pad, before, after, modes), pad,
                            "Set Instrument " + name);
}

bool InstrumentController::clearInstrument(int pad)
{
    if (!isValidPadNumber(pad))
        return false;
    const auto padTree = mPadManager.padParameters(pad).getTree();
    const auto old = padTree.getChildWithName(ids::padInstrument);
    if (!padTree.isValid() || !old.isValid())
        return false;
    // The empty after tree is what applyInstrument reads as removal. No trigger modes are
    // recorded, so a pad that its first instrument made gated stays gated once cleared.
    return mHistory.perform(new PadInstrumentCommand(*this, mPadManager, pad, old.createCopy(), {}, {}), pad,
                            "Clear Instrument");
}

void InstrumentController::rebuildPad(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    mEngine.getInstrumentHost().rebuildPad(
        pad, mPadManager.padParameters(pad).getTree().getChildWithName(ids::padInstrument));
}

void InstrumentController::rebuildAllPads()
{
    for (int pad = 0; pad < numPads; ++pad)
        rebuildPad(pad);
}

void InstrumentController::captureInstrumentState()
{
    auto& host = mEngine.getInstrumentHost();
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto node = mPadManager.padParameters(pad).getTree().getChildWithName(ids::padInstrument);
        auto* instrument = host.getInstrument(pad);
        // A pad whose plug-in has no instance keeps the state text already in its tree, so a save
        // does not lose the settings of a plug-in that could not be created.
        if (!node.isValid() || instrument == nullptr || !instrument->hasInstance())
            continue;
        const auto blob = instrument->getStateBlob();
        // An empty state likewise leaves the stored text alone.
        if (!blob.isEmpty())
            node.setProperty(ids::opaqueState, blob.toBase64Encoding(), nullptr);
    }
}

void InstrumentController::recordInstrumentSettings(int pad, const juce::String& stepName,
                                                    const juce::String& stateBefore)
{
    if (!isValidPadNumber(pad))
        return;
    const auto node = mPadManager.padParameters(pad).getTree().getChildWithName(ids::padInstrument);
    const auto* instrument = mEngine.getInstrumentHost().getInstrument(pad);
    if (!node.isValid() || instrument == nullptr || !instrument->isLoaded())
        return;
    // The node may still hold the state of the last capture, so the state from before the change
    // replaces it in this copy. When none was passed, undo goes back to the node's stored state.
    auto before = node.createCopy();
    if (stateBefore.isNotEmpty())
        before.setProperty(ids::opaqueState, stateBefore, nullptr);
    auto after = node.createCopy();
    if (const auto blob = instrument->getStateBlob(); !blob.isEmpty())
        after.setProperty(ids::opaqueState, blob.toBase64Encoding(), nullptr);
    // Performing the step writes the new state into the pad's tree through applyInstrument.
    if (mHistory.perform(new PadInstrumentCommand(*this, mPadManager, pad, before, after, {}), pad, stepName))
        mEngine.notifyExternalEdit();
}
} // namespace ovra
