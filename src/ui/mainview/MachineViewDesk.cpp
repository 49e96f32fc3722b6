// The mixer desk (built by the wiring, MachineViewWiringParts.cpp): its meters, renames and what
// the processor's desk targets (mute, solo and group steps of every strip, and the desk's slots)
// learn from it: the strips the desk shows.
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

// The desk's targets are the processor's: while this view lives it tells them what the desk shows
// at each position, and hears of the steps they take, so that the desk shows them.
void MachineView::attachDeskTargets()
{
    mProcessor.setDeskView([this](int slot, ovra::assignTargets::DeskTier& tier, int& index)
                           { return resolveDeskSlot(slot, tier, index); },
                           [this]
                           {
                               if (mStripEdits.onMixChanged)
                                   mStripEdits.onMixChanged();
                           });
}
} // namespace ovra::ui::mainview
