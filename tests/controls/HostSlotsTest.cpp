#include "controls/HostSlots.h"
#include "controls/HostSlotMappingCommand.h"
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "support/ProcessorStubs.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

#include <cmath>

using ovra::HostSlots;

namespace
{
// An audio processor that only carries parameters.
struct ParameterHolder : ovra::test::ProcessorStubs<>
{
    const juce::String getName() const override { return "holder"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
};

struct HostSlotsTest : testing::Test
{
    HostSlotsTest()
    {
        using ovra::test::testTarget;
        registry.registerControl(ovra::test::testTargetOn(volume, "pad", "p1.volume", "Volume"));
        registry.registerControl(testTarget("pad", "p1.label", "Label", [] { return 0.0f; }, {}));
        registry.registerControl(testTarget(
            "app", "swing", "Swing", [] { return 0.5f; }, [](float) {}));
    }

    float volume = 0.3f;
    ovra::ControlRegistry registry;
    ParameterHolder processor;
    HostSlots slots{registry, processor};
};
} // namespace

TEST_F(HostSlotsTest, TheHostSeesSixtyFourMacroParameters)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), 64);
    EXPECT_EQ(parameters[0]->getName(32), "Macro 1");
    EXPECT_EQ(parameters[63]->getName(32), "Macro 64");
    EXPECT_EQ(slots.parameter(64), parameters[63]);
    EXPECT_EQ(slots.parameter(0), nullptr);
    EXPECT_EQ(slots.parameter(65), nullptr);
}

TEST_F(HostSlotsTest, CandidatesAndMappableTargets)
{
    struct Case
    {
        const char* scope;
        const char* id;
        bool candidate;
        bool mappable;
    };
    for (const auto& c : {Case{"pad", "p1.volume", true, true}, Case{"pad", "p1.label", true, false},
                          Case{"pad", "p9.volume", true, false}, Case{"app", "swing", true, true},
                          Case{"app", "runStop", false, false}, Case{"", "p1.volume", false, false},
                          Case{"pad", "", false, false}})
    {
        EXPECT_EQ(HostSlots::isMacroCandidate(c.scope, c.id), c.candidate) << c.scope << "/" << c.id;
        EXPECT_EQ(slots.isMappableTarget(c.scope, c.id), c.mappable) << c.scope << "/" << c.id;
    }
}

TEST_F(HostSlotsTest, AMappingSetsTheSlotAndItsParameter)
{
    EXPECT_TRUE(slots.applyMapping(3, "pad", "p1.volume", 0.8f));
    const auto slot = slots.macroSlot(3);
    EXPECT_TRUE(slot.assigned);
    EXPECT_EQ(slot.controlId, registry.internAddress(ovra::ControlAddress::stable("pad", "p1.volume")));
    EXPECT_TRUE(slots.isLive(3));
    EXPECT_FLOAT_EQ(slots.parameter(3)->getValue(), 0.8f);

    EXPECT_FALSE(slots.applyMapping(0, "pad", "p1.volume", 0.1f));
    EXPECT_FALSE(slots.applyMapping(65, "pad", "p1.volume", 0.1f));
    EXPECT_FALSE(slots.applyMapping(3, "app", "runStop", 0.1f));
    EXPECT_EQ(slots.macroSlot(3).id, "p1.volume") << "a refused mapping changes nothing";

    EXPECT_TRUE(slots.applyMapping(3, {}, {}, std::nanf("")));
    EXPECT_FALSE(slots.macroSlot(3).assigned);
    EXPECT_EQ(slots.macroSlot(3).value, 0.0f) << "values outside 0..1 are repaired";
    EXPECT_TRUE(slots.applyMapping(4, "pad", "p1.label", 7.0f));
    EXPECT_FALSE(slots.isLive(4)) << "a target without a setter cannot be driven";
    EXPECT_EQ(slots.macroSlot(4).value, 1.0f);
}

TEST_F(HostSlotsTest, TheMacroMapRoundTripsAndLiveSlotsFollowTheirTargets)
{
    auto table = ovra::HostParams::defaultSlotTable();
    table.entries[9] = {"pad", "p1.volume", 0.9f};
    table.entries[10] = {"app", "runStop", 0.4f}; // not a candidate: unmapped, value kept
    slots.setMacroMap(table);
    const auto back = slots.macroMap();
    EXPECT_EQ(back.entries[0], table.entries[0]);
    EXPECT_EQ(back.entries[9], table.entries[9]);
    EXPECT_FALSE(back.entries[10].isMapped());
    EXPECT_EQ(back.entries[10].lastValue, 0.4f);
    EXPECT_EQ(slots.macroValues()[9], 0.9f);

    slots.syncFromTargets(false);
    EXPECT_FLOAT_EQ(slots.macroSlot(10).value, 0.3f) << "slot 10 takes the target's value";
    EXPECT_EQ(slots.macroSlot(1).value, table.entries[0].lastValue) << "slot 1's target is not registered";
}

TEST_F(HostSlotsTest, ValuesChangedWhileRestoringAreMarkedPerSlot)
{
    slots.beginStateRestore();
    slots.applyMapping(5, "pad", "p1.volume", 0.6f);
    slots.applyMapping(6, {}, {}, 0.0f); // unchanged value
    slots.endStateRestore();
    EXPECT_TRUE(slots.changedWhileRestoring(5));
    EXPECT_FALSE(slots.changedWhileRestoring(6));
    EXPECT_TRUE(slots.takeChangedWhileRestoring(5));
    EXPECT_FALSE(slots.takeChangedWhileRestoring(5));
    slots.applyMapping(5, {}, {}, 0.1f);
    EXPECT_FALSE(slots.changedWhileRestoring(5)) << "outside a restore nothing is marked";
}

TEST_F(HostSlotsTest, AFailingCommandPutsTheSlotsItChangedBack)
{
    juce::ValueTree root(ovra::ids::projectState);
    ovra::HostParams::ensure(root);
    slots.setMacroMap(ovra::HostParams::readSlots(root.getChildWithName(ovra::ids::hostParams)));
    const auto before = slots.macroMap();

    // Two changes that the table takes, then one it refuses; the old fields are the slots' own.
    std::vector<ovra::MacroSlotChange> changes;
    for (const int slot : {1, 2})
    {
        const auto& entry = before.entries[static_cast<size_t>(slot - 1)];
        changes.push_back({slot, entry.instanceId, entry.paramKey, "pad", "p1.volume", entry.lastValue, 0.2f});
    }
    changes.push_back({70, {}, {}, "pad", "p1.volume", 0.0f, 0.0f});
    ovra::HostSlotMappingCommand command(slots, root, changes);
    EXPECT_FALSE(command.perform());
    EXPECT_EQ(slots.macroMap(), before);
    EXPECT_EQ(ovra::HostParams::readSlots(root.getChildWithName(ovra::ids::hostParams)), before)
        << "a failed step leaves the project's map alone";
}
