/*
 * Exercises how the effects controller ties the project's chain trees to the running chains of the
 * engine, and how effect and chain presets are stored and applied. Tests on loading swap a pad's
 * tree behind the controller's back and then call rebindAllChains, the step that renumbers bad ids
 * and makes the running chains follow. Other tests set a chain with applyChainState, which needs
 * no rebind. Hosted plug-ins are simulated by handing a test instance to the hosted effect's
 * creation callback. Results are read back from the tree, the engine, the preset store or a
 * recording listener.
 */
#include "effectcontrol/EffectsController.h"

#include "effects/EffectChain.h"
#include "effects/EffectType.h"
#include "hosting/HostedEffect.h"
#include "processor/settings/EffectPresetStore.h"
#include "support/EffectSlotTrees.h"
#include "support/RecordingChainListener.h"
#include "support/ProjectModel.h"
#include "support/TempFolder.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using ovra::EffectChainTarget;
using ovra::EffectType;
namespace ids = ovra::ids;

namespace
{
// The project model whose preset store keeps its presets in a file of the test's own.
struct Binding : ProjectModel
{
    // The folder member is initialised before this body runs, so its path is ready to use. Two
    // models alive at once have a folder each and do not share presets.
    Binding() { effects.setPresetStoreFile(folder.file("presets.settings")); }

    // Replaces a pad's chain tree as a project load would (outside the controller).
    void loadPadChain(int pad, const juce::ValueTree& chain)
    {
        // Tree handles share their data, so changes made through this copy reach the project's own
        // pad tree.
        auto padTree = pads.padParameters(pad).getTree();
        // The old chain has to go first: lookup by name returns the first matching child, so a
        // second chain appended behind it would not be found. The null undo manager keeps the swap
        // out of the undo history, as with a load.
        if (auto old = padTree.getChildWithName(ids::effectChain); old.isValid())
            padTree.removeChild(old, nullptr);
        padTree.appendChild(chain, nullptr);
    }
    juce::ValueTree slotAt(EffectChainTarget target, int index, int position)
    {
        return effects.findSlotAt(target, index, position);
    }
    int64_t idAt(EffectChainTarget target, int index, int position)
    {
        // A missing slot gives an invalid tree, whose absent property converts to 0. Callers can
        // therefore read 0 as "no slot here".
        return static_cast<juce::int64>(slotAt(target, index, position).getProperty(ids::effectInstanceId));
    }

    ovra::test::TempFolder folder;
};

// Builds a chain tree from slots in the order given. A tree node has one parent at a time, so the
// slots passed in should not belong to another chain.
juce::ValueTree chainOf(std::initializer_list<juce::ValueTree> slots)
{
    juce::ValueTree chain(ids::effectChain);
    for (const auto& slot : slots)
        chain.appendChild(slot, nullptr);
    return chain;
}

// Makes a hosted slot whose description holds a name and nothing about format or file. Tests that
// need the effect loaded supply the instance themselves.
juce::ValueTree hostedSlot(int64_t id, int position, const juce::String& pluginName)
{
    auto slot = ovra::test::makeSlot("hostedPlugin", id, position);
    juce::ValueTree plugin(ids::hostedPlugin);
    plugin.setProperty(ids::pluginName, pluginName, nullptr);
    slot.appendChild(plugin, nullptr);
    return slot;
}
} // namespace

TEST(EffectsControllerBinding, NewEffectsNumberAboveTheLoadedProjectsLargestId)
{
    // The next id is one above the larger of the loaded id and the counter: 40 against 12 gives
    // 41, while 5 against 12 gives 13.
    struct Case
    {
        int64_t loaded;
        int64_t counter;
        int64_t next;
    };
    for (const auto& c : {Case{40, 12, 41}, Case{5, 12, 13}})
    {
        Binding model;
        // The counter is raised before the load, as if ids up to 12 had been given out already. A
        // load with smaller ids must not pull it back.
        model.effects.raiseInstanceCounter(c.counter);
        model.loadPadChain(3, chainOf({ovra::test::makeSlot("gain", c.loaded, 0)}));
        model.effects.rebindAllChains();
        // The add goes to pad 0 although the loaded slot is on pad 3, because ids are counted
        // across the project and not per chain.
        EXPECT_EQ(model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::gain, -1), c.next);
    }
}

// A file may carry ids at or below 0, or one id twice: those slots are renumbered on load, so
// that every edit and control target names exactly one slot.
TEST(EffectsControllerBinding, IdsAFileLeftAtOrBelowZeroOrRepeatedAreRenumberedOnLoad)
{
    Binding model;
    // Pad 0 brings a zero, a negative id and a good 30; pad 1 then repeats the 30. Three of the
    // four slots need a new id.
    model.loadPadChain(0, chainOf({ovra::test::makeSlot("gain", 0, 0), ovra::test::makeSlot("delay", -4, 1),
                                   ovra::test::makeSlot("chorus", 30, 2)}));
    model.loadPadChain(1, chainOf({ovra::test::makeSlot("gain", 30, 0)}));
    model.effects.rebindAllChains();

    std::set<int64_t> ids;
    for (auto [pad, position] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 0}})
        ids.insert(model.idAt(EffectChainTarget::Pad, pad, position));
    EXPECT_EQ(ids.size(), 4u) << "no id twice";
    // The set is sorted, so its first element is the smallest id and this one check covers them
    // all.
    EXPECT_GT(*ids.begin(), 0);
    EXPECT_EQ(model.idAt(EffectChainTarget::Pad, 0, 2), 30) << "the first holder keeps its id";

    // Each id reaches its own running effect.
    for (auto id : ids)
    {
        const bool onPad0 = model.engine.padEffectChain(0).findEffect(id) != nullptr;
        const bool onPad1 = model.engine.padEffectChain(1).findEffect(id) != nullptr;
        // Two unequal flags mean that exactly one of the two pads runs an effect with this id.
        // Both finding it, or neither, would fail.
        EXPECT_NE(onPad0, onPad1);
    }
}

// Once the counter stands at the largest possible id, "counter + 1" would overflow: the lowest
// id that no chain and no stored mix uses is taken instead.
TEST(EffectsControllerBinding, AtTheLargestIdTheLowestFreeIdIsTaken)
{
    Binding model;
    const auto largest = std::numeric_limits<int64_t>::max();
    // Used ids are 1, 3 and the largest, so the first add takes the gap at 2. The second skips 3,
    // which is taken, and gets 4.
    model.loadPadChain(0, chainOf({ovra::test::makeSlot("gain", largest, 0), ovra::test::makeSlot("gain", 1, 1),
                                   ovra::test::makeSlot("gain", 3, 2)}));
    model.effects.rebindAllChains();
    EXPECT_EQ(model.effects.lastInstanceId(), largest);
    EXPECT_EQ(model.effects.addEffect(EffectChainTarget::Pad, 2, EffectType::gain, -1), 2);
    EXPECT_EQ(model.effects.addEffect(EffectChainTarget::Pad, 2, EffectType::gain, -1), 4);
    // Filling gaps leaves the counter at the top; lowering it to 4 would let later adds run into
    // ids in use.
    EXPECT_EQ(model.effects.lastInstanceId(), largest);
}

TEST(EffectsControllerBinding, DetachEmptiesEveryRunningChainUntilTheNextBind)
{
    // One effect per kind of owner, since pads, groups and the master are reached through separate
    // engine calls and a detach could miss one of them.
    Binding model;
    const auto pad = model.effects.addEffect(EffectChainTarget::Pad, 7, EffectType::gain, -1);
    const auto group = model.effects.addEffect(EffectChainTarget::Group, 2, EffectType::gain, -1);
    const auto master = model.effects.addEffect(EffectChainTarget::Master, 0, EffectType::gain, -1);

    model.effects.detachAllChains();
    EXPECT_EQ(model.engine.padEffectChain(7).findEffect(pad), nullptr);
    EXPECT_EQ(model.engine.groupEffectChain(2).findEffect(group), nullptr);
    EXPECT_EQ(model.engine.masterEffectChain().findEffect(master), nullptr);

    // The same ids come back without a new add, which shows that detaching emptied the running
    // chains but left the project's trees whole.
    model.effects.rebindAllChains();
    EXPECT_NE(model.engine.padEffectChain(7).findEffect(pad), nullptr);
    EXPECT_NE(model.engine.groupEffectChain(2).findEffect(group), nullptr);
    EXPECT_NE(model.engine.masterEffectChain().findEffect(master), nullptr);
}

// A chain bound after a load is told about its hosted plug-ins as they come up, so their
// parameters become control targets. Before, only a chain applied through an edit had that.
TEST(EffectsControllerBinding, AChainBoundAfterALoadTellsItsListenersWhenItsPlugInHasLoaded)
{
    Binding model;
    model.loadPadChain(4, chainOf({hostedSlot(8, 0, "Box")}));
    ovra::test::RecordingChainListener listener;
    // The listener joins before the rebind, so a call made during the binding would be recorded
    // too. The list is still empty afterwards: binding alone tells nobody, the plug-in coming up
    // does.
    model.effects.addChainListener(&listener);
    model.effects.rebindAllChains();
    EXPECT_TRUE(listener.applied.empty());

    auto& chain = model.engine.padEffectChain(4);
    chain.prepare(64, 48000.0);
    // The chain hands out its effects by their base type. The cast gives null both when id 8 is
    // missing and when it is not a hosted effect, and the assertion after it catches either.
    auto* hosted = dynamic_cast<ovra::HostedEffect*>(chain.findEffect(8));
    ASSERT_NE(hosted, nullptr);
    ovra::test::TestSynthInstance::Options options;
    options.audioInputs = true;
    options.parameters = 3;
    // Calling the creation callback directly makes the load finish here, so the test needs neither
    // a real plug-in nor a wait.
    hosted->onInstanceCreated(std::make_unique<ovra::test::TestSynthInstance>(options), {});
    ASSERT_TRUE(hosted->isLoaded());
    EXPECT_EQ(listener.applied, (std::vector<std::pair<EffectChainTarget, int>>{{EffectChainTarget::Pad, 4}}));
    // The listener is declared after the model and so destroyed before it. Taking it off first
    // keeps the controller from holding a pointer to a dead object.
    model.effects.removeChainListener(&listener);
}

TEST(EffectsControllerBinding, CaptureWritesTheStatesOfHostedEffectsOnly)
{
    Binding model;
    // Three slots for three outcomes: a built-in gain, a hosted effect that gets an instance, and
    // a hosted effect that never does.
    model.effects.applyChainState(EffectChainTarget::Group, 5,
                                  chainOf({ovra::test::makeSlot("gain", 1, 0), hostedSlot(2, 1, "Box"),
                                           hostedSlot(3, 2, "Empty")}));
    auto& chain = model.engine.groupEffectChain(5);
    chain.prepare(64, 48000.0);
    auto* hosted = dynamic_cast<ovra::HostedEffect*>(chain.findEffect(2));
    ASSERT_NE(hosted, nullptr);
    ovra::test::TestSynthInstance::Options options;
    options.audioInputs = true;
    hosted->onInstanceCreated(std::make_unique<ovra::test::TestSynthInstance>(options), {});
    ASSERT_TRUE(hosted->isLoaded());
    const auto expected = hosted->getStateBlob();
    // An empty state would make the comparison below pass even if nothing had been captured.
    ASSERT_FALSE(expected.isEmpty());

    model.effects.captureHostedStates();
    // The capture writes into the project's tree, so the result is looked up there and not in the
    // running chain.
    const auto group = model.effects.findChainTree(EffectChainTarget::Group, 5);
    EXPECT_EQ(ovra::EffectsController::findSlotById(group, 2).getProperty(ids::opaqueState).toString(),
              expected.toBase64Encoding());
    EXPECT_FALSE(ovra::EffectsController::findSlotById(group, 1).hasProperty(ids::opaqueState));
    EXPECT_FALSE(ovra::EffectsController::findSlotById(group, 3).hasProperty(ids::opaqueState))
        << "a plug-in without state keeps what the slot had";
}

TEST(EffectsControllerBinding, InstancesAreNamedByTheirFirstEightPositions)
{
    Binding model;
    // Positions 0, 1 and 5 are among the first eight, while 9 and 8 are not, so ids 14 and 15 stay
    // out of the list.
    model.effects.applyChainState(EffectChainTarget::Pad, 0,
                                  chainOf({ovra::test::makeSlot("gain", 11, 0), ovra::test::makeSlot("delay", 12, 1),
                                           ovra::test::makeSlot("reverb", 13, 5), ovra::test::makeSlot("chorus", 14, 9),
                                           ovra::test::makeSlot("chorus", 15, 8)}));
    // Id 11 now stands in two chains on purpose. Applying a state leaves ids as they are, unlike a
    // rebind, which renumbers repeats.
    model.effects.applyChainState(EffectChainTarget::Master, 0,
                                  chainOf({ovra::test::makeSlot("limiter", 11, 0)}));
    model.effects.applyChainState(EffectChainTarget::Group, 2, chainOf({hostedSlot(77, 3, "Spring Box")}));

    EXPECT_EQ(model.effects.instanceIdsOfChain(EffectChainTarget::Pad, 0), (std::vector<int64_t>{11, 12, 13}));
    // Pad indices and positions count from 0 but are shown from 1: pad 0, position 1 reads "Pad 1
    // FX 2". Groups already count from 1, so group 2 below keeps its number.
    EXPECT_EQ(model.effects.describeAllChains(12), "Pad 1 FX 2 " + ovra::effectMenuName(17));
    EXPECT_EQ(model.effects.describeAllChains(11), "Master FX 1 " + ovra::effectMenuName(9))
        << "an id the master and a pad both hold is the master's";
    EXPECT_EQ(model.effects.describeAllChains(15), "") << "position 8 is beyond the named ones";
    EXPECT_EQ(model.effects.describeAllChains(0), "");
    EXPECT_EQ(model.effects.describeAllChains(77), "Group 2 FX 4 Spring Box")
        << "the running plug-in's name";
}

TEST(EffectsControllerBinding, EffectPresetsReplaceTheParametersAndClampTheMix)
{
    Binding model;
    const auto reverb = model.effects.addEffect(EffectChainTarget::Pad, 1, EffectType::reverb, -1);
    const auto delay = model.effects.addEffect(EffectChainTarget::Pad, 1, EffectType::delay, -1);
    // Looks the slot up afresh on each call, so it reports the mix after the latest edit.
    const auto mixOf = [&](int64_t id)
    {
        return static_cast<double>(ovra::EffectsController::findSlotById(
                                       model.effects.findChainTree(EffectChainTarget::Pad, 1), id)
                                       .getProperty(ids::wetDry));
    };
    juce::ValueTree preset("preset");
    preset.setProperty(ids::wetDry, 0.3, nullptr);
    juce::ValueTree params(ids::effectParams);
    params.setProperty("time", 0.5, nullptr);
    preset.appendChild(params, nullptr);

    model.effects.applyEffectPreset(EffectChainTarget::Pad, 1, reverb, preset);
    // The reverb ends at a mix of 1.0 in spite of the preset's 0.3; the delay below does take the
    // value over.
    EXPECT_EQ(mixOf(reverb), 1.0);
    model.effects.applyEffectPreset(EffectChainTarget::Pad, 1, delay, preset);
    // The mix passes through single precision on its way to the tree, so the stored double equals
    // 0.3f and not 0.3.
    EXPECT_EQ(mixOf(delay), static_cast<double>(0.3f));
    const auto stored = ovra::EffectsController::findSlotById(model.effects.findChainTree(EffectChainTarget::Pad, 1),
                                                              delay)
                            .getChildWithName(ids::effectParams);
    EXPECT_EQ(stored.getNumProperties(), 1) << "the whole parameter set is the preset's";
    preset.setProperty(ids::wetDry, 1.4, nullptr);
    model.effects.applyEffectPreset(EffectChainTarget::Pad, 1, delay, preset);
    EXPECT_EQ(mixOf(delay), 1.0);

    // Neither an invalid preset nor an id that no slot has may leave an undo step behind.
    const int steps = model.history.getUndoManager().getUndoDescriptions().size();
    model.effects.applyEffectPreset(EffectChainTarget::Pad, 1, delay, {});
    model.effects.applyEffectPreset(EffectChainTarget::Pad, 1, 999, preset);
    EXPECT_EQ(model.history.getUndoManager().getUndoDescriptions().size(), steps);
}

TEST(EffectsControllerBinding, ChainPresetsRebuildTheChainInOrderWithFreshIds)
{
    Binding model;
    juce::ValueTree preset("chainPreset");
    for (int i = 0; i < 20; ++i)
    {
        // Stored positions run backwards from 15 and start again at 15 for the seventeenth slot.
        // The delay comes first among the children but claims position 15, so finding it at
        // position 0 later proves that child order decides.
        auto slot = ovra::test::makeSlot(i == 0 ? "delay" : (i == 2 ? "noSuchEffect" : "gain"), 500 + i,
                                         15 - (i % 16));
        if (i == 0)
        {
            juce::ValueTree params(ids::effectParams);
            params.setProperty("time", 125.0, nullptr);
            slot.appendChild(params, nullptr);
        }
        preset.appendChild(slot, nullptr);
    }
    model.effects.applyChainPreset(EffectChainTarget::Pad, 2, preset);
    const auto chain = model.effects.findChainTree(EffectChainTarget::Pad, 2);
    ASSERT_EQ(chain.getNumChildren(), 8) << "20 slots keep the eight the rack shows";
    EXPECT_FALSE(model.slotAt(EffectChainTarget::Pad, 2, 8).isValid());
    std::set<int64_t> firstIds;
    for (int position = 0; position < 8; ++position)
    {
        // The type at child 2 is unknown and skipped, so positions 0 to 7 come from children 0, 1
        // and 3 to 8, with no gap left behind.
        const auto slot = model.slotAt(EffectChainTarget::Pad, 2, position);
        ASSERT_TRUE(slot.isValid()) << "positions close up around the unknown type";
        firstIds.insert(static_cast<juce::int64>(slot.getProperty(ids::effectInstanceId)));
    }
    EXPECT_EQ(firstIds.count(500), 0u) << "fresh ids";
    const auto first = model.slotAt(EffectChainTarget::Pad, 2, 0).getChildWithName(ids::effectParams);
    EXPECT_EQ(static_cast<double>(first.getProperty("time")), 125.0);
    // A chain preset is laid over the effect's defaults, whereas a single effect preset replaces
    // the whole parameter set.
    EXPECT_GT(first.getNumProperties(), 1) << "defaults stay where the preset says nothing";

    // Applying the same preset again must number the slots anew, or undo could not be told apart
    // from the second run by ids.
    model.effects.applyChainPreset(EffectChainTarget::Pad, 2, preset);
    const auto second = model.idAt(EffectChainTarget::Pad, 2, 0);
    EXPECT_EQ(firstIds.count(second), 0u);
    model.history.undo();
    EXPECT_EQ(firstIds.count(model.idAt(EffectChainTarget::Pad, 2, 0)), 1u) << "undo brings the first ids back";
}

// The parameters a hosted plate shows on its knobs are how the user left the chain: a chain preset
// brings them back with the plug-in's settings.
TEST(EffectsControllerBinding, AChainPresetKeepsTheKnobsAHostedPlateShows)
{
    Binding model;
    auto slot = ovra::test::makeSlot("hostedPlugin", 1, 0);
    slot.appendChild(juce::ValueTree(ids::hostedPlugin).setProperty(ids::pluginName, "Absent", nullptr), nullptr);
    // Three entries go in and six come out at the end: the blank in the middle holds its knob's
    // place, and the missing ones are filled with blanks.
    ovra::HostedEffect::writeKnobParameterList(slot, {"7", "", "3"}, nullptr);
    model.effects.applyChainState(EffectChainTarget::Pad, 3, chainOf({slot}));
    model.effects.saveChainPreset("Knobs", EffectChainTarget::Pad, 3);

    // The preset is recalled on another pad, so the list has to travel through the store; pad 3's
    // own slot cannot supply it.
    model.effects.applyChainPreset(EffectChainTarget::Pad, 5, model.effects.presetStore().findChainPreset("Knobs"));
    const auto recalled = model.slotAt(EffectChainTarget::Pad, 5, 0);
    ASSERT_TRUE(recalled.isValid());
    EXPECT_EQ(ovra::HostedEffect::readKnobParameterList(recalled), juce::StringArray({"7", "", "3", "", "", ""}));
}

TEST(EffectsControllerBinding, PresetsAreStoredInPositionOrderAndDeletedByKind)
{
    Binding model;
    // The children stand in the order 3, 0, 7 by position. Saving sorts them to 0, 3, 7, which
    // puts the gain first.
    model.effects.applyChainState(EffectChainTarget::Pad, 3,
                                  chainOf({ovra::test::makeSlot("delay", 1, 3), ovra::test::makeSlot("gain", 2, 0),
                                           ovra::test::makeSlot("chorus", 3, 7)}));
    model.effects.saveChainPreset("Three", EffectChainTarget::Pad, 3);
    const auto stored = model.effects.presetStore().findChainPreset("Three");
    ASSERT_TRUE(stored.isValid());
    juce::StringArray order;
    for (const auto& slot : stored)
        if (slot.hasType(ids::effectSlot))
            order.add(slot.getProperty(ids::effectType).toString());
    EXPECT_EQ(order.joinIntoString(","), "gain,delay,chorus");

    // The last argument is an instance id, not a position: id 1 is the delay at position 3. It is
    // filed under 17, the delay's type number.
    model.effects.saveEffectPreset("Echo", EffectChainTarget::Pad, 3, 1);
    EXPECT_TRUE(model.effects.presetStore().findPreset("Echo", 17).isValid());
    model.effects.deletePreset("Three", 17);
    EXPECT_TRUE(model.effects.presetStore().findChainPreset("Three").isValid()) << "type 17 names effect presets";
    // Kind 0 stands for chain presets here, so this call removes what the one with 17 left alone.
    model.effects.deletePreset("Three", 0);
    EXPECT_FALSE(model.effects.presetStore().findChainPreset("Three").isValid());
    model.effects.deletePreset("Echo", 17);
    EXPECT_FALSE(model.effects.presetStore().findPreset("Echo", 17).isValid());
}

// A chain preset comes from a file the user may edit: a state text that is no state encoding is
// not handed on to the new slot, a real one is.
TEST(EffectsControllerBinding, AChainPresetsStateTextReachesTheSlotOnlyWhenItDecodes)
{
    Binding model;
    juce::MemoryBlock state;
    state.append("state", 5);
    juce::ValueTree preset(ids::chainPreset);
    // MemoryBlock's own text form starts with the byte count and a dot, which the first string
    // lacks. Both slots claim position 0, but child order places them at 0 and 1.
    for (const auto& text : {juce::String("%%not base64%%"), state.toBase64Encoding()})
    {
        auto slot = ovra::test::makeSlot("delay", 1, 0);
        slot.setProperty(ids::opaqueState, text, nullptr);
        preset.appendChild(slot, nullptr);
    }
    model.effects.applyChainPreset(EffectChainTarget::Pad, 1, preset);
    EXPECT_FALSE(model.effects.findSlotAt(EffectChainTarget::Pad, 1, 0).hasProperty(ids::opaqueState));
    EXPECT_EQ(model.effects.findSlotAt(EffectChainTarget::Pad, 1, 1).getProperty(ids::opaqueState).toString(),
              state.toBase64Encoding());
}

// Saves and deletes answer what the store could do: false when its file was not written.
TEST(EffectsControllerBinding, PresetWritesAnswerWhetherTheFileWasWritten)
{
    Binding model;
    model.effects.applyChainState(EffectChainTarget::Pad, 0, chainOf({ovra::test::makeSlot("delay", 1, 0)}));
    EXPECT_TRUE(model.effects.saveEffectPreset("Echo", EffectChainTarget::Pad, 0, 1));
    EXPECT_TRUE(model.effects.saveChainPreset("Chain", EffectChainTarget::Pad, 0));
    {
        // The folder of the file cannot be made: nothing can be written.
        Binding blocked;
        ASSERT_TRUE(blocked.folder.file("plain").replaceWithText("a file, not a folder"));
        // The path runs through a plain file, so its parent folder cannot be created whatever the
        // user's rights are. This call replaces the working path the constructor set.
        blocked.effects.setPresetStoreFile(blocked.folder.file("plain").getChildFile("presets.settings"));
        blocked.effects.applyChainState(EffectChainTarget::Pad, 0, chainOf({ovra::test::makeSlot("delay", 1, 0)}));
        EXPECT_FALSE(blocked.effects.saveEffectPreset("Echo", EffectChainTarget::Pad, 0, 1));
        EXPECT_FALSE(blocked.effects.saveChainPreset("Chain", EffectChainTarget::Pad, 0));
        EXPECT_FALSE(blocked.effects.deletePreset("Echo", 17));
        // A failed save must not linger in the store's list, or the user would see a preset that
        // is gone after a restart.
        EXPECT_TRUE(blocked.effects.presetStore().listPresets(17).isEmpty());
    }
    EXPECT_TRUE(model.effects.deletePreset("Echo", 17));
    EXPECT_TRUE(model.effects.deletePreset("Chain", 0));
}
