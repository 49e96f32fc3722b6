/*
 * Runs planMacroMapping on a small slot table and checks the list of changes it returns, which is
 * empty when a batch is refused or would change nothing. The fixture starts with two live slots, 7
 * and 9, and tests add further ones through assign. Changes go in with their new fields set, and
 * the planner supplies the old ones from the table. The predicate passed along tells the planner
 * which targets a Macro can write.
 */
#include "processor/MacroSlotMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra
{
namespace
{
class MacroSlotMappingTest : public testing::Test
{
protected:
    MacroSlotMappingTest()
    {
        assign(7, "pad:3", "tune", 0.25f);
        assign(9, "master", "gain", 0.5f);
    }

    void assign(int slot, const juce::String& scope, const juce::String& id, float value, bool live = true)
    {
        // Slots are numbered from 1 and the table from 0, so slot 7 sits at index 6.
        auto& s = slots[static_cast<size_t>(slot - 1)];
        s = {scope, id, value, true, live};
    }

    // Takes the batch by reference because the planner also writes the old fields into the
    // caller's records. In these tests kind 0 maps, 1 clears, and 2 and 3 are Default and Reset.
    std::vector<HostSlotMappingChange> plan(std::vector<HostSlotMappingChange>& changes, int kind)
    {
        return planMacroMapping(slots, changes, static_cast<MacroMapAction>(kind),
                                [](const juce::String& scope, const juce::String& id)
                                {
                                    // Targets that can be read but not written are not mappable.
                                    return !(scope == "meter" || id == "readOnly");
                                });
    }

    // Leaves the old fields unset; a test that finds them filled knows the planner did it.
    static HostSlotMappingChange change(int slot, const juce::String& scope, const juce::String& id,
                                        float value = 0.0f)
    {
        HostSlotMappingChange c;
        c.slot = slot;
        c.newScope = scope;
        c.newId = id;
        c.newValue = value;
        return c;
    }

    MacroSlotTable slots;
};

TEST_F(MacroSlotMappingTest, MappingATakenTargetFreesItsSlotFirst)
{
    std::vector<HostSlotMappingChange> changes{change(3, "pad:3", "tune")};
    const auto result = plan(changes, 0);
    ASSERT_EQ(result.size(), 2u);
    // Slot 7 is emptied before slot 3 takes its target, so performing the list in order never
    // leaves two slots on one target. The freed slot keeps its value of 0.25.
    EXPECT_EQ(result[0].slot, 7);
    EXPECT_EQ(result[0].oldScope, "pad:3");
    EXPECT_TRUE(result[0].newScope.isEmpty() && result[0].newId.isEmpty());
    EXPECT_EQ(result[0].oldValue, 0.25f);
    EXPECT_EQ(result[0].newValue, 0.25f);
    EXPECT_EQ(result[1].slot, 3);
    EXPECT_EQ(result[1].newId, "tune");
    EXPECT_EQ(macroMapUndoName(MacroMapAction::map), "Map Macro");
}

TEST_F(MacroSlotMappingTest, RefusedBatchesGiveNothingToPerform)
{
    struct Case
    {
        const char* what;
        std::vector<HostSlotMappingChange> changes;
        int kind;
    };
    // One bad change refuses the whole batch: in "slot twice" the first change would pass alone.
    // The "app" target is turned down by the planner itself, since the predicate accepts it. For
    // live slot 7 the differing value (0 against 0.25) does not make remapping its own target a
    // change.
    const Case cases[] = {
        {"slot 0", {change(0, "pad:1", "tune")}, 0},
        {"slot 65", {change(65, "pad:1", "tune")}, 0},
        {"slot twice", {change(5, "pad:1", "tune"), change(5, "pad:2", "tune")}, 0},
        {"no setter", {change(4, "pad:1", "readOnly")}, 0},
        {"app target", {change(4, "app", "runStop")}, 2},
        {"scope without id", {change(4, "pad:1", "")}, 2},
        {"empty batch", {}, 0},
        {"mapped to what it holds while live", {change(7, "pad:3", "tune")}, 0},
        {"clearing an empty slot", {change(12, "", "")}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases are const and plan needs a batch it can write to, hence the copy.
        auto changes = c.changes;
        EXPECT_TRUE(plan(changes, c.kind).empty());
    }
}

TEST_F(MacroSlotMappingTest, KindsDecideWhichTargetsAndValuesAreAccepted)
{
    // Default and Reset accept any well-formed target, even one a Macro cannot write.
    for (const int kind : {2, 3})
    {
        // Kind 0 refuses this same target in the test above; here it passes and the requested 0.75
        // is kept.
        auto changes = std::vector<HostSlotMappingChange>{change(4, "pad:1", "readOnly", 0.75f)};
        const auto result = plan(changes, kind);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].newValue, 0.75f);
    }
    // The swing target is the one "app" target a Macro may drive.
    auto swing = std::vector<HostSlotMappingChange>{change(4, "app", "swing")};
    EXPECT_EQ(plan(swing, 0).size(), 1u);

    // Clearing keeps the slot's value, whatever the caller passed.
    auto clear = std::vector<HostSlotMappingChange>{change(9, "", "", 0.9f)};
    const auto cleared = plan(clear, 1);
    ASSERT_EQ(cleared.size(), 1u);
    // Slot 9 holds 0.5, which wins over the 0.9 that was passed in.
    EXPECT_EQ(cleared[0].newValue, 0.5f);
    EXPECT_EQ(clear[0].oldId, "gain"); // the caller's record got its old fields

    // Giving a slot that is not live its own target again counts when the value changes,
    // and a NaN never equals.
    assign(20, "pad:8", "decay", 0.1f, false);
    auto same = std::vector<HostSlotMappingChange>{change(20, "pad:8", "decay", 0.1f)};
    // Held and requested value are both 0.1, so there is nothing to do; 0.3 below does count.
    EXPECT_TRUE(plan(same, 2).empty());
    auto other = std::vector<HostSlotMappingChange>{change(20, "pad:8", "decay", 0.3f)};
    EXPECT_EQ(plan(other, 2).size(), 1u);
    // Slot 21 gets its own target again, so the value decides, and NaN against 0 compares as
    // different.
    assign(21, "pad:8", "level", std::numeric_limits<float>::quiet_NaN(), false);
    auto nan = std::vector<HostSlotMappingChange>{change(21, "pad:8", "level", 0.0f)};
    EXPECT_EQ(plan(nan, 0).size(), 1u);
}

// The name for `map` is checked in MappingATakenTargetFreesItsSlotFirst.
TEST(MacroMapActionTest, UndoNames)
{
    EXPECT_EQ(macroMapUndoName(MacroMapAction::clear), "Clear Macro");
    EXPECT_EQ(macroMapUndoName(MacroMapAction::restoreDefault), "Default Macro");
    EXPECT_EQ(macroMapUndoName(MacroMapAction::resetAll), "Reset Macros");
}
} // namespace
} // namespace ovra
