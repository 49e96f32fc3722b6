/*
 * Checks how the controller finds, replaces and describes the effect chains of pads, groups and
 * the master inside a project tree. applyChainState writes a saved chain into the project and
 * tells the listeners; findChainTree and the describe calls then read the result from the same
 * tree. Pads are counted from 0 and groups from 1, which affects both the clamping and the texts
 * shown to the user.
 */
#include "effects/EffectsController.h"

#include "effects/EffectType.h"
#include "support/ProjectModel.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::EffectChainTarget;
namespace ids = ovra::ids;

namespace
{
// Keeps the notifications in the order they arrive, so a missing, repeated or swapped one shows up
// in a single comparison.
struct RecordingChainListener : ovra::EffectsController::Listener
{
    std::vector<std::pair<EffectChainTarget, int>> applied;
    void chainApplied(EffectChainTarget target, int index) override { applied.emplace_back(target, index); }
};

juce::ValueTree chainWithSlots(const juce::Identifier& type, int slots)
{
    juce::ValueTree chain(type);
    // The label is an extra property that shows whether chain properties are taken over, and later
    // removed, along with the slots.
    chain.setProperty("label", "saved", nullptr);
    for (int k = 0; k < slots; ++k)
    {
        juce::ValueTree slot(ids::effectSlot);
        slot.setProperty(ids::slotIndex, k, nullptr);
        slot.setProperty(ids::effectType, "gain", nullptr);
        chain.appendChild(slot, nullptr);
    }
    return chain;
}
} // namespace

TEST(EffectsController, FindsEachOwnersLiveChainWithIndicesClamped)
{
    ProjectModel model;
    EXPECT_TRUE(model.root.getChildWithName(ids::channelEffects).isValid());
    // Comparing ValueTrees asks whether both refer to the same node, not whether the contents
    // match. The controller must therefore return the live chain and not a copy.
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Master, 0),
              model.root.getChildWithName(ids::masterEffects));
    // Looking up a chain that doesn't exist gives an invalid tree.
    EXPECT_FALSE(model.effects.findChainTree(EffectChainTarget::Pad, 3).isValid());
    EXPECT_FALSE(model.effects.findChainTree(EffectChainTarget::Group, 5).isValid());

    auto padChain = model.padTree(31).getOrCreateChildWithName(ids::effectChain, nullptr);
    // Pad 99 is clamped to 31, the last pad.
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Pad, 99), padChain);

    juce::ValueTree groupChain(ids::channelChain);
    // A group chain is found by its channelIndex property. Group -4 is clamped to 1, the lowest
    // group number.
    groupChain.setProperty(ids::channelIndex, 1, nullptr);
    model.root.getChildWithName(ids::channelEffects).appendChild(groupChain, nullptr);
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Group, -4), groupChain);
}

TEST(EffectsController, ApplyReplacesTheChainAndAnEmptyStateEmptiesIt)
{
    ProjectModel model;
    RecordingChainListener listener;
    model.effects.addListener(&listener);

    // Group 9 has no chain yet and the saved state carries no channelIndex. The call has to create
    // the chain and number it, or the lookup below would not find it.
    model.effects.applyChainState(EffectChainTarget::Group, 9, chainWithSlots(ids::channelChain, 2));
    auto group = model.effects.findChainTree(EffectChainTarget::Group, 9);
    ASSERT_TRUE(group.isValid());
    EXPECT_EQ(group.getNumChildren(), 2);
    EXPECT_EQ(group.getProperty("label").toString(), "saved");

    // An empty tree of the chain's type (no channelIndex in it) keeps the group's number.
    model.effects.applyChainState(EffectChainTarget::Group, 9, juce::ValueTree(ids::channelChain));
    // The node is the same as before: the chain is emptied in place, so handles taken earlier,
    // such as group, still refer to the live chain.
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Group, 9), group);
    EXPECT_EQ(group.getNumChildren(), 0);
    EXPECT_FALSE(group.hasProperty("label"));

    model.effects.applyChainState(EffectChainTarget::Pad, 2, chainWithSlots(ids::effectChain, 3));
    EXPECT_EQ(model.padTree(2).getChildWithName(ids::effectChain).getNumChildren(), 3);
    // An invalid tree empties the chain too, just like an empty tree of the right type.
    model.effects.applyChainState(EffectChainTarget::Pad, 2, juce::ValueTree());
    EXPECT_EQ(model.padTree(2).getChildWithName(ids::effectChain).getNumChildren(), 0);

    // Four calls give four notifications; emptying a chain is reported like filling it.
    const std::vector<std::pair<EffectChainTarget, int>> expected{{EffectChainTarget::Group, 9},
                                                                  {EffectChainTarget::Group, 9},
                                                                  {EffectChainTarget::Pad, 2},
                                                                  {EffectChainTarget::Pad, 2}};
    EXPECT_EQ(listener.applied, expected);
    // The listener is destroyed before the model, being declared after it, so it has to be taken
    // off the list first.
    model.effects.removeListener(&listener);
}

TEST(EffectsController, DescribesAnEffectByItsChainSlotAndName)
{
    ProjectModel model;
    const auto slot = [](const char* type, int64_t id, int index)
    {
        juce::ValueTree s(ids::effectSlot);
        s.setProperty(ids::effectType, type, nullptr);
        // The cast picks the var constructor for juce::int64. On platforms where int64_t is a
        // long, the plain value would match several constructors equally well.
        s.setProperty(ids::effectInstanceId, static_cast<juce::int64>(id), nullptr);
        s.setProperty(ids::slotIndex, index, nullptr);
        return s;
    };
    juce::ValueTree pad(ids::effectChain);
    pad.appendChild(slot("gain", 11, 0), nullptr);
    pad.appendChild(slot("delay", 1234, 1), nullptr);
    model.effects.applyChainState(EffectChainTarget::Pad, 4, pad);
    juce::ValueTree group(ids::channelChain);
    auto hosted = slot("hostedPlugin", 77, 3);
    juce::ValueTree description(ids::hostedPlugin);
    description.setProperty(ids::pluginName, "Spring Box", nullptr);
    hosted.appendChild(description, nullptr);
    group.appendChild(hosted, nullptr);
    // This hosted slot has no description child, so its text falls back to the menu name of type
    // 22.
    group.appendChild(slot("hostedPlugin", 78, 4), nullptr);
    model.effects.applyChainState(EffectChainTarget::Group, 2, group);
    juce::ValueTree master(ids::masterEffects);
    // Id 11 is also used by the pad's gain, which makes the search order visible. The slot index 5
    // on the only child shows that the FX number comes from the property and not from the
    // position.
    master.appendChild(slot("limiter", 11, 5), nullptr);
    model.effects.applyChainState(EffectChainTarget::Master, 0, master);

    // Pad index 4 reads as "Pad 5" and slot index 1 as "FX 2", while group 2 stays "Group 2",
    // because groups already count from 1.
    EXPECT_EQ(model.effects.describeAllChains(1234), "Pad 5 FX 2 " + ovra::effectMenuName(17));
    EXPECT_EQ(model.effects.describeAllChains(11), "Master FX 6 " + ovra::effectMenuName(9))
        << "master first";
    EXPECT_EQ(model.effects.describeAllChains(77), "Group 2 FX 4 Spring Box");
    EXPECT_EQ(model.effects.describeAllChains(78), "Group 2 FX 5 " + ovra::effectMenuName(22));
    EXPECT_EQ(model.effects.describeAllChains(0), "");
    EXPECT_EQ(model.effects.describeAllChains(5), "");
    // The ids come in the order of the slots, and a pad without a chain gives an empty list.
    EXPECT_EQ(model.effects.instanceIdsOfChain(EffectChainTarget::Pad, 4), (std::vector<int64_t>{11, 1234}));
    EXPECT_TRUE(model.effects.instanceIdsOfChain(EffectChainTarget::Pad, 5).empty());
}
