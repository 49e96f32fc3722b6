/*
 * Runs the command that moves a pad, or one instance of a multi mode, to another channel and
 * group, and checks perform, undo and redo through the model's history. A change lists old
 * channel, new channel, old group and new group, in that order. Two side effects depend on how the
 * command is built: with the machine layout switched on, a new channel also sets the pad's
 * filters, and with a reset context, a group that the pad has left may go back to its defaults.
 * The context's callback runs whenever a group is reset or brought back, so the tests count its
 * calls.
 */
#include "model/ChannelParamCommand.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

using ovra::ChannelParamCommand;
using ovra::EffectChainTarget;
using ovra::PadParamTarget;
using ovra::StripField;
namespace ids = ovra::ids;

namespace
{
// Appends an effect slot to the group's chain, giving the group an empty chain first when
// it has none.
void addGroupChainSlot(ProjectModel& model, int group, const juce::String& type, bool bypass)
{
    auto chain = model.effects.findChainTree(EffectChainTarget::Group, group);
    if (!chain.isValid())
    {
        // The handle found before is invalid and stays so, hence the second lookup once the empty
        // chain is in place.
        model.effects.applyChainState(EffectChainTarget::Group, group, juce::ValueTree(ids::channelChain));
        chain = model.effects.findChainTree(EffectChainTarget::Group, group);
    }
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, type, nullptr);
    slot.setProperty(ids::bypass, bypass, nullptr);
    // The null undo manager keeps this set-up out of the history, so undoing a command does not
    // take the slot away.
    chain.appendChild(slot, nullptr);
}

struct ChannelCommands : ::testing::Test
{
    ProjectModel model;
    int resets = 0;

    ovra::GroupResetContext resetContext()
    {
        return {&model.groups, &model.effects, [this] { ++resets; }};
    }

    // The default context is empty, so a test that leaves it out cannot reset a group.
    void perform(PadParamTarget target, ChannelParamCommand::Change change, bool sp1200Layout,
                 ovra::GroupResetContext context = {})
    {
        // A failed ASSERT leaves just this helper; the calling test goes on with its next line.
        ASSERT_TRUE(model.history.perform(
            new ChannelParamCommand(&model.pads, target, change, std::move(context), sp1200Layout), 0,
            "Channel Assign"));
    }

    // Moves a pad into a group the way a gesture would, outside the history.
    void putPadInGroup(int pad, int group) { model.pads.padParameters(pad).setMixGroup(group); }
};
} // namespace

TEST_F(ChannelCommands, ChannelAndGroupAreClampedAndUndone)
{
    // Channel and group are each held to 1 to 32: 0 and -7 become 1, 40 and 33 become 32.
    const struct
    {
        int channel;
        int group;
        int storedChannel;
        int storedGroup;
    } cases[] = {{0, 0, 1, 1}, {40, 33, 32, 32}, {-7, 12, 1, 12}, {9, 9, 9, 9}};
    for (const auto& c : cases)
    {
        perform(PadParamTarget::forPad(4), {5, c.channel, 5, c.group}, false);
        EXPECT_EQ(static_cast<int>(model.padValue(4, ids::channelAssignment)), c.storedChannel) << c.channel;
        EXPECT_EQ(static_cast<int>(model.padValue(4, ids::mixGroup)), c.storedGroup) << c.group;
        // The mirror's packed word must hold the clamped numbers too, not the ones that were asked
        // for.
        const auto routing = model.pads.padParameters(4).mirror().getRoutingWord();
        EXPECT_EQ(routing, ovra::PadMirrorSet::makeRoutingWord(c.storedChannel, c.storedGroup));

        // Undo also brings the pad back to 5 and 5, the old values that the next case starts from.
        model.history.undo();
        EXPECT_EQ(static_cast<int>(model.padValue(4, ids::channelAssignment)), 5);
        EXPECT_EQ(static_cast<int>(model.padValue(4, ids::mixGroup)), 5);
    }
}

TEST_F(ChannelCommands, MachineLayoutWritesTheNewChannelsFiltersAndUndoRestoresThePads)
{
    auto& pad = model.pads.padParameters(1);
    pad.setFilterCutoff(1234.0f);
    pad.setFilterResonance(0.9f);
    pad.setFilterEnvAmount(20.0f);
    pad.setChebyshevPreset(2);
    model.padTree(1).setProperty(ids::ssm2044Bypass, false, nullptr);
    // A deep copy taken after the edits, so it holds the hand-set filter values that undo has to
    // bring back.
    const auto before = model.padTree(1).createCopy();

    perform(PadParamTarget::forPad(1), {2, 5, 2, 5}, true);
    EXPECT_TRUE(static_cast<bool>(model.padValue(1, ids::ssm2044Bypass)));
    EXPECT_FALSE(static_cast<bool>(model.padValue(1, ids::chebyshevBypass)));
    EXPECT_EQ(static_cast<int>(model.padValue(1, ids::chebyshevPreset)), 3);
    EXPECT_EQ(static_cast<double>(model.padValue(1, ids::filterCutoff)), 500.0);
    // The setting is the float 3.2 widened to double, hence the long number in an exact
    // comparison.
    EXPECT_EQ(static_cast<double>(model.padValue(1, ids::filterResonance)), 3.2000000476837158);
    EXPECT_EQ(static_cast<double>(model.padValue(1, ids::filterEnvAmount)), 100.0);

    model.history.undo();
    EXPECT_TRUE(model.padTree(1).isEquivalentTo(before));

    // Redo writes the layout again; changing the pad meanwhile is not captured anew.
    pad.setFilterCutoff(777.0f);
    model.history.redo();
    EXPECT_EQ(static_cast<double>(model.padValue(1, ids::filterCutoff)), 500.0);
    model.history.undo();
    // The value is 1234 and not 777: undo returns to the state saved at the first perform, even
    // though the pad was changed before the redo.
    EXPECT_EQ(static_cast<double>(model.padValue(1, ids::filterCutoff)), 1234.0);
}

TEST_F(ChannelCommands, LayoutTableAndWhenNoLayoutIsWritten)
{
    // Channels 1 and 2 leave the SSM2044 filter running and bypass the Chebyshev one. Channels 3
    // to 6 do the opposite, with the preset two below the channel number, so channel 5 gets preset
    // 3. From 7 on both are bypassed.
    const struct
    {
        int newChannel;
        bool ssm;
        bool cheby;
        int preset;
    } cases[] = {{1, false, true, 1}, {2, false, true, 1}, {3, true, false, 1}, {4, true, false, 2},
                 {5, true, false, 3}, {6, true, false, 4}, {7, true, true, 1},  {32, true, true, 1}};
    for (const auto& c : cases)
    {
        // The layout is written when the channel changes, so the old channel must differ from the
        // new one in every case.
        const int oldChannel = c.newChannel == 8 ? 9 : 8;
        perform(PadParamTarget::forPad(8), {oldChannel, c.newChannel, oldChannel, c.newChannel}, true);
        EXPECT_EQ(static_cast<bool>(model.padValue(8, ids::ssm2044Bypass)), c.ssm) << c.newChannel;
        EXPECT_EQ(static_cast<bool>(model.padValue(8, ids::chebyshevBypass)), c.cheby) << c.newChannel;
        EXPECT_EQ(static_cast<int>(model.padValue(8, ids::chebyshevPreset)), c.preset) << c.newChannel;
        model.history.undo();
    }

    // Same channel, or not the machine's layout: the filters stay.
    model.pads.padParameters(8).setFilterCutoff(321.0f);
    // Here the group changes but the channel does not; in the next call the channel changes but
    // the layout is switched off.
    perform(PadParamTarget::forPad(8), {9, 9, 9, 4}, true);
    perform(PadParamTarget::forPad(8), {9, 2, 4, 2}, false);
    EXPECT_EQ(static_cast<double>(model.padValue(8, ids::filterCutoff)), 321.0);
}

TEST_F(ChannelCommands, AMultiEntryGetsChannelAndGroupButNeverTheLayout)
{
    // The handle shares its data with the model, so the command's writes can be read through it
    // later.
    auto instance = model.activateMultiMode(0, ovra::multimode::level).instance(2)->getTree();
    instance.setProperty(ids::filterCutoff, 900.0, nullptr);

    // The layout is asked for and channel 6 has one, yet the cutoff of 900 must survive.
    perform(PadParamTarget::forMultiEntry(0, 2), {3, 6, 3, 6}, true, resetContext());
    EXPECT_EQ(static_cast<int>(instance.getProperty(ids::channelAssignment)), 6);
    EXPECT_EQ(static_cast<double>(instance.getProperty(ids::filterCutoff)), 900.0);
    EXPECT_EQ(resets, 0);
}

TEST_F(ChannelCommands, LeavingAGroupNoPadUsesResetsItAndUndoRestoresIt)
{
    // Pad 4 (channel 5) moves out of group 5 first; pad 12 is then its only pad.
    model.pads.padParameters(4).setMixGroup(6);
    putPadInGroup(12, 5);
    model.groups.setStripParam(5, StripField::eqLow, 0.2f);
    model.groups.setName(5, "Keys");
    addGroupChainSlot(model, 5, "reverb", false);
    // Deep copies of a group that has both a changed strip and a running effect, to compare with
    // after the undo.
    const auto savedGroup = model.groups.copyGroup(5);
    const auto savedChain = model.effects.findChainTree(EffectChainTarget::Group, 5).createCopy();

    putPadInGroup(12, 7); // the gesture's live write
    // The pad already stands in group 7 at this point, so the command has to learn from the
    // change, not from the pad, that group 5 was left.
    perform(PadParamTarget::forPad(12), {13, 13, 5, 7}, false, resetContext());
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(model.groups.findGroup(5).isValid());
    // A missing chain also counts zero children, so this holds whether the chain was emptied or
    // removed.
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Group, 5).getNumChildren(), 0);

    model.history.undo();
    // The callback runs once in each direction: the count is 1 after perform, 2 after undo and 3
    // after redo.
    EXPECT_EQ(resets, 2);
    EXPECT_TRUE(model.groups.findGroup(5).isEquivalentTo(savedGroup));
    EXPECT_TRUE(model.effects.findChainTree(EffectChainTarget::Group, 5).isEquivalentTo(savedChain));
    EXPECT_EQ(static_cast<int>(model.padValue(12, ids::mixGroup)), 5);

    model.history.redo();
    EXPECT_EQ(resets, 3);
    EXPECT_FALSE(model.groups.findGroup(5).isValid());
    EXPECT_EQ(static_cast<int>(model.padValue(12, ids::mixGroup)), 7);
}

TEST_F(ChannelCommands, WithOnePadLeftOnlyDefaultsAndInactiveEffectsLetTheGroupReset)
{
    // One pad stays in the group, so its settings still matter. A bypassed effect or one of
    // unknown type does not count as in use, but a moved EQ or a running effect keeps the group.
    // In the test before, with no pad left, a moved EQ and a running effect did not prevent the
    // reset.
    const struct
    {
        const char* what;
        float eqLow;
        const char* slotType;
        bool bypass;
        bool reset;
    } cases[] = {
        {"defaults, bypassed effect", 0.0f, "delay", true, true},
        {"defaults, unknown effect", 0.0f, "noSuchEffect", false, true},
        {"moved EQ", 0.2f, "delay", true, false},
        {"active effect", 0.0f, "delay", false, false},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own model, so no group, chain or history is carried over from the one
        // before.
        ProjectModel fresh;
        int count = 0;
        // Pads 4 and 20 are in group 5; pad 20 leaves it, pad 4 stays.
        fresh.pads.padParameters(20).setMixGroup(5);
        // Gives the group an entry that holds nothing but a default value. The mere presence of an
        // entry must not count as a change.
        fresh.groups.ensureGroup(5).setProperty(ids::stripFader, 1.0, nullptr);
        if (c.eqLow != 0.0f)
            fresh.groups.setStripParam(5, StripField::eqLow, c.eqLow);
        addGroupChainSlot(fresh, 5, c.slotType, c.bypass);

        fresh.pads.padParameters(20).setMixGroup(21);
        fresh.history.perform(
            new ChannelParamCommand(&fresh.pads, PadParamTarget::forPad(20), {21, 21, 5, 21},
                                    {&fresh.groups, &fresh.effects, [&count] { ++count; }}, false),
            20, "Pad Group");
        EXPECT_EQ(count == 1, c.reset) << c.what;
        // The entry must be gone exactly in the cases that reset, and still be there in the
        // others.
        EXPECT_EQ(fresh.groups.findGroup(5).isValid(), !c.reset) << c.what;
    }
}

TEST_F(ChannelCommands, AGroupWithNoEntryAndNoChainIsNotResetAndNothingRuns)
{
    // Pad 12 starts in group 13, the group it leaves here. That group has nothing stored, so there
    // is nothing to reset, and undo has nothing to bring back.
    putPadInGroup(12, 7);
    perform(PadParamTarget::forPad(12), {13, 13, 13, 7}, false, resetContext());
    EXPECT_EQ(resets, 0);
    model.history.undo();
    EXPECT_EQ(resets, 0);
}

TEST_F(ChannelCommands, WithoutAnEffectsControllerOnlyTheStripIsReset)
{
    model.groups.setStripParam(13, StripField::gain, 3.0f);
    addGroupChainSlot(model, 13, "gain", true);
    putPadInGroup(12, 7);
    perform(PadParamTarget::forPad(12), {13, 13, 13, 7}, false,
            {&model.groups, nullptr, [this] { ++resets; }});
    // Pad 12 was the only pad of group 13 (its channel); the strip goes, the chain stays.
    EXPECT_EQ(resets, 1);
    // Without an effects controller the command cannot reach the chain, so its slot remains while
    // the strip's entry goes.
    EXPECT_FALSE(model.groups.findGroup(13).isValid());
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Group, 13).getNumChildren(), 1);
}
