#pragma once

#include "model/Identifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace ovra::test
{
// Builds the `effectSlot` nodes that chains read, the way the effects controller writes
// them. A slotIndex of -1 leaves the property out.
inline juce::ValueTree makeSlot(const juce::String& type, int64_t instanceId, int slotIndex = -1,
                                double wetDry = 1.0, bool bypass = false)
{
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, type, nullptr);
    slot.setProperty(ids::effectInstanceId, static_cast<juce::int64>(instanceId), nullptr);
    if (slotIndex >= 0)
        slot.setProperty(ids::slotIndex, slotIndex, nullptr);
    slot.setProperty(ids::wetDry, wetDry, nullptr);
    slot.setProperty(ids::bypass, bypass, nullptr);
    return slot;
}

// Sets one stored parameter value of a slot (its `effectParams` child, created when missing).
inline void setSlotParam(juce::ValueTree slot, const juce::String& id, double value)
{
    auto params = slot.getOrCreateChildWithName(ids::effectParams, nullptr);
    params.setProperty(juce::Identifier(id), value, nullptr);
}

// A gain slot at the given level in dB.
inline juce::ValueTree makeGainSlot(int64_t instanceId, double gainDb, double wetDry = 1.0)
{
    auto slot = makeSlot("gain", instanceId, -1, wetDry);
    setSlotParam(slot, "gain", gainDb);
    return slot;
}
} // namespace ovra::test
