// The mixer desk: its model, its services, and its assign targets: mute, solo and group steps of
// every strip, and the desk's slots, which follow the strips the desk shows.
#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "engine/MeterTap.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/SequencerState.h"
#include "model/StripNameCommand.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "ui/mainview/MachineView.h"

namespace ovra::ui
{
namespace
{
ovra::ui::MixerStripRef stripOfTier(ovra::assignTargets::DeskTier tier, int index)
{
    // Only pad and group strips have these targets.
    return {tier == ovra::assignTargets::DeskTier::group ? ovra::ui::MixerStripRef::Group
                                                         : ovra::ui::MixerStripRef::Pad,
            index};
}

// The engine's tap of a strip (MeterTap order), or -1 for a pad above 31 or a group outside
// 1..32. Every strip that is neither a pad nor a group meters the master.
int tapOfStrip(const ovra::ui::MixerStripRef& strip)
{
    if (strip.kind == ovra::ui::MixerStripRef::Pad)
        return ovra::isValidPadNumber(strip.index) ? ovra::MeterTap::padTap(strip.index) : -1;
    if (strip.kind == ovra::ui::MixerStripRef::Group)
        return ovra::MixerGroups::isGroupNumber(strip.index) ? ovra::MeterTap::groupTap(strip.index) : -1;
    return ovra::MeterTap::masterTap;
}
} // namespace

ovra::MeterTap::Reading MachineView::readMeterTap(const ovra::ui::MixerStripRef& strip, bool preFader)
{
    auto* tap = mProcessor.getEngine().meterTap(tapOfStrip(strip), preFader);
    return tap != nullptr ? ovra::MeterTap::take(*tap) : ovra::MeterTap::Reading();
}

void MachineView::clearMeterTapClip(const ovra::ui::MixerStripRef& strip, bool preFader)
{
    if (auto* tap = mProcessor.getEngine().meterTap(tapOfStrip(strip), preFader))
        tap->clip.store(false, std::memory_order_relaxed);
}

void MachineView::buildMixerDesk()
{
    auto& p = mProcessor;
    const auto chainTree = [&effects = p.getEffectsController()](ovra::EffectChainTarget target, int index)
    { return effects.findChainTree(target, index); };
    ovra::ui::MixerViewModel::Sources sources;
    sources.pads = &p.getPadManager();
    sources.groups = &p.getMixerGroups();
    sources.master = &p.getMasterStrip();
    sources.sequencer = &p.getSequencerState();
    sources.chainTreeFor = chainTree;
    sources.root = p.getProjectState();
    mMixerModel = std::make_unique<ovra::ui::MixerViewModel>(std::move(sources));
    mMixerDesk = std::make_unique<ovra::ui::MixerDeskComponent>();

    ovra::ui::MixerDeskComponent::Services services;
    services.readMeter = [this](const ovra::ui::MixerStripRef& strip, bool preFader)
    { return readMeterTap(strip, preFader); };
    services.clearMeterClip = [this](const ovra::ui::MixerStripRef& strip, bool preFader)
    { clearMeterTapClip(strip, preFader); };
    services.chainTree = chainTree;
    // openPluginEditor: the plug-in editor windows fill it when they join the screen.
    services.openEffectSlot = [this](ovra::EffectChainTarget target, int index, int slot)
    { openEffectsRack(target, index, slot); };
    services.openEffectsRack = [this](ovra::EffectChainTarget target, int index)
    { openEffectsRack(target, index, -1); };
    services.beginStripEdit = [this](const ovra::ui::MixerStripRef& strip, ovra::StripField field,
                                     float value) { mStripEdits.beginStripGesture(strip, field, value); };
    services.setStripValue = [this](const ovra::ui::MixerStripRef& strip, ovra::StripField field, float value)
    { mStripEdits.updateStripGesture(strip, field, value); };
    services.endStripEdit = [this](const ovra::ui::MixerStripRef& strip, ovra::StripField field, float value)
    { mStripEdits.endStripGesture(strip, field, value); };
    services.finishStripEdits = [this] { mStripEdits.commitOpenGestures(); };
    // Run/stop as the machine's own button: the front panel's override, the recorder, the
    // transport from the top.
    services.togglePlay = [this] { mProcessor.setPlaying(!mProcessor.isPlaying()); };
    services.isPlaying = [this] { return mProcessor.getEngine().getInternalTransport().playing.load(); };
    services.stepPadGroup = [this](int pad, int delta) { mStripEdits.stepPadGroup(pad, delta); };
    services.setPadGroup = [this](int pad, int group) { mStripEdits.setPadMixGroup(pad, group); };
    services.currentSp1200Mode = [this] { return mProcessor.getEngine().getMachineMode(); };
    services.renameStrip = [this](const ovra::ui::MixerStripRef& strip) { requestRename(strip); };
    services.toggleMute = [this](const ovra::ui::MixerStripRef& strip)
    { mStripEdits.toggleMixerMuteSolo(strip, true); };
    services.toggleSolo = [this](const ovra::ui::MixerStripRef& strip)
    { mStripEdits.toggleMixerMuteSolo(strip, false); };
    services.saveMix = [this] { saveMixerMix(); };
    services.compareMix = [this] { toggleMixerAb(); };
    services.stepMix = [this](int step) { stepCompareTarget(step); };
    services.loadMix = [this] { applyMixerCompareTarget(); };
    services.renameMix = [this] { requestRenameMixerCompareTarget(); };
    services.abState = [this] { return abState(); };
    services.resetCompare = [this] { resetCompareState(); };
    services.exportMixdown = [this] { exportMixdownVerb(); };
    services.exportStems = [this] { exportStemsVerb(); };
    services.showNotice = [this](const juce::String& text)
    {
        if (mToast != nullptr)
            mToast->show(text);
    };
    services.readDarkMode = [this]
    { return static_cast<bool>(mProcessor.getSettingsStore().get(ovra::ids::mixerDarkMode)); };
    services.writeDarkMode = [this](bool dark)
    { mProcessor.getSettingsStore().set(ovra::ids::mixerDarkMode, dark); };
    mMixerDesk->setServices(std::move(services));
    mMixerDesk->setModel(mMixerModel.get());
    addChildComponent(*mMixerDesk);
    mMixerDesk->addComponentListener(this);
    // Mute, solo and group moves refresh the desk's strips, and so do the stored mixes.
    mStripEdits.onMixChanged = [this]
    {
        if (mMixerDesk != nullptr)
            mMixerDesk->refreshStrips();
    };
    mMixCompare.refreshDeskStrips = mStripEdits.onMixChanged;
    // Nothing to store while the desk would list only the master.
    mMixCompare.deskListsOnlyMaster = [this] { return mMixerModel->buildStripList().strips.size() <= 1; };
}

void MachineView::requestRename(const ovra::ui::MixerStripRef& strip)
{
    if (mRenamePadDialog == nullptr || mMixerModel == nullptr ||
        strip.kind == ovra::ui::MixerStripRef::Master)
        return;
    const bool pad = strip.kind == ovra::ui::MixerStripRef::Pad;
    const auto label = mMixerModel->stripShortLabel(strip);
    const auto title = pad ? "Rename Pad " + label : "Rename Group " + juce::String(strip.index);
    // A name equal to the strip's own label or default name is not a rename.
    const auto reference = pad ? label : ovra::MixerGroups::defaultName(strip.index);
    mRenamePadDialog->onRename = [safe = juce::WeakReference<MachineView>(this), strip, pad,
                                  reference](const juce::String& name)
    {
        if (safe == nullptr || name == reference)
            return;
        auto& p = safe->mProcessor;
        auto command = ovra::StripNameCommand::create(
            pad ? ovra::StripNameCommand::Target::pad : ovra::StripNameCommand::Target::group, strip.index, name,
            &p.getPadManager(), &p.getMixerGroups(), &p.getStoredMixes());
        if (command == nullptr)
            return;
        p.getEditHistory().perform(command.release(), pad ? strip.index : -1, pad ? "Rename Pad" : "Rename Group");
        if (safe->mMixerDesk != nullptr)
            safe->mMixerDesk->refreshStrips();
    };
    prepareRenameDialog("Rename");
    mRenamePadDialog->show(title, mMixerModel->stripDisplayName(strip));
}

bool MachineView::resolveDeskSlot(int slot, ovra::assignTargets::DeskTier& tier, int& index) const
{
    if (mMixerDesk == nullptr)
        return false;
    mMixerDesk->refreshIfStale();
    if (slot < 0 || slot >= mMixerDesk->slotCount())
        return false;
    const auto& strips = mMixerDesk->strips();
    const int p = mMixerDesk->scrollIndex() + slot;
    if (p >= static_cast<int>(strips.size()) - 1)
        return false;
    const auto& strip = strips[static_cast<size_t>(p + 1)];
    if (strip.kind == ovra::ui::MixerStripRef::Master)
        return false;
    tier = strip.kind == ovra::ui::MixerStripRef::Group ? ovra::assignTargets::DeskTier::group
                                                    : ovra::assignTargets::DeskTier::pad;
    index = strip.index;
    return true;
}

void MachineView::attachDeskTargets()
{
    auto& registry = mProcessor.getControlRegistry();
    ovra::DeskButtonRegistrar::Hooks hooks;
    hooks.isActive = [this](ovra::assignTargets::DeskTier tier, int index, bool mute)
    {
        if (mMixerModel == nullptr)
            return false;
        const auto strip = stripOfTier(tier, index);
        return mute ? mMixerModel->isStripMuted(strip) : mMixerModel->isStripSoloed(strip);
    };
    hooks.toggle = [this](ovra::assignTargets::DeskTier tier, int index, bool mute)
    { mStripEdits.toggleMixerMuteSolo(stripOfTier(tier, index), mute); };
    hooks.stepGroup = [this](int pad, int delta) { mStripEdits.stepPadGroup(pad, delta); };
    mDeskButtonsRegistration.attach(registry, std::move(hooks));
    mDeskSlotsRegistration.attach(registry, [this](int slot, ovra::assignTargets::DeskTier& tier, int& index)
                                  { return resolveDeskSlot(slot, tier, index); });
}
} // namespace ovra::ui
