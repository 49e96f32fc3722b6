// The mixer desk's assign targets: mute, solo and group steps of every strip, and the desk's
// slots, which follow the strips the desk shows.
#include "processor/PluginProcessor.h"
#include "ui/mainview/MachineView.h"

namespace
{
ovra::MixerStripRef stripOfTier(ovra::assignTargets::DeskTier tier, int index)
{
    // Only pad and group strips have these targets.
    return {tier == ovra::assignTargets::DeskTier::group ? 1 : 2, index};
}
} // namespace

void MachineView::attachDeskTargets()
{
    auto& registry = mProcessor.getControlRegistry();
    ovra::DeskButtonRegistrar::Hooks hooks;
    hooks.isActive = [this](ovra::assignTargets::DeskTier tier, int index, bool mute)
    { return mStripEdits.isMuteSoloOn(stripOfTier(tier, index), mute); };
    hooks.toggle = [this](ovra::assignTargets::DeskTier tier, int index, bool mute)
    { mStripEdits.toggleMixerMuteSolo(stripOfTier(tier, index), mute); };
    hooks.stepGroup = [this](int pad, int delta) { mStripEdits.stepPadGroup(pad, delta); };
    mDeskButtonsRegistration.attach(registry, std::move(hooks));
    // The desk joins the view later; until then no slot has a strip to drive.
    mDeskSlotsRegistration.attach(registry, [](int, ovra::assignTargets::DeskTier&, int&) { return false; });
}
