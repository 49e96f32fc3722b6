/*
 * Converts between the slot table and the `hostParams` node of a project tree. ensure seeds a node
 * that has no slots, readSlots turns a node into a repaired table, and writeSlots brings a node in
 * line with a table. Slots are matched by their stored number, not by child position; numbers
 * start at 1 and array entries at 0, hence the `slot - 1` in the lookups.
 */
#include "model/HostParams.h"

#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

#include <cmath>

namespace ovra
{
namespace
{
constexpr float defaultPitchValue = 64.0f / 127.0f;

bool isSlotNumber(int slot)
{
    return slot >= 1 && slot <= HostSlotMappingSnapshot::slotCount;
}

// Children of other types do not count, so a node holding only those is still filled by ensure.
bool hasAnySlot(const juce::ValueTree& hostParams)
{
    for (const auto& child : hostParams)
        if (child.hasType(ids::hostParamSlot))
            return true;
    return false;
}

// A stored value clamped to 0..1; one that is not finite takes the default map's value.
float repairedValue(double value, float defaultValue)
{
    // Must come before the clamp: NaN compares false against both limits and would pass through
    // jlimit unchanged, and an infinity would turn into 0 or 1.
    if (!std::isfinite(value))
        return defaultValue;
    return static_cast<float>(juce::jlimit(0.0, 1.0, value));
}
} // namespace

HostSlotMappingSnapshot HostParams::defaultSlotTable()
{
    HostSlotMappingSnapshot table;
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto instanceId = "pad." + juce::String(pad);
        // Pad 0 takes entries 0 and 32 (slots 1 and 33), pad 31 entries 31 and 63 (slots 32 and
        // 64).
        table.entries[static_cast<size_t>(pad)] = {instanceId, ids::pitch.toString(), defaultPitchValue};
        table.entries[static_cast<size_t>(pad + numPads)] = {instanceId, ids::volume.toString(), 1.0f};
    }
    return table;
}

void HostParams::ensure(juce::ValueTree& root)
{
    auto hostParams = ensureChild(root, ids::hostParams);
    // One slot is enough to leave the node alone: with only slot 5 present, the other 63 are not
    // added here and read as unmapped until writeSlots appends them.
    if (!hostParams.isValid() || hasAnySlot(hostParams))
        return;

    hostParams.setProperty(ids::schemaVersion, schemaVersion, nullptr);
    const auto table = defaultSlotTable();
    for (int slot = 1; slot <= HostSlotMappingSnapshot::slotCount; ++slot)
        hostParams.appendChild(makeSlotTree(slot, table.entries[static_cast<size_t>(slot - 1)]), nullptr);
}

HostSlotMappingSnapshot HostParams::readSlots(const juce::ValueTree& hostParams)
{
    HostSlotMappingSnapshot table;
    const auto defaults = defaultSlotTable();
    std::array<bool, HostSlotMappingSnapshot::slotCount> seen{};

    for (const auto& child : hostParams)
    {
        if (!child.hasType(ids::hostParamSlot))
            continue;
        // The fallback 0 lies outside 1..64, so a child without a slot number is skipped.
        const int slot = readInt(child, ids::slot, 0);
        if (!isSlotNumber(slot) || seen[static_cast<size_t>(slot - 1)])
            continue;
        // Marked before the texts are looked at, so a first child that turns out unmapped still
        // shuts out a later duplicate with the same number.
        seen[static_cast<size_t>(slot - 1)] = true;

        auto& entry = table.entries[static_cast<size_t>(slot - 1)];
        entry.instanceId = child.getProperty(ids::instanceId).toString();
        entry.paramKey = child.getProperty(ids::paramKey).toString();
        // A missing value reads as 0, not as the default map's value; a stored 1.7 becomes 1.
        entry.lastValue = repairedValue(readDouble(child, ids::lastValue, 0.0),
                                        defaults.entries[static_cast<size_t>(slot - 1)].lastValue);
        // Half an assignment names no target. Clearing both texts makes the entry compare equal to
        // other unmapped ones with the same value.
        if (entry.instanceId.isEmpty() || entry.paramKey.isEmpty())
        {
            entry.instanceId.clear();
            entry.paramKey.clear();
        }
    }
    return table;
}

void HostParams::writeSlots(juce::ValueTree& root, const HostSlotMappingSnapshot& table)
{
    auto hostParams = ensureChild(root, ids::hostParams);
    if (!hostParams.isValid())
        return;
    // var compares across types, so a version held as the text "1" equals the number 1 and is not
    // rewritten.
    if (hostParams.getProperty(ids::schemaVersion) != juce::var(schemaVersion))
        hostParams.setProperty(ids::schemaVersion, schemaVersion, nullptr);

    for (int slot = 1; slot <= HostSlotMappingSnapshot::slotCount; ++slot)
    {
        const auto& entry = table.entries[static_cast<size_t>(slot - 1)];
        // Finds the same first child that readSlots counts; later duplicates stay untouched and
        // have no effect on reading.
        auto child = findSlot(hostParams, slot);
        if (!child.isValid())
        {
            // Goes to the end whatever its number, since lookups do not depend on child order.
            hostParams.appendChild(makeSlotTree(slot, entry), nullptr);
            continue;
        }
        if (child.getProperty(ids::instanceId).toString() != entry.instanceId)
            child.setProperty(ids::instanceId, entry.instanceId, nullptr);
        if (child.getProperty(ids::paramKey).toString() != entry.paramKey)
            child.setProperty(ids::paramKey, entry.paramKey, nullptr);
        setLastValue(child, static_cast<double>(entry.lastValue));
    }
}

void HostParams::storeLastValues(juce::ValueTree& root,
                                 const std::array<float, HostSlotMappingSnapshot::slotCount>& values)
{
    const auto hostParams = root.getChildWithName(ids::hostParams);
    if (!hostParams.isValid())
        return;
    // Unmapped slots get their value too. Values go in as given; the clamp to 0..1 happens in
    // readSlots.
    for (int slot = 1; slot <= HostSlotMappingSnapshot::slotCount; ++slot)
        if (auto child = findSlot(hostParams, slot); child.isValid())
            setLastValue(child, static_cast<double>(values[static_cast<size_t>(slot - 1)]));
}

// The returned ValueTree is a handle to the shared node, not a copy, so setting a property on it
// changes the project's tree.
juce::ValueTree HostParams::findSlot(const juce::ValueTree& hostParams, int slot)
{
    for (const auto& child : hostParams)
        if (child.hasType(ids::hostParamSlot) && readInt(child, ids::slot, 0) == slot)
            return child;
    return {};
}

void HostParams::setLastValue(juce::ValueTree& slotTree, double value)
{
    if (!slotTree.isValid())
        return;
    // An absent property is written even when the value is 0.
    if (slotTree.hasProperty(ids::lastValue) && slotTree.getProperty(ids::lastValue) == juce::var(value))
        return;
    slotTree.setProperty(ids::lastValue, value, nullptr);
}

juce::ValueTree HostParams::makeSlotTree(int slot, const HostSlotMappingSnapshot::Entry& entry)
{
    juce::ValueTree tree(ids::hostParamSlot);
    tree.setProperty(ids::slot, slot, nullptr);
    tree.setProperty(ids::instanceId, entry.instanceId, nullptr);
    tree.setProperty(ids::paramKey, entry.paramKey, nullptr);
    // Widened from float just as writeSlots does, so an unchanged value compares equal there and
    // is not written again.
    tree.setProperty(ids::lastValue, static_cast<double>(entry.lastValue), nullptr);
    return tree;
}
} // namespace ovra
