/*
 * Builds the control descriptors for the mixer desk's mute, solo and group step buttons and hands
 * them to the registry as one set. The attach call walks the strips and has muteSolo and groupStep
 * build each descriptor. Their lambdas hold copies of the hooks they use, so a later write to a
 * target goes straight to the desk's owner and not back through the registrar.
 */
#include "controls/DeskButtonRegistrar.h"

#include "model/PadNumbering.h"

namespace ovra
{
ControlDescriptor DeskButtonRegistrar::muteSolo(DeskTier tier, int index, bool mute, const Hooks& hooks)
{
    ControlDescriptor descriptor;
    descriptor.address = assignTargets::tierButtonAddress(tier, index, mute ? 0 : 1);
    // Pad indexes start at 0 and group indexes at 1, so pad 0 reads "Pad 1 Mute" and group 1 reads
    // "Group 1 Mute".
    descriptor.label = (tier == DeskTier::pad ? "Pad " + juce::String(index + 1) : "Group " + juce::String(index)) +
                       (mute ? " Mute" : " Solo");
    descriptor.kind = ControlKind::toggle;
    const auto isActive = hooks.isActive;
    const auto toggle = hooks.toggle;
    descriptor.getter = [isActive, tier, index, mute] { return isActive && isActive(tier, index, mute) ? 1.0f : 0.0f; };
    descriptor.setter = [isActive, toggle, tier, index, mute](float value)
    {
        const bool active = isActive && isActive(tier, index, mute);
        // The hook can only toggle, so it is called just when the wanted state differs: with mute
        // on, 1.0 changes nothing and 0.0 toggles once. Exactly 0.5 counts as off.
        if ((value > 0.5f) != active && toggle)
            toggle(tier, index, mute);
    };
    return descriptor;
}

ControlDescriptor DeskButtonRegistrar::groupStep(int pad, int direction, const Hooks& hooks)
{
    ControlDescriptor descriptor;
    descriptor.address = assignTargets::tierButtonAddress(DeskTier::pad, pad, direction < 0 ? 2 : 3);
    descriptor.label = "Pad " + juce::String(pad + 1) + (direction < 0 ? " Group Down" : " Group Up");
    descriptor.kind = ControlKind::trigger;
    const auto stepGroup = hooks.stepGroup;
    descriptor.getter = [] { return 0.0f; };
    descriptor.setter = [stepGroup, pad, direction](float value)
    {
        // Only a positive value steps, so the 0 of a button release does not move the group a
        // second time.
        if (value > 0.0f && stepGroup)
            stepGroup(pad, direction);
    };
    return descriptor;
}

void DeskButtonRegistrar::attach(ControlRegistry& registry, Hooks hooks)
{
    const bool muteSoloHooks = hooks.isActive && hooks.toggle;
    std::vector<ControlDescriptor> descriptors;
    descriptors.reserve(32 * 4 + 32 * 2);
    for (int pad = 0; pad < 32; ++pad)
    {
        if (muteSoloHooks)
        {
            descriptors.push_back(muteSolo(DeskTier::pad, pad, true, hooks));
            descriptors.push_back(muteSolo(DeskTier::pad, pad, false, hooks));
        }
        if (hooks.stepGroup)
        {
            descriptors.push_back(groupStep(pad, -1, hooks));
            descriptors.push_back(groupStep(pad, +1, hooks));
        }
    }
    if (muteSoloHooks)
        for (int group = firstGroup; group <= lastGroup; ++group)
        {
            descriptors.push_back(muteSolo(DeskTier::group, group, true, hooks));
            descriptors.push_back(muteSolo(DeskTier::group, group, false, hooks));
        }
    mRegistration.reset(registry, std::move(descriptors));
}
} // namespace ovra
