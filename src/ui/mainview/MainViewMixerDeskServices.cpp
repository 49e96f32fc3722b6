/*
 * Answers the mixer desk's requests by passing them on, so the desk itself needs to know neither
 * the main view nor the processor. Strip edits go to the view's strip edits, racks and stored
 * mixes to the view, exports to its document controller, and meters, play state and settings to
 * the view or the processor. The object keeps no state of its own beyond its three references. A
 * fader move has an order to keep: begin, any number of values, end, with finishStripEdits()
 * closing whatever is still open.
 */
#include "ui/mainview/MainViewMixerDeskServices.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MachineViewWiring.h"
#include "ui/mainview/MixerStripEdits.h"

namespace ovra::ui::mainview
{
// Only references are stored, and the desk owns this object, so the view, the parts and the
// processor have to outlive the desk.
MainViewMixerDeskServices::MainViewMixerDeskServices(MachineView& view, MachineViewParts& parts,
                                                     PluginProcessor& processor)
    : mView(view), mParts(parts), mProcessor(processor)
{
}

MeterTap::Reading MainViewMixerDeskServices::readMeter(const MixerStripRef& strip, bool preFader)
{
    return mView.readMeterTap(strip, preFader);
}

void MainViewMixerDeskServices::clearMeterClip(const MixerStripRef& strip, bool preFader)
{
    mView.clearMeterTapClip(strip, preFader);
}

bool MainViewMixerDeskServices::takeMeterSound()
{
    return mProcessor.getEngine().takeMeterSound();
}

juce::ValueTree MainViewMixerDeskServices::chainTree(EffectChainTarget target, int index)
{
    return mProcessor.getEffectsController().findChainTree(target, index);
}

// A plug-in's entry opens the rack on its slot, as a built-in effect's does, and the plug-in's
// own window, which closes with the rack.
void MainViewMixerDeskServices::openPluginEditor(EffectChainTarget target, int index, juce::int64 instanceId)
{
    // The search stops at the first slot with this instance id. The index counts all children of
    // the chain, whatever their type. When nothing matches, or the chain is invalid and so has no
    // children, the slot stays -1 and the rack opens without a particular one.
    const auto chain = chainTree(target, index);
    int slot = -1;
    for (int i = 0; i < chain.getNumChildren() && slot < 0; ++i)
        if (chain.getChild(i).hasType(ovra::ids::effectSlot) &&
            static_cast<juce::int64>(chain.getChild(i).getProperty(ovra::ids::effectInstanceId, 0)) == instanceId)
            slot = i;
    mView.openEffectsRack(target, index, slot);
    // The windows are built with the view, before the desk.
    mView.hostedEditorWindows().openForKey(
        ovra::ui::HostedEditorWindowManager::Key::chainEffect(target, index, instanceId), false,
        ovra::ui::HostedEditorWindowManager::Opener::rack);
}

void MainViewMixerDeskServices::openEffectSlot(EffectChainTarget target, int index, int slot)
{
    mView.openEffectsRack(target, index, slot);
}

void MainViewMixerDeskServices::openEffectsRack(EffectChainTarget target, int index)
{
    // -1 stands for no particular slot, as in openPluginEditor() when its search finds nothing.
    mView.openEffectsRack(target, index, -1);
}

// Opens a gesture that setStripValue() continues and endStripEdit() closes; all three have to name
// the same strip and field.
void MainViewMixerDeskServices::beginStripEdit(const MixerStripRef& strip, StripField field, float value)
{
    mView.stripEdits().beginStripGesture(strip, field, value);
}

void MainViewMixerDeskServices::setStripValue(const MixerStripRef& strip, StripField field, float value)
{
    mView.stripEdits().updateStripGesture(strip, field, value);
}

void MainViewMixerDeskServices::endStripEdit(const MixerStripRef& strip, StripField field, float value)
{
    mView.stripEdits().endStripGesture(strip, field, value);
}

void MainViewMixerDeskServices::finishStripEdits()
{
    // For gestures whose end never came, so that their values are still committed.
    mView.stripEdits().commitOpenGestures();
}

// Run/stop as the machine's own button: the front panel's override, the recorder, the
// transport from the top.
void MainViewMixerDeskServices::togglePlay()
{
    mProcessor.setPlaying(!mProcessor.isPlaying());
}

bool MainViewMixerDeskServices::isPlaying()
{
    // Reads the engine's internal transport, while togglePlay() asks the processor.
    return mProcessor.getEngine().getInternalTransport().playing.load();
}

void MainViewMixerDeskServices::stepPadGroup(int pad, int delta)
{
    mView.stripEdits().stepPadGroup(pad, delta);
}

void MainViewMixerDeskServices::setPadGroup(int pad, int group)
{
    mView.stripEdits().setPadMixGroup(pad, group);
}

int MainViewMixerDeskServices::currentSp1200Mode()
{
    return mProcessor.getEngine().getMachineMode();
}

void MainViewMixerDeskServices::renameStrip(const MixerStripRef& strip)
{
    mView.requestRename(strip);
}

void MainViewMixerDeskServices::toggleMute(const MixerStripRef& strip)
{
    // Mute and solo share one method: true means mute, and toggleSolo() passes false.
    mView.stripEdits().toggleMixerMuteSolo(strip, true);
}

void MainViewMixerDeskServices::toggleSolo(const MixerStripRef& strip)
{
    mView.stripEdits().toggleMixerMuteSolo(strip, false);
}

void MainViewMixerDeskServices::saveMix()
{
    mView.saveMixerMix();
}

void MainViewMixerDeskServices::compareMix()
{
    mView.toggleMixerAb();
}

void MainViewMixerDeskServices::exportMixdown()
{
    mView.documents().exportMixdownVerb();
}

void MainViewMixerDeskServices::exportStems()
{
    mView.documents().exportStemsVerb();
}

void MainViewMixerDeskServices::stepMix(int delta)
{
    mView.stepCompareTarget(delta);
}

void MainViewMixerDeskServices::loadMix()
{
    mView.applyMixerCompareTarget();
}

void MainViewMixerDeskServices::renameMix()
{
    mView.requestRenameMixerCompareTarget();
}

MixerHeaderComponent::AbState MainViewMixerDeskServices::abState()
{
    return mView.abState();
}

void MainViewMixerDeskServices::resetCompare()
{
    mView.resetCompareState();
}

void MainViewMixerDeskServices::showNotice(const juce::String& text)
{
    // toastNotice() returns a function, which is called at once; it is made anew for each notice,
    // so nothing has to be kept here.
    MachineViewWiring::toastNotice(mParts)(text);
}

bool MainViewMixerDeskServices::readDarkMode()
{
    // The choice lives in the settings store and not in the project, so it stays the same
    // whichever project is open.
    return static_cast<bool>(mProcessor.getSettingsStore().get(ovra::ids::mixerDarkMode));
}

void MainViewMixerDeskServices::writeDarkMode(bool dark)
{
    mProcessor.getSettingsStore().set(ovra::ids::mixerDarkMode, dark);
}
} // namespace ovra::ui::mainview
