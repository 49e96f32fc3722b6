/*
 * Registers targets for the desk's 32 positions that hold no state of their own and forward to the
 * target of the strip shown there. On each read or write a lambda asks the resolver for the strip,
 * turns the answer into a stable address and looks that up in the registry. Fields are converted
 * between the 0..1 slot position and the target's own range, while button values pass through
 * unchanged.
 */
#include "controls/DeskSlotRegistrar.h"

#include "model/Identifiers.h"

#include <algorithm>

namespace ovra
{
namespace
{
constexpr int deskSlots = 32;
// The place in each list is the field or button number that goes into the addresses, so the order
// must match them: button 2 is Group Down here and in the desk button registrar.
const char* const deskFieldWords[] = {"Gain", "EQ Hi", "EQ Hi-Mid", "EQ Lo-Mid", "EQ Low", "Comp", "Fader"};
const char* const deskButtonWords[] = {"Mute", "Solo", "Group Down", "Group Up"};

// The target a slot's field forwards to now: a pad's gain is its own volume.
ControlAddress slotFieldTarget(const DeskSlotRegistrar::SlotResolver& resolve, int slot, int field)
{
    assignTargets::DeskTier tier = assignTargets::DeskTier::pad;
    int index = 0;
    // Without a resolver, or with no strip at the slot, the address stays default-constructed.
    if (!resolve || !resolve(slot, tier, index))
        return {};
    if (tier == assignTargets::DeskTier::pad && field == 0)
        return ControlAddress::stable(padScope(index), ids::volume.toString());
    return assignTargets::deskAddress(tier, index, field);
}

ControlAddress slotButtonTarget(const DeskSlotRegistrar::SlotResolver& resolve, int slot, int button)
{
    assignTargets::DeskTier tier = assignTargets::DeskTier::pad;
    int index = 0;
    if (!resolve || !resolve(slot, tier, index))
        return {};
    return assignTargets::tierButtonAddress(tier, index, button);
}

ControlDescriptor slotField(ControlRegistry& registry, const DeskSlotRegistrar::SlotResolver& resolve, int slot,
                            int field)
{
    ControlDescriptor descriptor;
    descriptor.address = assignTargets::deskSlotParamAddress(static_cast<unsigned>(slot), field);
    descriptor.label = "Mixer Strip " + juce::String(slot + 1) + " " + deskFieldWords[field];
    descriptor.kind = ControlKind::continuous;
    descriptor.defaultValue = 0.5f;
    auto* owner = &registry;
    descriptor.setter = [owner, resolve, slot, field](float position)
    {
        // Looked up at every call, because both the strip at this slot and the descriptor
        // registered for it can change between two calls.
        const auto* target = owner->find(slotFieldTarget(resolve, slot, field));
        if (target == nullptr || !target->setter)
            return;
        // The slot's position as the target's value; a copy of the setter, as it may re-register.
        const float value = valueAtNormalisedPosition(*target, std::clamp(position, 0.0f, 1.0f));
        const auto setter = target->setter;
        setter(value);
    };
    descriptor.getter = [owner, resolve, slot, field]
    {
        const auto* target = owner->find(slotFieldTarget(resolve, slot, field));
        if (target == nullptr || !target->getter)
            return 0.0f;
        const auto getter = target->getter;
        return normalisedPositionOf(*target, getter());
    };
    return descriptor;
}

ControlDescriptor slotButton(ControlRegistry& registry, const DeskSlotRegistrar::SlotResolver& resolve, int slot,
                             int button)
{
    ControlDescriptor descriptor;
    descriptor.address = assignTargets::deskSlotButtonAddress(static_cast<unsigned>(slot), button);
    descriptor.label = "Mixer Strip " + juce::String(slot + 1) + " " + deskButtonWords[button];
    // Mute and solo (0 and 1) hold a state; the two group steps (2 and 3) only fire.
    descriptor.kind = button < 2 ? ControlKind::toggle : ControlKind::trigger;
    auto* owner = &registry;
    descriptor.setter = [owner, resolve, slot, button](float value)
    {
        const auto* target = owner->find(slotButtonTarget(resolve, slot, button));
        if (target == nullptr || !target->setter)
            return;
        // Copied before the call for the same reason as in slotField: the write may replace the
        // descriptor that owns this setter.
        const auto setter = target->setter;
        setter(value);
    };
    descriptor.getter = [owner, resolve, slot, button]
    {
        const auto* target = owner->find(slotButtonTarget(resolve, slot, button));
        if (target == nullptr || !target->getter)
            return 0.0f;
        const auto getter = target->getter;
        return getter();
    };
    return descriptor;
}
} // namespace

void DeskSlotRegistrar::attach(ControlRegistry& registry, SlotResolver resolveSlot)
{
    std::vector<ControlDescriptor> descriptors;
    // Each slot has 7 fields and 4 buttons, so 32 slots give 352 descriptors.
    descriptors.reserve(deskSlots * 11);
    for (int slot = 0; slot < deskSlots; ++slot)
    {
        for (int field = 0; field < 7; ++field)
            descriptors.push_back(slotField(registry, resolveSlot, slot, field));
        for (int button = 0; button < 4; ++button)
            descriptors.push_back(slotButton(registry, resolveSlot, slot, button));
    }
    mRegistration.reset(registry, std::move(descriptors));
}
} // namespace ovra
