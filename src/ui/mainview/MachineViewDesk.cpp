// The mixer desk (built by the wiring, MachineViewWiringParts.cpp): its meters, renames and
// assign targets: mute, solo and group steps of every strip, and the desk's slots, which follow
// the strips the desk shows.
#include "engine/AudioEngine.h"
#include "engine/MeterTap.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/StripNameCommand.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/MachineView.h"

namespace ovra::ui::mainview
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

void MachineView::requestRename(const ovra::ui::MixerStripRef& strip)
{
    if (mParts.renamePadDialog == nullptr || mParts.mixerModel == nullptr ||
        strip.kind == ovra::ui::MixerStripRef::Master)
        return;
    const bool pad = strip.kind == ovra::ui::MixerStripRef::Pad;
    const auto label = mParts.mixerModel->stripShortLabel(strip);
    const auto title = pad ? "Rename Pad " + label : "Rename Group " + juce::String(strip.index);
    // A name equal to the strip's own label or default name is not a rename.
    const auto reference = pad ? label : ovra::MixerGroups::defaultName(strip.index);
    mParts.renamePadDialog->onRename = [safe = juce::WeakReference<MachineView>(this), strip, pad,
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
        if (safe->mParts.mixerDesk != nullptr)
            safe->mParts.mixerDesk->refreshStrips();
    };
    prepareRenameDialog("Rename");
    mParts.renamePadDialog->show(title, mParts.mixerModel->stripDisplayName(strip));
}

bool MachineView::resolveDeskSlot(int slot, ovra::assignTargets::DeskTier& tier, int& index) const
{
    if (mParts.mixerDesk == nullptr)
        return false;
    mParts.mixerDesk->refreshIfStale();
    if (slot < 0 || slot >= mParts.mixerDesk->slotCount())
        return false;
    const auto& strips = mParts.mixerDesk->strips();
    const int p = mParts.mixerDesk->scrollIndex() + slot;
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
        if (mParts.mixerModel == nullptr)
            return false;
        const auto strip = stripOfTier(tier, index);
        return mute ? mParts.mixerModel->isStripMuted(strip) : mParts.mixerModel->isStripSoloed(strip);
    };
    hooks.toggle = [this](ovra::assignTargets::DeskTier tier, int index, bool mute)
    { mStripEdits.toggleMixerMuteSolo(stripOfTier(tier, index), mute); };
    hooks.stepGroup = [this](int pad, int delta) { mStripEdits.stepPadGroup(pad, delta); };
    mDeskButtonsRegistration.attach(registry, std::move(hooks));
    mDeskSlotsRegistration.attach(registry, [this](int slot, ovra::assignTargets::DeskTier& tier, int& index)
                                  { return resolveDeskSlot(slot, tier, index); });
}
} // namespace ovra::ui::mainview
