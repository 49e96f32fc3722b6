/*
 * Checks how HostParams moves the host slot mapping between the project tree and a
 * HostSlotMappingSnapshot, a table of 64 entries with an instance id, a parameter key and a last
 * value. The ensure call fills a new project, readSlots builds a table and repairs what it finds,
 * writeSlots puts a table back, and storeLastValues updates values alone. Slots count from 1 in
 * the tree and from 0 in the table. A TreeChangeCounter attached after the set-up shows that
 * repeating a write leaves the tree untouched.
 */
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace ids = ovra::ids;
using ovra::HostParams;
using ovra::HostSlotMappingSnapshot;

namespace
{
// Stores what it is given without checks, so tests can plant duplicates, numbers out of range and
// values that need repair.
juce::ValueTree slotChild(int slot, const juce::String& instanceId, const juce::String& paramKey,
                          juce::var value)
{
    juce::ValueTree child(ids::hostParamSlot);
    child.setProperty(ids::slot, slot, nullptr);
    child.setProperty(ids::instanceId, instanceId, nullptr);
    child.setProperty(ids::paramKey, paramKey, nullptr);
    child.setProperty(ids::lastValue, value, nullptr);
    return child;
}

// Slot 1 is entries[0] and slot 64 is entries[63]; nothing checks the range. The result refers
// into the table, so a temporary table may be used within one expression but not kept by
// reference.
const HostSlotMappingSnapshot::Entry& entryOf(const HostSlotMappingSnapshot& table, int slot)
{
    return table.entries[static_cast<size_t>(slot - 1)];
}
} // namespace

// The default map gives slots 1 to 32 the pitch of pads 0 to 31 and slots 33 to 64 their volume,
// so slot 33 is pad.0 again. The cases take both ends of each half, and the comparison with the
// default table covers the rest.
TEST(HostParams, NewProjectGetsSixtyFourDefaultSlots)
{
    juce::ValueTree root(ids::projectState);
    HostParams::ensure(root);

    const auto hostParams = root.getChildWithName(ids::hostParams);
    ASSERT_TRUE(hostParams.isValid());
    EXPECT_EQ(static_cast<int>(hostParams.getProperty(ids::schemaVersion)), 1);
    ASSERT_EQ(hostParams.getNumChildren(), 64);

    const struct
    {
        int slot;
        const char* instanceId;
        const char* paramKey;
        float value;
    } cases[] = {
        {1, "pad.0", "pitch", 64.0f / 127.0f},
        {32, "pad.31", "pitch", 64.0f / 127.0f},
        {33, "pad.0", "volume", 1.0f},
        {64, "pad.31", "volume", 1.0f},
    };
    const auto table = HostParams::readSlots(hostParams);
    for (const auto& c : cases)
    {
        const auto child = hostParams.getChild(c.slot - 1);
        EXPECT_EQ(static_cast<int>(child.getProperty(ids::slot)), c.slot);
        EXPECT_EQ(child.getProperty(ids::instanceId).toString(), c.instanceId);
        EXPECT_EQ(child.getProperty(ids::paramKey).toString(), c.paramKey);
        EXPECT_TRUE(child.getProperty(ids::lastValue).isDouble());
        // The tree holds a double made from a float, so the expected value is widened from float
        // as well.
        EXPECT_EQ(static_cast<double>(child.getProperty(ids::lastValue)), static_cast<double>(c.value));
        EXPECT_EQ(entryOf(table, c.slot).lastValue, c.value);
    }
    EXPECT_NEAR(entryOf(table, 1).lastValue, 0.503937006f, 1e-9f);
    EXPECT_EQ(table, HostParams::defaultSlotTable());

    TreeChangeCounter counter(root);
    HostParams::ensure(root);
    EXPECT_EQ(counter.changes(), 0);
}

// One slot child is enough for the node to count as set up: it is neither filled up to 64 slots
// nor given a schema version.
TEST(HostParams, EnsureLeavesANodeWithASlotAlone)
{
    juce::ValueTree root(ids::projectState);
    juce::ValueTree hostParams(ids::hostParams);
    hostParams.appendChild(slotChild(3, "pad.2", "pan", 0.2), nullptr);
    root.appendChild(hostParams, nullptr);

    TreeChangeCounter counter(root);
    HostParams::ensure(root);
    EXPECT_EQ(counter.changes(), 0);
    EXPECT_EQ(hostParams.getNumChildren(), 1);
    EXPECT_FALSE(hostParams.hasProperty(ids::schemaVersion));
}

TEST(HostParams, ReadingKeepsTheFirstOfEachNumberAndIgnoresOthers)
{
    juce::ValueTree hostParams(ids::hostParams);
    hostParams.appendChild(slotChild(5, "pad.1", "pitch", 0.25), nullptr);
    hostParams.appendChild(slotChild(5, "pad.9", "volume", 0.75), nullptr);
    hostParams.appendChild(slotChild(0, "pad.3", "pitch", 0.5), nullptr);
    hostParams.appendChild(slotChild(65, "pad.4", "pitch", 0.5), nullptr);
    // This child has a valid number, 6, but the wrong type, so it must be skipped by type.
    hostParams.appendChild(juce::ValueTree(ids::param).setProperty(ids::slot, 6, nullptr), nullptr);

    const auto table = HostParams::readSlots(hostParams);
    EXPECT_EQ(entryOf(table, 5).instanceId, "pad.1");
    EXPECT_EQ(entryOf(table, 5).lastValue, 0.25f);
    for (int slot = 1; slot <= 64; ++slot)
    {
        if (slot != 5)
        {
            EXPECT_FALSE(entryOf(table, slot).isMapped()) << slot;
        }
    }

    // An invalid tree reads as an empty table and not as the default map.
    EXPECT_EQ(HostParams::readSlots(juce::ValueTree()), HostSlotMappingSnapshot());
}

// Finite values are clamped to 0 to 1, so 1.7 reads as 1 and -0.2 as 0. Infinity is not clamped to
// 1: like NaN, it takes the slot's default. A missing value reads as 0.
TEST(HostParams, ReadingRepairsValues)
{
    const struct
    {
        juce::var stored;
        float read;
    } cases[] = {
        {juce::var(1.7), 1.0f},
        {juce::var(-0.2), 0.0f},
        // Not finite: the default map's value of slot 1 (the pitch at 64/127).
        {juce::var(std::numeric_limits<double>::quiet_NaN()), 64.0f / 127.0f},
        {juce::var(std::numeric_limits<double>::infinity()), 64.0f / 127.0f},
        {juce::var(0.4), 0.4f},
        {juce::var(), 0.0f},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree hostParams(ids::hostParams);
        auto child = slotChild(1, "pad.0", "pitch", c.stored);
        // A void value set on a ValueTree still leaves a property behind, so it is removed to test
        // a property that is absent.
        if (c.stored.isVoid())
            child.removeProperty(ids::lastValue, nullptr);
        hostParams.appendChild(child, nullptr);
        EXPECT_EQ(entryOf(HostParams::readSlots(hostParams), 1).lastValue, c.read) << c.stored.toString();
    }
}

// The two texts count as a pair. With the key empty, the stored "pad.4" is dropped as well, while
// the value of 0.6 is read as usual.
TEST(HostParams, ASlotMissingATextIsUnmappedButKeepsItsValue)
{
    juce::ValueTree hostParams(ids::hostParams);
    hostParams.appendChild(slotChild(2, "pad.4", "", 0.6), nullptr);
    const auto table = HostParams::readSlots(hostParams);
    const auto& entry = entryOf(table, 2);
    EXPECT_TRUE(entry.instanceId.isEmpty());
    EXPECT_TRUE(entry.paramKey.isEmpty());
    EXPECT_EQ(entry.lastValue, 0.6f);
}

TEST(HostParams, WritingTheSameTableTwiceChangesNothing)
{
    juce::ValueTree root(ids::projectState);
    auto table = HostParams::defaultSlotTable();
    // Index 9 is slot 10. Slot 11 is emptied next, yet it still gets a child, which is why 64
    // children are expected.
    table.entries[9] = {"fx.master.0", "mix", 0.3f};
    table.entries[10] = {};

    HostParams::writeSlots(root, table);
    const auto hostParams = root.getChildWithName(ids::hostParams);
    EXPECT_EQ(static_cast<int>(hostParams.getProperty(ids::schemaVersion)), 1);
    ASSERT_EQ(hostParams.getNumChildren(), 64);
    EXPECT_EQ(HostParams::readSlots(hostParams), table);

    TreeChangeCounter counter(root);
    HostParams::writeSlots(root, table);
    EXPECT_EQ(counter.changes(), 0);
}

TEST(HostParams, WritingUpdatesExistingSlotsAndLeavesStrangersAlone)
{
    juce::ValueTree root(ids::projectState);
    juce::ValueTree hostParams(ids::hostParams);
    // Slot 70 is out of range, and slot 3 appears twice with different contents.
    hostParams.appendChild(slotChild(70, "pad.1", "pitch", 0.1), nullptr);
    hostParams.appendChild(slotChild(3, "pad.1", "pitch", 0.1), nullptr);
    hostParams.appendChild(slotChild(3, "pad.9", "pan", 0.9), nullptr);
    root.appendChild(hostParams, nullptr);

    auto table = HostParams::defaultSlotTable();
    HostParams::writeSlots(root, table);

    // Slot 3 already exists, so 63 of the 64 table slots are appended to the three children. The
    // first slot 3 becomes pad.2, the default, and the second keeps pad.9. Reading takes the first
    // of each number, so the table still comes back unchanged.
    EXPECT_EQ(hostParams.getNumChildren(), 3 + 63);
    EXPECT_EQ(hostParams.getChild(0).getProperty(ids::paramKey).toString(), "pitch");
    EXPECT_EQ(static_cast<int>(hostParams.getChild(0).getProperty(ids::slot)), 70);
    EXPECT_EQ(hostParams.getChild(1).getProperty(ids::instanceId).toString(), "pad.2");
    EXPECT_EQ(hostParams.getChild(2).getProperty(ids::instanceId).toString(), "pad.9");
    EXPECT_EQ(HostParams::readSlots(hostParams), table);
}

TEST(HostParams, StoringValuesTouchesOnlyExistingSlots)
{
    std::array<float, HostSlotMappingSnapshot::slotCount> values{};
    values.fill(0.25f);

    // A project without the node stays without it: storing values never creates one.
    juce::ValueTree bare(ids::projectState);
    TreeChangeCounter bareCounter(bare);
    HostParams::storeLastValues(bare, values);
    EXPECT_EQ(bareCounter.changes(), 0);
    EXPECT_EQ(bare.getNumChildren(), 0);

    juce::ValueTree root(ids::projectState);
    juce::ValueTree hostParams(ids::hostParams);
    hostParams.appendChild(slotChild(4, "pad.3", "pitch", 0.5), nullptr);
    root.appendChild(hostParams, nullptr);
    // Index 3 is slot 4, the one slot present. The other 63 values have no child to go to and add
    // none.
    values[3] = 0.8f;
    HostParams::storeLastValues(root, values);
    EXPECT_EQ(hostParams.getNumChildren(), 1);
    EXPECT_EQ(static_cast<double>(hostParams.getChild(0).getProperty(ids::lastValue)),
              static_cast<double>(0.8f));

    TreeChangeCounter counter(root);
    HostParams::storeLastValues(root, values);
    EXPECT_EQ(counter.changes(), 0);
}
