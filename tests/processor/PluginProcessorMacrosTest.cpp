/*
 * Checks that mapping control targets to the processor's macro slots is all or nothing, can be
 * undone and keeps the project's table in step with the live slots. A batch of changes goes
 * through mapMacroTargets() with a kind, which decides what is accepted and how the undo step is
 * named. The last test covers the way values changed by a state restore reach the host. Slots
 * count from 1 but table entries and host parameters from 0, so slot 5 is index 4.
 */
#include "processor/PluginProcessor.h"

#include "controls/HostSlots.h"
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

using ovra::MacroSlotChange;
using ovra::PluginProcessor;

namespace
{
// A processor with two drivable targets, one readable only, and swing.
struct PluginProcessorMacrosTest : testing::Test
{
    PluginProcessorMacrosTest()
    {
        auto& registry = processor.getControlRegistry();
        for (const char* id : {"p1.volume", "p2.volume"})
            registry.registerControl(ovra::test::testTargetOn(target, "pad", id));
        using ovra::test::testTarget;
        // The empty setter makes this target readable only. Kind 0 refuses it, while kind 2
        // accepts it.
        registry.registerControl(testTarget("pad", "p1.name", "Name", [] { return 0.0f; }, {}));
        registry.registerControl(testTarget(
            "app", "swing", "Swing", [] { return 0.5f; }, [](float) {}));
        // This one has a setter, so its refusal further down is due to its being an app target
        // other than swing.
        registry.registerControl(testTarget(
            "app", "runStop", "Run", [] { return 0.0f; }, [](float) {}));
    }

    // Needs a processor that has host slots; the first test asserts that before it uses this.
    ovra::HostSlots& slots() { return *processor.getHostSlots(); }

    // The kinds appear in the undo names: 0 is Map, 1 Clear, 2 Default and 3 Reset. The old fields
    // are left empty for the processor to fill in. They are lost with the local batch, so a test
    // that wants them builds its own.
    bool map(int slot, const juce::String& scope, const juce::String& id, int kind = 0, float value = 0.0f)
    {
        std::vector<MacroSlotChange> changes{{slot, {}, {}, scope, id, 0.0f, value}};
        return processor.mapMacroTargets(changes, kind);
    }

    // Reads the table from the project and not from the live slots, so that comparing the two
    // shows whether they agree.
    ovra::HostSlotMappingSnapshot storedMap()
    {
        return ovra::HostParams::readSlots(processor.getProjectState().getChildWithName(ovra::ids::hostParams));
    }

    // Declared before the processor, so it still exists while the processor and its registry are
    // destroyed.
    float target = 0.5f;
    PluginProcessor processor;
};
} // namespace

TEST_F(PluginProcessorMacrosTest, TheSlotsStartFromTheProjectsTable)
{
    ASSERT_NE(processor.getHostSlots(), nullptr);
    EXPECT_EQ(processor.getParameters().size(), 64);
    EXPECT_EQ(slots().macroMap(), storedMap());
    EXPECT_EQ(processor.macroMapSnapshot()[32], 1.0f) << "the default table's volume slots";
}

TEST_F(PluginProcessorMacrosTest, TakingATargetFromAnotherSlotIsOneUndoableStep)
{
    ASSERT_TRUE(map(7, "pad", "p1.volume"));
    const float slot7Value = slots().macroSlot(7).value;
    const auto slot3Before = slots().macroSlot(3);

    // The batch names only slot 3. Slot 7 is freed by the processor, because a target is taken
    // away from the slot that held it.
    std::vector<MacroSlotChange> changes{{3, {}, {}, "pad", "p1.volume", 0.0f, 0.0f}};
    ASSERT_TRUE(processor.mapMacroTargets(changes, 0));
    EXPECT_EQ(changes[0].oldId, slot3Before.id) << "the caller's record receives its old fields";
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescription(), "Map Macro");
    EXPECT_FALSE(slots().macroSlot(7).assigned);
    EXPECT_EQ(slots().macroSlot(7).value, slot7Value) << "the freed slot keeps its value";
    EXPECT_EQ(slots().macroSlot(3).id, "p1.volume");
    EXPECT_EQ(storedMap(), slots().macroMap()) << "the project holds the new map";

    // A single undo has to give the target back to slot 7 and restore slot 3 together.
    ASSERT_TRUE(processor.getEditHistory().undo());
    EXPECT_EQ(slots().macroSlot(7).id, "p1.volume");
    EXPECT_EQ(slots().macroSlot(3).id, slot3Before.id);
    EXPECT_EQ(storedMap(), slots().macroMap());
}

TEST_F(PluginProcessorMacrosTest, RefusedBatchesChangeNothing)
{
    // Mapped before the snapshot and the undo count are taken, so that the case repeating slot 9
    // has a live target to collide with.
    ASSERT_TRUE(map(9, "pad", "p2.volume"));
    const auto before = slots().macroMap();
    const int undoSteps = processor.getEditHistory().getUndoManager().getUndoDescriptions().size();

    struct Case
    {
        std::vector<MacroSlotChange> changes;
        int kind;
        const char* why;
    };
    // In the "slot 5 twice" case each change would be valid alone, so the batch must be refused as
    // a whole and not applied up to the clash.
    const Case cases[] = {
        {{}, 0, "an empty batch"},
        {{{5, {}, {}, "pad", "p1.volume", 0, 0}, {5, {}, {}, "pad", "p2.volume", 0, 0}}, 0, "slot 5 twice"},
        {{{0, {}, {}, "pad", "p1.volume", 0, 0}}, 0, "slot 0"},
        {{{65, {}, {}, "pad", "p1.volume", 0, 0}}, 0, "slot 65"},
        {{{9, {}, {}, "pad", "p2.volume", 0, 0}}, 0, "the live target it already holds"},
        {{{4, {}, {}, "pad", "p1.name", 0, 0}}, 0, "a target without a setter"},
        {{{4, {}, {}, "pad", "p3.volume", 0, 0}}, 0, "a target that is not registered"},
        {{{4, {}, {}, "app", "runStop", 0, 0}}, 2, "an app target other than swing"},
    };
    // Copied because mapMacroTargets() takes the batch by non-const reference and can write the
    // old fields into it.
    for (auto c : cases)
    {
        EXPECT_FALSE(processor.mapMacroTargets(c.changes, c.kind)) << c.why;
        EXPECT_EQ(slots().macroMap(), before) << c.why;
    }
    // A refused batch must not leave an empty step in the undo history either.
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescriptions().size(), undoSteps);
}

TEST_F(PluginProcessorMacrosTest, ClearKeepsTheValueAndDefaultTakesWellFormedTargets)
{
    ASSERT_TRUE(map(12, "pad", "p1.volume"));
    const float value = slots().macroSlot(12).value;
    ASSERT_TRUE(map(12, {}, {}, 1, 0.9f));
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescription(), "Clear Macro");
    EXPECT_FALSE(slots().macroSlot(12).assigned);
    EXPECT_EQ(slots().macroSlot(12).value, value) << "Clear keeps the value whatever the caller gave";
    EXPECT_FALSE(map(12, {}, {}, 1)) << "clearing an empty slot changes nothing";

    EXPECT_TRUE(map(13, "pad", "p1.name", 2, 0.25f)) << "Default takes a well-formed target without a setter";
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescription(), "Default Macro");
    // Unlike Clear, Default stores the value the caller gave.
    EXPECT_EQ(slots().macroSlot(13).value, 0.25f);
    EXPECT_TRUE(map(14, "app", "swing", 3, 0.5f));
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescription(), "Reset Macros");
}

namespace
{
struct ParameterChangeLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back(index, value);
    }
    // Pure virtual in JUCE's listener, so it needs a body even though the test has no use for it.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<std::pair<int, float>> changes;
};
} // namespace

TEST_F(PluginProcessorMacrosTest, TheHostHearsOfValuesARestoreChangedWhenItEnds)
{
    ParameterChangeLog log;
    processor.addListener(&log);
    auto table = slots().macroMap();
    // Entry 4 belongs to slot 5. The value 0.125 is exact in binary, so the pair can be compared
    // for equality below.
    table.entries[4].lastValue = 0.125f;
    processor.beginStateRestore();
    processor.setMacroMap(table);
    EXPECT_TRUE(log.changes.empty()) << "nothing reaches the host while the restore runs";
    processor.endStateRestore();
    // The processor belongs to the fixture and outlives this local log, so the listener has to be
    // removed before the test ends.
    processor.removeListener(&log);
    // Only the slot whose value changed is reported, not all 64.
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0], (std::pair<int, float>{4, 0.125f}));
    // The mark for slot 5 is gone once the restore has ended and the host has been told.
    EXPECT_FALSE(slots().changedWhileRestoring(5));
}
