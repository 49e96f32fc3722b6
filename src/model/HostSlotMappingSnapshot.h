#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace ovra
{
// What the host's 64 automation macros drive: one entry per slot, entry n-1 for slot
// n. An entry names its control target by an instance id and a parameter key and
// keeps the macro's last normalised value (0..1). An entry with both texts empty is an
// unmapped slot. A plain value type.
struct HostSlotMappingSnapshot
{
    static constexpr int slotCount = 64;

    struct Entry
    {
        juce::String instanceId;
        juce::String paramKey;
        float lastValue = 0.0f;

        bool isMapped() const { return instanceId.isNotEmpty() && paramKey.isNotEmpty(); }
        bool operator==(const Entry&) const = default;
    };

    std::array<Entry, slotCount> entries;

    bool operator==(const HostSlotMappingSnapshot&) const = default;
};
} // namespace ovra
