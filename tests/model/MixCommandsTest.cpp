/*
 * Runs the three mix commands on a complete ProjectModel: one stores the live state as a mix, one
 * recalls a mix, and one swaps the live state with a scratch mix for comparing. Their create
 * functions can answer null, and the tests then call perform and undo directly, without the
 * project history. LiveState takes a detached picture of everything a mix touches, so two moments
 * can be compared bit for bit. Two set-up methods bring the model into clearly different states,
 * called side A and side B.
 */
#include "model/MixAbSwapCommand.h"
#include "model/MixApplyCommand.h"
#include "model/MixDefineCommand.h"
#include "model/PadParameters.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using ovra::EffectChainTarget;
using ovra::MixAbSwapCommand;
using ovra::MixApplyCommand;
using ovra::MixDefineCommand;
using ovra::StripField;
namespace ids = ovra::ids;

namespace
{
juce::ValueTree effectSlot(const juce::String& type, juce::int64 instanceId, double wetDry)
{
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, type, nullptr);
    slot.setProperty(ids::effectInstanceId, instanceId, nullptr);
    slot.setProperty(ids::wetDry, wetDry, nullptr);
    return slot;
}

// A ValueTree node can have one parent only, so each slot passed in must be new and not yet part
// of another chain.
juce::ValueTree chainOf(std::initializer_list<juce::ValueTree> slots)
{
    juce::ValueTree chain(ids::effectChain);
    for (const auto& slot : slots)
        chain.appendChild(slot, nullptr);
    return chain;
}

// Two values are the same when they have the same kind and, for numbers, the same bits.
bool sameBits(const juce::var& a, const juce::var& b)
{
    // A double never matches an int here, even when the numbers are equal.
    if (a.isDouble() || b.isDouble())
    {
        if (!a.isDouble() || !b.isDouble())
            return false;
        const double x = a;
        const double y = b;
        // Comparing bytes lets a NaN match itself and keeps 0.0 apart from -0.0; == would do the
        // opposite in both cases.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a.equalsWithSameType(b);
}

// Everything a mix touches, read straight from the project: every property of every pad tree, the
// mute and solo flags, the group and master strips with the engine's gain, and every chain.
struct LiveState
{
    std::vector<juce::NamedValueSet> padProperties;
    std::vector<bool> muted;
    std::vector<bool> soloed;
    std::vector<ovra::StripValues> groupStrips;
    ovra::StripValues master;
    // Pads come first at 0 to 31, then groups 1 to 32 at 32 to 63, and the master last at 64. A
    // reported "chain 35" is therefore group 4.
    std::vector<juce::ValueTree> chains;

    static LiveState read(ProjectModel& model)
    {
        LiveState state;
        for (int pad = 0; pad < 32; ++pad)
        {
            const auto tree = model.padTree(pad);
            // Copied value by value, because a kept tree handle would go on following the live
            // pad.
            juce::NamedValueSet properties;
            for (int k = 0; k < tree.getNumProperties(); ++k)
                properties.set(tree.getPropertyName(k), tree.getProperty(tree.getPropertyName(k)));
            state.padProperties.push_back(properties);
            state.muted.push_back(model.sequencer.isPadMuted(pad));
            state.soloed.push_back(model.sequencer.isPadSoloed(pad));
            const auto chain = model.effects.findChainTree(EffectChainTarget::Pad, pad);
            // A pad without a chain still adds an invalid tree, so that the positions of the later
            // chains don't shift.
            state.chains.push_back(chain.isValid() ? chain.createCopy() : juce::ValueTree());
        }
        // Groups are numbered from 1, pads from 0.
        for (int group = 1; group <= 32; ++group)
        {
            state.groupStrips.push_back(model.groups.readStrip(group));
            const auto chain = model.effects.findChainTree(EffectChainTarget::Group, group);
            state.chains.push_back(chain.isValid() ? chain.createCopy() : juce::ValueTree());
        }
        state.master = model.master.readStrip();
        state.chains.push_back(model.effects.getMasterEffectsTree().createCopy());
        return state;
    }

    // The first difference, or empty text when the states are the same.
    juce::String differenceTo(const LiveState& other) const
    {
        for (size_t pad = 0; pad < padProperties.size(); ++pad)
        {
            const auto& mine = padProperties[pad];
            const auto& theirs = other.padProperties[pad];
            // With equal counts, finding each of my properties on the other side proves that the
            // sets are the same. The order of the properties doesn't matter.
            if (mine.size() != theirs.size())
                return "pad " + juce::String(pad) + " property count";
            for (const auto& property : mine)
                if (!theirs.contains(property.name) || !sameBits(property.value, theirs[property.name]))
                    return "pad " + juce::String(pad) + " " + property.name.toString();
        }
        if (muted != other.muted || soloed != other.soloed)
            return "mute or solo";
        for (size_t group = 0; group < groupStrips.size(); ++group)
            if (std::memcmp(&groupStrips[group], &other.groupStrips[group], sizeof(ovra::StripValues)) != 0)
                return "group " + juce::String(group + 1);
        if (std::memcmp(&master, &other.master, sizeof master) != 0)
            return "master";
        for (size_t k = 0; k < chains.size(); ++k)
        {
            // A missing chain and a chain without effects count as equal, so undo may leave an
            // empty chain where there was none. An invalid tree has no children, so one test
            // covers both.
            const bool mineEmpty = !chains[k].getChildWithName(ids::effectSlot).isValid();
            const bool theirsEmpty = !other.chains[k].getChildWithName(ids::effectSlot).isValid();
            if (mineEmpty && theirsEmpty)
                continue;
            // Compares type, properties and children in depth, so a changed effect setting or a
            // different slot order is found.
            if (!chains[k].isEquivalentTo(other.chains[k]))
                return "chain " + juce::String(k);
        }
        return {};
    }
};

struct MixCommands : ::testing::Test
{
    ProjectModel model;

    std::unique_ptr<MixDefineCommand> define()
    {
        return MixDefineCommand::create(&model.mixes, &model.pads, &model.sequencer, &model.effects, &model.groups,
                                        &model.master);
    }

    // Stores the live state as a new mix and answers its id.
    int store()
    {
        auto command = define();
        // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and can't be used
        // in a function that returns an int.
        EXPECT_TRUE(command->perform());
        return static_cast<int>(command->mixTree()[ids::mixId]);
    }

    std::unique_ptr<MixApplyCommand> apply(int mixId)
    {
        return MixApplyCommand::create(&model.mixes, &model.pads, &model.sequencer, mixId, &model.effects,
                                       &model.groups, &model.master);
    }

    // With comparing true, the command goes back to the scratch and needs one to exist. With false
    // it recalls the mix from the store, unless the scratch already aims at that mix, in which
    // case it also goes back to the scratch.
    std::unique_ptr<MixAbSwapCommand> swap(int mixId, bool comparing)
    {
        return MixAbSwapCommand::create(&model.mixes, &model.pads, &model.sequencer, mixId, comparing,
                                        &model.effects, &model.groups, &model.master);
    }

    // The scratch sits beside the stored mixes under a type of its own. Looking it up each time
    // gives an invalid tree when there is none.
    juce::ValueTree scratch() { return model.mixes.getMixesTree().getChildWithName(ids::mixScratch); }

    // The first side: levels, filters, envelope and strips moved, pad 3 muted, pad 7 soloed, a
    // group and the master strip set, effects on pad 3 and the master.
    void setUpSideA()
    {
        auto& pad = model.pads.padParameters(3);
        pad.setVolume(0.3f);
        pad.setPan(-0.5f);
        pad.setFilterCutoff(1200.0f);
        pad.setDecayTime(20);
        pad.setStripEqHi(4.5f);
        pad.setStripFader(2.0f);
        model.sequencer.setPadMuted(3, true);
        model.sequencer.setPadSoloed(7, true);
        model.groups.setStripParam(2, StripField::eqLow, -3.0f);
        model.groups.setStripParam(2, StripField::fader, 0.5f);
        model.master.setParam(StripField::eqHigh, 2.0f);
        model.master.setParam(StripField::fader, 0.7f);
        // Applied after the strips and flags, with instance ids 11 and 12, so a recall can be
        // checked for bringing back the very same effect instance.
        model.effects.applyChainState(EffectChainTarget::Pad, 3, chainOf({effectSlot("delay", 11, 0.4)}));
        model.effects.applyChainState(EffectChainTarget::Master, 0, chainOf({effectSlot("reverb", 12, 0.3)}));
    }

    // The other side, with values a float cannot hold exactly written straight into the trees.
    void setUpSideB()
    {
        // The setters take floats, so a double 0.7 can reach the tree only this way. Undo then has
        // to return the exact double and not its float neighbour.
        model.padTree(3).setProperty(ids::volume, 0.7, nullptr);
        model.padTree(3).setProperty(ids::stripEqHi, 0.1, nullptr);
        model.padTree(5).setProperty(ids::pan, 0.123456789, nullptr);
        // Undo has to bring back the absence of this property too, not just a default value for
        // it.
        model.padTree(9).removeProperty(ids::filterEnvAmount, nullptr);
        model.sequencer.setPadMuted(3, false);
        model.sequencer.setPadSoloed(7, false);
        model.sequencer.setPadSoloed(8, true);
        model.groups.setStripParam(2, StripField::eqLow, 0.0f);
        model.groups.setStripParam(2, StripField::fader, 1.0f);
        // A mix doesn't carry group names, so this one must still be there after side A is
        // recalled.
        model.groups.setName(4, "Drums");
        model.groups.setStripParam(4, StripField::compressor, 0.6f);
        model.master.setParam(StripField::eqHigh, 0.0f);
        model.master.setParam(StripField::gain, -6.0f);
        model.master.setParam(StripField::fader, 1.5f);
        model.effects.applyChainState(EffectChainTarget::Pad, 3, {});
        model.effects.applyChainState(EffectChainTarget::Pad, 5, chainOf({effectSlot("delay", 21, 0.5)}));
        model.effects.applyChainState(EffectChainTarget::Group, 4, chainOf({effectSlot("delay", 22, 0.6)}));
    }
};
} // namespace

TEST_F(MixCommands, ApplyInstallsTheMixAndUndoRestoresTheLiveStateBitForBit)
{
    setUpSideA();
    const int mixId = store();
    setUpSideB();
    // Holds side B, the state undo must reach again. It has to be read before perform.
    const auto before = LiveState::read(model);

    auto command = apply(mixId);
    ASSERT_NE(command, nullptr);
    int applied = 0;
    command->onApplied = [&applied] { ++applied; };
    ASSERT_TRUE(command->perform());
    EXPECT_EQ(applied, 1);

    // Side A is back: pads, flags, strips, engine gain and chains (the reverb fully wet).
    EXPECT_EQ(static_cast<double>(model.padValue(3, ids::volume)), static_cast<double>(0.3f));
    EXPECT_EQ(static_cast<double>(model.padValue(3, ids::filterCutoff)), 1200.0);
    EXPECT_EQ(static_cast<int>(model.padValue(3, ids::decayTime)), 20);
    EXPECT_EQ(static_cast<double>(model.padValue(3, ids::stripFader)), 2.0);
    // Side A never moved this pan, so the mix stored 0 for it, and the recall overwrites side B's
    // 0.123456789.
    EXPECT_EQ(static_cast<double>(model.padValue(5, ids::pan)), 0.0);
    EXPECT_TRUE(model.sequencer.isPadMuted(3));
    EXPECT_TRUE(model.sequencer.isPadSoloed(7));
    EXPECT_FALSE(model.sequencer.isPadSoloed(8));
    EXPECT_EQ(model.groups.getStripParam(2, StripField::eqLow), -3.0f);
    EXPECT_EQ(model.groups.getStripParam(4, StripField::compressor), 0.0f);
    EXPECT_EQ(model.groups.displayName(4), "Drums");
    EXPECT_EQ(model.master.getParam(StripField::gain), 0.0f);
    EXPECT_EQ(model.master.getParam(StripField::eqHigh), 2.0f);
    EXPECT_EQ(model.engine.getMasterOutputGain(), 0.7f);
    const auto padChain = model.effects.findChainTree(EffectChainTarget::Pad, 3);
    ASSERT_EQ(padChain.getNumChildren(), 1);
    EXPECT_EQ(static_cast<juce::int64>(padChain.getChild(0)[ids::effectInstanceId]), 11);
    EXPECT_FALSE(model.effects.findChainTree(EffectChainTarget::Pad, 5).getChildWithName(ids::effectSlot).isValid());
    EXPECT_FALSE(
        model.effects.findChainTree(EffectChainTarget::Group, 4).getChildWithName(ids::effectSlot).isValid());
    // The reverb was stored at 0.3, but a recall sets it to 1.0.
    EXPECT_EQ(static_cast<double>(model.effects.getMasterEffectsTree().getChild(0)[ids::wetDry]), 1.0);
    // Read after the first perform, so that redo can be checked against the same state.
    const auto sideA = LiveState::read(model);

    ASSERT_TRUE(command->undo());
    EXPECT_EQ(applied, 2);
    // Side B holds doubles that a float can't represent, so this fails if undo passes them through
    // float setters.
    EXPECT_EQ(before.differenceTo(LiveState::read(model)), "");
    EXPECT_FALSE(model.padTree(9).hasProperty(ids::filterEnvAmount));

    ASSERT_TRUE(command->perform());
    EXPECT_EQ(sideA.differenceTo(LiveState::read(model)), "");
    // Only the chains that differ are held, and the size counts them.
    EXPECT_EQ(command->chainChanges().size(), 4u); // master, group 4, pads 3 and 5
    // The base size is 7168, and each held chain adds the length of its text.
    EXPECT_GT(command->getSizeInUnits(), 7168);
}

// The live state still equals the stored mix, so the delay on pad 3 needs no change. The reverb
// differs because its 0.3 is recalled as 1.0.
TEST_F(MixCommands, ApplyOfAnUnchangedMixCarriesNoChainAndAMixWithoutMasterResetsIt)
{
    setUpSideA();
    const int mixId = store();
    auto same = apply(mixId);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->chainChanges().size(), 1u); // only the reverb, which a recall plays fully wet
    // Both sides of a change count towards the size: the chain before for undo and the chain after
    // for perform.
    EXPECT_EQ(same->getSizeInUnits(), 7168 + MixApplyCommand::treeTextLength(same->chainChanges()[0].before) +
                                          MixApplyCommand::treeTextLength(same->chainChanges()[0].after));

    // Edits the stored mix itself, since the handle shares its data. Without a master part, the
    // recall sets the strip to 0 and the engine gain to 1.0 and doesn't leave them alone.
    auto bare = model.mixes.getMixesTree().getChildWithName(ids::mix);
    bare.removeChild(bare.getChildWithName(ids::masterMix), nullptr);
    ASSERT_TRUE(apply(mixId)->perform());
    EXPECT_EQ(model.master.getParam(StripField::eqHigh), 0.0f);
    EXPECT_EQ(model.engine.getMasterOutputGain(), 1.0f);
}

TEST_F(MixCommands, ApplyNeedsThePoolThePadsTheSequencerAndAKnownMix)
{
    const int mixId = store();
    EXPECT_EQ(apply(mixId + 5), nullptr);
    EXPECT_EQ(MixApplyCommand::create(nullptr, &model.pads, &model.sequencer, mixId, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(MixApplyCommand::create(&model.mixes, nullptr, &model.sequencer, mixId, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(MixApplyCommand::create(&model.mixes, &model.pads, nullptr, mixId, nullptr, nullptr, nullptr),
              nullptr);
    // Without groups, master and effects those parts stay as they are.
    model.groups.setStripParam(6, StripField::eqHigh, 5.0f);
    auto padsOnly =
        MixApplyCommand::create(&model.mixes, &model.pads, &model.sequencer, mixId, nullptr, nullptr, nullptr);
    ASSERT_NE(padsOnly, nullptr);
    padsOnly->perform();
    EXPECT_EQ(model.groups.getStripParam(6, StripField::eqHigh), 5.0f);
}

TEST_F(MixCommands, DefineNamesNumbersAndRefusesTheHundredth)
{
    auto first = define();
    // The ordinal is known before perform and counts from 1, while the stored index counts from 0.
    EXPECT_EQ(first->ordinal(), 1);
    EXPECT_EQ(first->getSizeInUnits(), 512);
    ASSERT_TRUE(first->perform());
    const auto node = first->mixTree();
    EXPECT_EQ(static_cast<int>(node[ids::mixId]), 1);
    EXPECT_EQ(node[ids::mixName].toString(), "Mix 1");
    EXPECT_EQ(static_cast<int>(node[ids::index]), 0);
    EXPECT_GE(first->getSizeInUnits(), 512);

    // Undo, then redo: the very node is back at the end with its id.
    auto second = define();
    ASSERT_TRUE(second->perform());
    ASSERT_TRUE(second->undo());
    EXPECT_EQ(MixDefineCommand::countMixes(model.mixes.getMixesTree()), 1);
    ASSERT_TRUE(second->perform());
    auto mixes = model.mixes.getMixesTree();
    // ValueTree's == asks whether both handles share one node, not whether their contents match.
    // Redo must therefore put back the same node and not a copy.
    EXPECT_EQ(mixes.getChild(mixes.getNumChildren() - 1), second->mixTree());
    EXPECT_EQ(static_cast<int>(second->mixTree()[ids::mixId]), 2);
    EXPECT_EQ(static_cast<int>(second->mixTree()[ids::index]), 1);

    // The handle shares its data with the pool, so the count sees each mix the loop adds.
    while (MixDefineCommand::countMixes(mixes) < MixDefineCommand::mostMixes)
        ASSERT_TRUE(define()->perform());
    auto hundredth = define();
    // With the list full, a command can still be created and is given number 100. Performing it
    // fails, and so does undoing it, because nothing was done; the text of the tree shows that
    // neither call left a trace.
    EXPECT_EQ(hundredth->ordinal(), 100);
    const auto xml = mixes.toXmlString();
    EXPECT_FALSE(hundredth->perform());
    EXPECT_FALSE(hundredth->undo());
    EXPECT_EQ(mixes.toXmlString(), xml);
}

TEST_F(MixCommands, ANewMixNeverTakesTheScratchMixsId)
{
    const int first = store();
    // Creating the command is enough to add the scratch: this one is dropped without being
    // performed, and the node stays.
    ASSERT_NE(swap(first, false), nullptr); // the scratch takes id 2
    const int scratchId = static_cast<int>(scratch()[ids::mixId]);
    EXPECT_EQ(scratchId, 2);
    // Undoing a define recounts the ids from the stored mixes alone, which lands on the scratch's.
    auto second = define();
    ASSERT_TRUE(second->perform());
    ASSERT_TRUE(second->undo());
    // The next id is now 2, which the scratch already has. The next store has to pass over it,
    // because findMix searches by id and finds the scratch as well.
    EXPECT_EQ(model.mixes.getNextMixId(), 2);

    const int third = store();
    EXPECT_NE(third, scratchId);
    EXPECT_TRUE(model.mixes.findMix(third).hasType(ids::mix));
    EXPECT_EQ(model.mixes.findMix(scratchId), scratch());
}

TEST_F(MixCommands, SwapSetsTheLiveMixAsideAndBringsItBackWithUndo)
{
    setUpSideA();
    const int mixId = store();
    const auto storedXml = model.mixes.findMix(mixId).toXmlString();
    setUpSideB();
    const auto sideB = LiveState::read(model);
    const auto mixesBefore = model.mixes.getMixesTree().createCopy();

    // Both refused calls must leave the project alone, which the check for a missing scratch
    // confirms.
    EXPECT_EQ(swap(mixId, true), nullptr); // comparing, but no scratch yet
    EXPECT_EQ(swap(mixId + 40, false), nullptr);
    EXPECT_FALSE(scratch().isValid());

    auto first = swap(mixId, false);
    ASSERT_NE(first, nullptr);
    int applied = 0;
    first->onApplied = [&applied] { ++applied; };
    ASSERT_TRUE(first->perform());
    EXPECT_EQ(applied, 1);
    EXPECT_GE(first->getSizeInUnits(), 512);
    // The scratch holds the state before the press and names the compared mix.
    ASSERT_TRUE(scratch().isValid());
    EXPECT_EQ(static_cast<int>(scratch()[ids::abTargetMixId]), mixId);
    EXPECT_FALSE(scratch().hasProperty(ids::mixName));
    // The live pan is a double, but the scratch holds it as a float, so the expected value is
    // narrowed and widened again. Undo doesn't rely on this value, as the bit-for-bit check
    // further down shows.
    EXPECT_EQ(static_cast<double>(ovra::MixPool::padMixValue(scratch(), 5, ids::pan, 9.0)),
              static_cast<double>(static_cast<float>(0.123456789)));
    EXPECT_TRUE(model.sequencer.isPadMuted(3));
    const auto sideA = LiveState::read(model);

    // Edits on side A, then back to B: B returns and A with its edit goes to the scratch.
    model.pads.padParameters(20).setVolume(0.25f);
    // Created after the edit to pad 20, so the state that goes to the scratch includes that volume
    // of 0.25.
    auto second = swap(mixId, true);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->perform());
    EXPECT_FALSE(model.sequencer.isPadMuted(3));
    EXPECT_TRUE(model.sequencer.isPadSoloed(8));
    EXPECT_EQ(static_cast<double>(ovra::MixPool::padMixValue(scratch(), 20, ids::volume, 0.0)), 0.25);
    // The edit belongs to the live side; the stored mix must not pick it up.
    EXPECT_EQ(model.mixes.findMix(mixId).toXmlString(), storedXml);

    // Undo twice: the live state and the mixes are exactly as before the first press.
    ASSERT_TRUE(second->undo());
    EXPECT_EQ(static_cast<double>(model.padValue(20, ids::volume)), 0.25);
    // Undo gives back side A with the edit, but sideA was read before it. The volume is set to 1
    // by hand so that the rest can be compared.
    model.pads.padParameters(20).setVolume(1.0f);
    EXPECT_EQ(sideA.differenceTo(LiveState::read(model)), "");
    // Undone in reverse order, since the first command's saved state is the one from before either
    // press. This step also removes the scratch, so the mixes equal the copy taken at the start.
    ASSERT_TRUE(first->undo());
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(sideB.differenceTo(LiveState::read(model)), "");
    EXPECT_TRUE(model.mixes.getMixesTree().isEquivalentTo(mixesBefore));
    EXPECT_FALSE(scratch().isValid());

    // Redo makes the scratch again, with its id.
    ASSERT_TRUE(first->perform());
    EXPECT_TRUE(scratch().isValid());
    EXPECT_EQ(static_cast<int>(scratch()[ids::abTargetMixId]), mixId);
    EXPECT_EQ(model.mixes.findMix(mixId).toXmlString(), storedXml);
}

TEST_F(MixCommands, SwapAfterChoosingAnotherMixRecallsItFromTheStore)
{
    model.pads.padParameters(0).setVolume(0.2f);
    const int m = store();
    model.pads.padParameters(0).setVolume(0.4f);
    const int n = store();
    model.pads.padParameters(0).setVolume(0.6f);

    // Volumes of pad 0 in turn: M holds 0.2, N holds 0.4 and the live state is 0.6. This press
    // makes 0.2 live and puts 0.6 in the scratch; the next one exchanges them again.
    ASSERT_TRUE(swap(m, false)->perform());
    EXPECT_EQ(static_cast<double>(model.padValue(0, ids::volume)), static_cast<double>(0.2f));
    ASSERT_TRUE(swap(m, true)->perform());
    EXPECT_EQ(static_cast<double>(model.padValue(0, ids::volume)), static_cast<double>(0.6f));
    // A shown and N chosen: N comes from the store and the scratch aims at it.
    ASSERT_TRUE(swap(n, false)->perform());
    EXPECT_EQ(static_cast<double>(model.padValue(0, ids::volume)), static_cast<double>(0.4f));
    EXPECT_EQ(static_cast<int>(scratch()[ids::abTargetMixId]), n);
    // Not comparing but the scratch aims at N: the press goes back to the scratch.
    ASSERT_TRUE(swap(n, false)->perform());
    EXPECT_EQ(static_cast<double>(model.padValue(0, ids::volume)), static_cast<double>(0.6f));

    // This removes the scratch, and a press while comparing then has nothing to go back to, so no
    // command is created.
    model.mixes.removeFirstOfType();
    EXPECT_FALSE(scratch().isValid());
    EXPECT_EQ(swap(n, true), nullptr);
}

// Level is held to 0 to 1, with NaN read as 1. Pan that isn't finite becomes 0, so -inf doesn't
// turn into hard left. Envelope times stay within 0 to 31, with an infinite sustain read as 0. The
// preset is held to 1 to 4, and a missing one gives 1. Text such as "0.25" is read as a number.
TEST_F(MixCommands, ARecalledMixKeepsLevelPanEnvelopeAndPresetInTheirRangesAndTheStoredMixAsItIs)
{
    const int mixId = store();
    auto mix = model.mixes.getMixesTree().getChildWithName(ids::mix);
    struct Case
    {
        const juce::Identifier& property;
        juce::var stored;
        juce::var recalled;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{ids::volume, 1.0e9, 1.0},
                          {ids::volume, -3.0, 0.0},
                          {ids::volume, nan, 1.0},
                          {ids::pan, nan, 0.0},
                          {ids::pan, -inf, 0.0},
                          {ids::pan, 7.5, 1.0},
                          {ids::attackTime, 99, 31},
                          {ids::decayTime, -5, 0},
                          {ids::sustainLevel, inf, 0},
                          {ids::releaseTime, 12, 12},
                          {ids::chebyshevPreset, 9, 4},
                          {ids::chebyshevPreset, 0, 1},
                          {ids::chebyshevPreset, juce::var(), 1},
                          {ids::volume, "0.25", 0.25}};
    for (const auto& c : cases)
    {
        auto padMix = mix.getChild(0);
        ASSERT_TRUE(padMix.hasType(ids::padMix));
        const int pad = static_cast<int>(padMix[ids::index]);
        // The rows share one stored mix, so earlier values stay in it: the volume is NaN from the
        // third row until the last. The check that the mirror's volume is finite therefore also
        // has a purpose in the rows about other properties.
        padMix.setProperty(c.property, c.stored, nullptr);
        ASSERT_TRUE(apply(mixId)->perform()) << c.property.toString();
        const auto live = model.padValue(pad, c.property);
        EXPECT_EQ(static_cast<double>(live), static_cast<double>(c.recalled))
            << c.property.toString() << " stored as " << c.stored.toString();
        EXPECT_TRUE(
            std::isfinite(model.pads.padParameters(pad).mirror().getFloat(ovra::PadMirrorField::volume)));
        // The byte comparison is what lets a stored NaN match itself; with == that row would fail.
        EXPECT_TRUE(sameBits(mix.getChild(0)[c.property], c.stored) ||
                    (c.stored.isString() && mix.getChild(0)[c.property] == c.stored))
            << "the stored mix stays as stored";
    }
}
