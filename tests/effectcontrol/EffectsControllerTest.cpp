/*
 * Pins down what the effects controller does to the project's chain trees, the undo history, the
 * running chains and its listeners when chains are edited. Most tests build a fresh model, edit
 * through the controller and then compare the tree, the number of undo steps and the name of the
 * last one. Chains are addressed by target and index, slots by instance id or stored position. A
 * change through applyChainState or directly on a tree adds no step, which lets tests prepare a
 * chain and still count from zero. Running effects are checked beside the tree because both must
 * agree after an edit, an undo or a redo.
 */
#include "effectcontrol/EffectsController.h"

#include "effects/EffectChain.h"
#include "effects/EffectType.h"
#include "support/EffectSlotTrees.h"
#include "support/RecordingChainListener.h"
#include "support/ProjectModel.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using ovra::EffectChainTarget;
using ovra::EffectType;
namespace ids = ovra::ids;

namespace
{
// Builds a chain whose slots carry a position and a type but no instance id. The type is a
// parameter because group chains use another tree type than pads and the master.
juce::ValueTree chainWithSlots(const juce::Identifier& type, int slots)
{
    juce::ValueTree chain(type);
    // An extra property on the chain itself shows whether applying a state carries over the
    // chain's properties as well as its children.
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

// The project model with the undo history's view: how many steps and the last one's name.
struct Edits : ProjectModel
{
    // Counts the steps that can be undone, so an undo lowers the number and a refused edit leaves
    // it alone.
    int steps() const { return history.getUndoManager().getUndoDescriptions().size(); }
    juce::String lastStep() const { return history.getUndoManager().getUndoDescription(); }
    juce::ValueTree chain(EffectChainTarget target, int index) { return effects.findChainTree(target, index); }
    // Returns a detached copy. Handles to the live chain share its data and would change along
    // with the edit, which makes them useless as a "before" picture.
    juce::ValueTree snapshot(EffectChainTarget target, int index)
    {
        const auto tree = chain(target, index);
        return tree.isValid() ? tree.createCopy() : juce::ValueTree();
    }
    juce::ValueTree slotWithId(EffectChainTarget target, int index, int64_t id)
    {
        return ovra::EffectsController::findSlotById(chain(target, index), id);
    }
};

// A chain preset of the given effect types in this order.
juce::ValueTree chainPreset(std::initializer_list<const char*> types)
{
    juce::ValueTree preset("chainPreset");
    // Every slot gets the same id 999 and position 7. A correct result therefore has to number and
    // place the slots itself, by their order in the preset.
    for (const auto* type : types)
        preset.appendChild(ovra::test::makeSlot(type, 999, 7), nullptr);
    return preset;
}
} // namespace

TEST(EffectsController, FindsEachOwnersLiveChainWithIndicesClamped)
{
    ProjectModel model;
    EXPECT_TRUE(model.root.getChildWithName(ids::channelEffects).isValid());
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Master, 0),
              model.root.getChildWithName(ids::masterEffects));
    // Looking up a chain does not create it: a pad or group that has none yet gives an invalid
    // tree.
    EXPECT_FALSE(model.effects.findChainTree(EffectChainTarget::Pad, 3).isValid());
    EXPECT_FALSE(model.effects.findChainTree(EffectChainTarget::Group, 5).isValid());

    auto padChain = model.padTree(31).getOrCreateChildWithName(ids::effectChain, nullptr);
    // Pads run from 0 to 31, so 99 lands on the last one.
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Pad, 99), padChain);

    juce::ValueTree groupChain(ids::channelChain);
    groupChain.setProperty(ids::channelIndex, 1, nullptr);
    model.root.getChildWithName(ids::channelEffects).appendChild(groupChain, nullptr);
    // Groups start at 1, so -4 becomes 1. The chain is recognised by the channelIndex it stores.
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Group, -4), groupChain);

    // A slot is found by the position it stores, never by where it stands among the children:
    // one that stores none is at no position.
    padChain.appendChild(juce::ValueTree(ids::effectSlot), nullptr);
    // The copy has no parent, so it can be put into the pad's chain freely.
    auto placed = chainWithSlots(ids::effectChain, 1).getChild(0).createCopy();
    placed.setProperty(ids::slotIndex, 3, nullptr);
    padChain.appendChild(placed, nullptr);
    EXPECT_FALSE(model.effects.findSlotAt(EffectChainTarget::Pad, 31, 0).isValid());
    EXPECT_FALSE(model.effects.findSlotAt(EffectChainTarget::Pad, 31, 1).isValid());
    EXPECT_EQ(model.effects.findSlotAt(EffectChainTarget::Pad, 31, 3), placed);
}

TEST(EffectsController, ApplyReplacesTheChainAndAnEmptyStateEmptiesIt)
{
    ProjectModel model;
    ovra::test::RecordingChainListener listener;
    model.effects.addChainListener(&listener);

    model.effects.applyChainState(EffectChainTarget::Group, 9, chainWithSlots(ids::channelChain, 2));
    // This handle is kept across the next apply to show that the group's tree is refilled in place
    // and not exchanged.
    auto group = model.effects.findChainTree(EffectChainTarget::Group, 9);
    ASSERT_TRUE(group.isValid());
    EXPECT_EQ(group.getNumChildren(), 2);
    EXPECT_EQ(group.getProperty("label").toString(), "saved");

    // An empty tree of the chain's type (no channelIndex in it) keeps the group's number.
    model.effects.applyChainState(EffectChainTarget::Group, 9, juce::ValueTree(ids::channelChain));
    // Comparing trees with == asks whether they are the same node, not whether their contents
    // match.
    EXPECT_EQ(model.effects.findChainTree(EffectChainTarget::Group, 9), group);
    EXPECT_EQ(group.getNumChildren(), 0);
    EXPECT_FALSE(group.hasProperty("label"));

    model.effects.applyChainState(EffectChainTarget::Pad, 2, chainWithSlots(ids::effectChain, 3));
    EXPECT_EQ(model.padTree(2).getChildWithName(ids::effectChain).getNumChildren(), 3);
    EXPECT_EQ(model.engine.padEffectChain(2).getTree(), model.padTree(2).getChildWithName(ids::effectChain))
        << "the running chain holds the project's tree";
    EXPECT_NE(model.engine.padEffectChain(2).getSlot(2).effect, nullptr) << "and was rebuilt from it";
    // An invalid tree works like an empty one: the slots go, the pad's chain node stays.
    model.effects.applyChainState(EffectChainTarget::Pad, 2, juce::ValueTree());
    EXPECT_EQ(model.padTree(2).getChildWithName(ids::effectChain).getNumChildren(), 0);

    // One call per apply, in order, including the two that emptied a chain.
    const std::vector<std::pair<EffectChainTarget, int>> expected{{EffectChainTarget::Group, 9},
                                                                  {EffectChainTarget::Group, 9},
                                                                  {EffectChainTarget::Pad, 2},
                                                                  {EffectChainTarget::Pad, 2}};
    EXPECT_EQ(listener.applied, expected);
    model.effects.removeChainListener(&listener);
}

// Every edit of every kind of chain is one undo step named as the user reads it; undo gives a
// tree equivalent to the one before, redo the one after, and the running chain follows both.
// The same edit once more changes nothing and records nothing.
TEST(EffectsController, EveryEditIsOneNamedStepThatUndoesAndRedoesExactly)
{
    struct Case
    {
        const char* name;
        // The edit receives the owner as arguments, so one table serves pads, groups and the
        // master.
        std::function<void(ovra::EffectsController&, EffectChainTarget, int)> edit;
        // False for the two adds and the chain preset, since each run of those makes new slots
        // with new ids.
        bool repeatable = true; // a second run changes nothing
    };
    juce::PluginDescription plugin;
    plugin.name = "Spring Box";
    plugin.pluginFormatName = "VST3";
    plugin.fileOrIdentifier = "/plugins/SpringBox.vst3";
    plugin.uniqueId = 4321;
    juce::ValueTree effectPreset("preset");
    effectPreset.setProperty(ids::wetDry, 0.5, nullptr);
    juce::ValueTree presetParams(ids::effectParams);
    presetParams.setProperty("gain", -6.0, nullptr);
    effectPreset.appendChild(presetParams, nullptr);

    const std::vector<Case> cases{
        {"Add reverb", [](auto& e, auto t, int i) { e.addEffect(t, i, EffectType::reverb, -1); }, false},
        {"Add Spring Box", [plugin](auto& e, auto t, int i) { e.addHostedEffect(t, i, plugin, -1); }, false},
        {"Remove effect", [](auto& e, auto t, int i) { e.removeEffect(t, i, 101); }},
        {"Reorder effect", [](auto& e, auto t, int i) { e.reorderEffect(t, i, 101, 4); }},
        {"Bypass effect", [](auto& e, auto t, int i) { e.setBypass(t, i, 101, true); }},
        {"Set wet/dry", [](auto& e, auto t, int i) { e.setWetDry(t, i, 101, 0.25f); }},
        {"Assign plugin knob",
         [](auto& e, auto t, int i) { e.setHostedKnobParams(t, i, 101, {"p2", "", "p7"}); }},
        {"Set sidechain", [](auto& e, auto t, int i) { e.setSidechainSource(t, i, 101, " pad:3 "); }},
        {"Set gain", [](auto& e, auto t, int i) { e.setParam(t, i, 101, "gain", 3.5f); }},
        {"Apply preset",
         [effectPreset](auto& e, auto t, int i) { e.applyEffectPreset(t, i, 101, effectPreset); }},
        {"Apply chain preset",
         [](auto& e, auto t, int i) { e.applyChainPreset(t, i, chainPreset({"delay", "vinyl"})); }, false},
    };
    // The index 0 of the master is a formality; the pad and group indices are ordinary ones inside
    // their ranges.
    const std::vector<std::pair<EffectChainTarget, int>> owners{
        {EffectChainTarget::Pad, 6}, {EffectChainTarget::Group, 12}, {EffectChainTarget::Master, 0}};

    for (const auto& [target, index] : owners)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + " on owner " + juce::String(static_cast<int>(target)));
            // A new model per case keeps the history empty at the start: 3 owners times 11 edits
            // make 33 independent runs.
            Edits model;
            // The chain the edits work on: a gain (id 101) at 1 and a delay (id 102) at 4.
            juce::ValueTree start(target == EffectChainTarget::Group ? ids::channelChain : ids::effectChain);
            start.appendChild(ovra::test::makeSlot("gain", 101, 1), nullptr);
            start.appendChild(ovra::test::makeSlot("delay", 102, 4), nullptr);
            model.effects.applyChainState(target, index, start);
            // The start chain brings its own ids 101 and 102. With the counter at 102, the adds
            // give 103 and upwards and cannot collide with them.
            model.effects.raiseInstanceCounter(102);
            // The reference is held through the edit, undo and redo, so the running chain must be
            // rebuilt in place.
            auto& running = model.effects.runningChain(target, index);

            const auto before = model.snapshot(target, index);
            // Taken next to the tree's snapshot: a correct tree with a stale running chain would
            // look right on screen and sound wrong.
            const auto runningBefore = running.activeInstanceIds();
            c.edit(model.effects, target, index);
            ASSERT_EQ(model.steps(), 1);
            EXPECT_EQ(model.lastStep(), c.name);
            const auto after = model.snapshot(target, index);
            // Guards the checks after it, which would pass trivially if the edit had recorded a
            // step without changing anything.
            EXPECT_FALSE(after.isEquivalentTo(before));
            const auto runningAfter = running.activeInstanceIds();

            ASSERT_TRUE(model.history.undo());
            // Equivalence compares types, properties and children. The nodes themselves may differ
            // after an undo.
            EXPECT_TRUE(model.chain(target, index).isEquivalentTo(before));
            EXPECT_EQ(running.activeInstanceIds(), runningBefore);
            ASSERT_TRUE(model.history.redo());
            EXPECT_TRUE(model.chain(target, index).isEquivalentTo(after));
            EXPECT_EQ(running.activeInstanceIds(), runningAfter);

            if (c.repeatable)
            {
                // Runs on the redone state, where the edit's result is already in place. A second
                // removal of 101, for example, finds no slot and must stay silent.
                c.edit(model.effects, target, index);
                EXPECT_EQ(model.steps(), 1) << "the same edit again changes nothing";
            }
        }
}

TEST(EffectsController, NewSlotsTakeTheLowestFreePositionOrTheOneAskedForAndFreshIds)
{
    Edits model;
    const auto pad = EffectChainTarget::Pad;
    // Leaves a gap at position 2, which the add with -1 has to find; appending after the highest
    // would give 4.
    for (int position : {0, 1, 3})
        model.effects.addEffect(pad, 0, EffectType::gain, position);
    ASSERT_EQ(model.steps(), 3);

    const auto id = model.effects.addEffect(pad, 0, EffectType::delay, -1);
    EXPECT_EQ(static_cast<int>(model.slotWithId(pad, 0, id).getProperty(ids::slotIndex)), 2);
    // An add answers 0 when it is refused. Ids given out are above 0, so the two cannot be
    // confused.
    EXPECT_EQ(model.effects.addEffect(pad, 0, EffectType::delay, 3), 0) << "taken";
    EXPECT_EQ(model.effects.addEffect(pad, 0, EffectType::delay, 16), 0) << "beyond the chain";
    EXPECT_EQ(model.steps(), 4);

    // Two adds give consecutive ids; undone adds never give theirs out again.
    const auto a = model.effects.addEffect(pad, 1, EffectType::chorus, -1);
    const auto b = model.effects.addEffect(pad, 1, EffectType::chorus, -1);
    EXPECT_EQ(b, a + 1);
    model.history.undo();
    model.history.undo();
    // The counter is not part of the undo history. Reusing a or b after the undos could make a
    // redo or a stored reference point at the wrong effect.
    EXPECT_EQ(model.effects.addEffect(pad, 1, EffectType::chorus, -1), b + 1);

    EXPECT_EQ(model.effects.addEffect(pad, 0, EffectType::delay, 8), 0) << "beyond the rack's places";
    // Positions 0 to 7 are the places open to adds, so eight of them succeed and the ninth is
    // refused.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(model.effects.addEffect(EffectChainTarget::Master, 0, EffectType::gain, -1), 0) << i;
    EXPECT_TRUE(model.effects.isChainFull(EffectChainTarget::Master, 0));
    // Remembered after the last accepted add, so the two refusals that follow can be shown to
    // leave no step.
    const int full = model.steps();
    EXPECT_EQ(model.effects.addEffect(EffectChainTarget::Master, 0, EffectType::gain, -1), 0) << "eight is full";
    juce::PluginDescription hosted;
    hosted.name = "Gate";
    EXPECT_EQ(model.effects.addHostedEffect(EffectChainTarget::Master, 0, hosted, -1), 0) << "eight is full";
    EXPECT_EQ(model.steps(), full) << "a refused add records nothing";

    // A new slot's properties, in order, and the effect's defaults; the vinyl's mix is the
    // single-precision 0.2.
    const auto vinyl = model.slotWithId(pad, 0, model.effects.addEffect(pad, 0, EffectType::vinyl, -1));
    // 0.2f widened to double is 0.20000000298023224; a mix computed in double precision would be
    // 0.2 and fail here.
    EXPECT_EQ(static_cast<double>(vinyl.getProperty(ids::wetDry)), 0.20000000298023224);
    // Properties keep the order in which they were set, so reading them by index fixes the order
    // in which a new slot is written.
    EXPECT_EQ(vinyl.getPropertyName(0), ids::slotIndex);
    EXPECT_EQ(vinyl.getPropertyName(1), ids::effectType);
    EXPECT_EQ(vinyl.getPropertyName(2), ids::effectInstanceId);
    EXPECT_EQ(vinyl.getPropertyName(3), ids::bypass);
    EXPECT_EQ(vinyl.getPropertyName(4), ids::wetDry);
    EXPECT_GT(vinyl.getChildWithName(ids::effectParams).getNumProperties(), 0);
    EXPECT_EQ(static_cast<double>(model.slotWithId(pad, 0, id).getProperty(ids::wetDry)), 1.0);
}

TEST(EffectsController, SlotsAnOlderProjectHoldsBeyondTheEighthPlayOnAndGoAsOneStep)
{
    Edits model;
    const auto pad = EffectChainTarget::Pad;
    auto chain = model.effects.getOrCreateChainTree(pad, 6);
    // As an older project stored them: ten slots, two of them past the rack's eight places.
    for (int position = 0; position < 10; ++position)
        chain.appendChild(ovra::test::makeSlot("gain", 100 + position, position), nullptr);
    // The slots above went into the tree without the controller, so this apply makes the running
    // chain follow. The copy keeps the source separate from the live tree that is being refilled.
    model.effects.applyChainState(pad, 6, chain.createCopy());
    // Positions 8 and 9 lie past the eight shown ones, which gives 2.
    EXPECT_EQ(ovra::EffectsController::hiddenSlotCount(model.chain(pad, 6)), 2);
    EXPECT_TRUE(model.effects.isChainFull(pad, 6));
    EXPECT_NE(model.effects.findRunningEffect(pad, 6, 109), nullptr) << "nothing of the file is dropped";

    model.effects.removeHiddenEffects(pad, 6);
    EXPECT_EQ(model.lastStep(), "Remove hidden effects");
    // Both hidden slots go in a single step, so one undo restores both.
    EXPECT_EQ(model.steps(), 1);
    EXPECT_EQ(ovra::EffectsController::hiddenSlotCount(model.chain(pad, 6)), 0);
    EXPECT_EQ(model.chain(pad, 6).getNumChildren(), 8);
    EXPECT_EQ(model.effects.findRunningEffect(pad, 6, 109), nullptr);
    EXPECT_NE(model.effects.findRunningEffect(pad, 6, 107), nullptr);

    model.history.undo();
    EXPECT_EQ(ovra::EffectsController::hiddenSlotCount(model.chain(pad, 6)), 2);
    EXPECT_NE(model.effects.findRunningEffect(pad, 6, 109), nullptr);

    // Removing one shown slot frees its place for the next add; the hidden ones stay.
    model.effects.removeEffect(pad, 6, 103);
    // Nine slots are left, more than the rack shows, yet the chain is not full: free places among
    // the first eight decide, not the number of children.
    EXPECT_FALSE(model.effects.isChainFull(pad, 6));
    const auto id = model.effects.addEffect(pad, 6, EffectType::delay, -1);
    // The freed place of id 103 was 3, and it is the lowest free one.
    EXPECT_EQ(static_cast<int>(model.slotWithId(pad, 6, id).getProperty(ids::slotIndex)), 3);
}

TEST(EffectsController, HostedEffectsAcceptOnlyEffects)
{
    Edits model;
    juce::PluginDescription synth;
    synth.name = "Synth";
    synth.isInstrument = true;
    juce::PluginDescription generator;
    // Not flagged as an instrument, but the type code aumu in an Audio Unit identifier marks a
    // music device. The identifier alone must be enough to refuse it.
    generator.fileOrIdentifier = "AudioUnit:Generators/aumu,abcd,efgh";
    juce::PluginDescription unnamed;
    unnamed.fileOrIdentifier = "/plugins/x.vst3";
    EXPECT_EQ(model.effects.addHostedEffect(EffectChainTarget::Pad, 0, synth, -1), 0);
    EXPECT_EQ(model.effects.addHostedEffect(EffectChainTarget::Pad, 0, generator, -1), 0);
    EXPECT_EQ(model.steps(), 0);

    const auto id = model.effects.addHostedEffect(EffectChainTarget::Pad, 0, unnamed, -1);
    // Without a name the step falls back to the word "Plugin".
    EXPECT_EQ(model.lastStep(), "Add Plugin");
    const auto slot = model.slotWithId(EffectChainTarget::Pad, 0, id);
    EXPECT_EQ(slot.getProperty(ids::effectType).toString(), "hostedPlugin");
    // The description is stored as a child of the slot, with a format version beside the plug-in's
    // file.
    const auto described = slot.getChildWithName(ids::hostedPlugin);
    EXPECT_EQ(static_cast<int>(described.getProperty(ids::hostedFormatVersion)), 1);
    EXPECT_EQ(described.getProperty(ids::pluginFileOrId).toString(), "/plugins/x.vst3");
}

TEST(EffectsController, TheSlotEditsChangeExactlyWhatTheySay)
{
    Edits model;
    const auto pad = EffectChainTarget::Pad;
    const auto a = model.effects.addEffect(pad, 3, EffectType::gain, 0);
    const auto b = model.effects.addEffect(pad, 3, EffectType::delay, 1);
    const auto c = model.effects.addEffect(pad, 3, EffectType::chorus, 4);
    // Reads the stored position from the live tree at each call, so it can be used before and
    // after an edit.
    const auto position = [&](int64_t id) { return static_cast<int>(model.slotWithId(pad, 3, id).getProperty(ids::slotIndex)); };

    // A swap with the slot there; a move to a free place; a move to its own place is nothing.
    model.effects.reorderEffect(pad, 3, b, 4);
    EXPECT_EQ(position(b), 4);
    EXPECT_EQ(position(c), 1);
    // A move accepts position 9, although an add refuses positions from 8 on.
    model.effects.reorderEffect(pad, 3, b, 9);
    EXPECT_EQ(position(b), 9);
    const int steps = model.steps();
    model.effects.reorderEffect(pad, 3, b, 9);
    EXPECT_EQ(model.steps(), steps);

    // Removing keeps the others where they are.
    model.effects.removeEffect(pad, 3, a);
    // Positions are not closed up after a removal, so the gap at 0 remains and the other slots
    // keep their places.
    EXPECT_EQ(position(c), 1);
    EXPECT_EQ(position(b), 9);

    // Mixes are clamped; NaN and infinities are refused.
    model.effects.setWetDry(pad, 3, b, 1.5f);
    EXPECT_EQ(static_cast<double>(model.slotWithId(pad, 3, b).getProperty(ids::wetDry)), 1.0);
    model.effects.setWetDry(pad, 3, b, -0.2f);
    EXPECT_EQ(static_cast<double>(model.slotWithId(pad, 3, b).getProperty(ids::wetDry)), 0.0);
    // The step count is taken after the two clamped mixes, which are real edits, so it isolates
    // the refused values.
    const int beforeNan = model.steps();
    model.effects.setWetDry(pad, 3, b, std::numeric_limits<float>::quiet_NaN());
    model.effects.setParam(pad, 3, b, "time", std::numeric_limits<float>::quiet_NaN());
    model.effects.setParam(pad, 3, b, "time", std::numeric_limits<float>::infinity());
    EXPECT_EQ(model.steps(), beforeNan);
    EXPECT_EQ(static_cast<double>(model.slotWithId(pad, 3, b).getProperty(ids::wetDry)), 0.0);

    // Parameters are stored as given; live values are clamped and leave the tree alone.
    model.effects.setParam(pad, 3, b, "feedback", 250.0f);
    EXPECT_EQ(model.lastStep(), "Set feedback");
    // 250 reaches the tree unclamped, whereas the live call further down limits its value to the
    // parameter's range.
    EXPECT_EQ(static_cast<double>(model.slotWithId(pad, 3, b).getChildWithName(ids::effectParams).getProperty("feedback")),
              250.0);
    auto* delay = model.effects.findRunningEffect(pad, 3, b);
    ASSERT_NE(delay, nullptr);
    const int liveSteps = model.steps();
    EXPECT_TRUE(model.effects.setParamLive(pad, 3, b, "feedback", -1000.0f));
    // Starts at a value no feedback would have. If the table held no such parameter, the
    // comparison below would fail instead of passing by accident.
    float feedbackMinimum = 1.0e9f;
    for (const auto& descriptor : delay->getParameterTable())
        if (descriptor.id == "feedback")
            feedbackMinimum = descriptor.minValue;
    EXPECT_EQ(delay->getValueById("feedback"), feedbackMinimum);
    // The answer tells whether the running effect was reached with a finite value. An unknown key
    // still gives true; an unknown id or a NaN gives false.
    EXPECT_TRUE(model.effects.setParamLive(pad, 3, b, "noSuchKey", 1.0f));
    EXPECT_FALSE(model.effects.setParamLive(pad, 3, 9999, "feedback", 1.0f));
    EXPECT_FALSE(model.effects.setParamLive(pad, 3, b, "feedback", std::numeric_limits<float>::quiet_NaN()));
    // Live changes, meant for a control in motion, leave the history as it was.
    EXPECT_EQ(model.steps(), liveSteps);

    // Sidechains are trimmed; blanks clear one, and clear nothing where there is none.
    model.effects.setSidechainSource(pad, 3, b, "  channel:7\t");
    EXPECT_EQ(model.slotWithId(pad, 3, b).getProperty(ids::sidechainSource).toString(), "channel:7");
    model.effects.setSidechainSource(pad, 3, b, "   ");
    EXPECT_EQ(model.lastStep(), "Clear sidechain");
    EXPECT_FALSE(model.slotWithId(pad, 3, b).hasProperty(ids::sidechainSource));
    const int clearSteps = model.steps();
    // The chorus has no sidechain source, so clearing it is no change and must not add a "Clear
    // sidechain" step.
    model.effects.setSidechainSource(pad, 3, c, "   ");
    EXPECT_EQ(model.steps(), clearSteps);

    // Bypass to the value the slot has: nothing recorded, nobody told.
    ovra::test::RecordingChainListener listener;
    model.effects.addChainListener(&listener);
    model.effects.setBypass(pad, 3, c, false);
    EXPECT_EQ(model.steps(), clearSteps);
    EXPECT_TRUE(listener.applied.empty());
    model.effects.setBypass(pad, 3, c, true);
    EXPECT_EQ(model.lastStep(), "Bypass effect");
    model.effects.setBypass(pad, 3, c, false);
    // The step is named after the new state: switching bypass off reads as enabling.
    EXPECT_EQ(model.lastStep(), "Enable effect");
    model.history.undo();
    model.history.redo();
    // The first call set the value already there and told nobody. The two real changes, the undo
    // and the redo make four.
    EXPECT_EQ(listener.applied.size(), 4u) << "each edit, undo and redo tells the listeners";
    for (const auto& told : listener.applied)
        EXPECT_EQ(told, std::make_pair(pad, 3));
    model.effects.removeChainListener(&listener);
}

TEST(EffectsController, TheKnobListKeepsSixNamesAndDropsTheValuesOfNewlyChosenParameters)
{
    Edits model;
    juce::PluginDescription plugin;
    plugin.name = "Box";
    const auto id = model.effects.addHostedEffect(EffectChainTarget::Master, 0, plugin, -1);
    auto slot = model.slotWithId(EffectChainTarget::Master, 0, id);
    juce::ValueTree params(ids::effectParams);
    params.setProperty("p1", 0.5, nullptr);
    params.setProperty("p9", 0.25, nullptr);
    // The parameter values are planted in a copy of the chain and applied as a state, which puts
    // them into the slot without an undo step.
    juce::ValueTree chain = model.snapshot(EffectChainTarget::Master, 0);
    // The slot found here is a handle into the copy, so the append changes the copy itself.
    ovra::EffectsController::findSlotById(chain, id).appendChild(params, nullptr);
    model.effects.applyChainState(EffectChainTarget::Master, 0, chain);

    // Seven entries are given and six kept, so p7 is dropped. The blank counts as an entry and
    // holds the second knob's place.
    model.effects.setHostedKnobParams(EffectChainTarget::Master, 0, id, {"p1", "", "p9", "p4", "p5", "p6", "p7"});
    // Fetched again because the apply refilled the chain, and a handle from before it may point at
    // a slot that is no longer there.
    slot = model.slotWithId(EffectChainTarget::Master, 0, id);
    EXPECT_EQ(slot.getProperty(ids::hostedKnobParams).toString(), "p1\n\np9\np4\np5\np6");
    // The stored values of p1 and p9 go when these parameters are put on knobs, so old numbers do
    // not override what the plug-in has.
    EXPECT_FALSE(slot.getChildWithName(ids::effectParams).hasProperty("p1"));
    EXPECT_FALSE(slot.getChildWithName(ids::effectParams).hasProperty("p9"));
}

TEST(EffectsController, OutOfRangeIndicesEditTheNearestChain)
{
    Edits model;
    // Group 0 is below the first group and lands on 1; group 40 lands on 32, and pad -5 on 0.
    model.effects.addEffect(EffectChainTarget::Group, 0, EffectType::gain, -1);
    model.effects.addEffect(EffectChainTarget::Group, 40, EffectType::gain, -1);
    model.effects.addEffect(EffectChainTarget::Pad, -5, EffectType::gain, -1);
    EXPECT_EQ(model.chain(EffectChainTarget::Group, 1).getNumChildren(), 1);
    // A group chain created by an edit must store the clamped number, since later lookups find it
    // by that property.
    EXPECT_EQ(static_cast<int>(model.chain(EffectChainTarget::Group, 1).getProperty(ids::channelIndex)), 1);
    EXPECT_EQ(model.chain(EffectChainTarget::Group, 32).getNumChildren(), 1);
    EXPECT_EQ(model.padTree(0).getChildWithName(ids::effectChain).getNumChildren(), 1);
}

TEST(EffectsController, AnEditAttachesAMissingChainAndItsUndoLeavesItEmpty)
{
    Edits model;
    model.effects.setBypass(EffectChainTarget::Pad, 9, 5, true); // no such slot: nothing changes
    EXPECT_EQ(model.steps(), 0);
    // The edit found no slot and recorded nothing, yet the pad's chain exists now: attaching it
    // happens outside the undo history.
    ASSERT_TRUE(model.padTree(9).getChildWithName(ids::effectChain).isValid());

    model.effects.addEffect(EffectChainTarget::Pad, 10, EffectType::gain, -1);
    model.history.undo();
    const auto chain = model.padTree(10).getChildWithName(ids::effectChain);
    // The undo takes the slot away and leaves the chain node, so a redo still has a place to put
    // the slot back.
    ASSERT_TRUE(chain.isValid());
    EXPECT_EQ(chain.getNumChildren(), 0);
}

TEST(EffectsController, ListenersAreToldAfterTheRunningChainWasRebuilt)
{
    Edits model;
    // Looks at the engine at the moment it is called. Told before the rebuild, it would see an
    // empty chain, since this add is the pad's first.
    struct Watcher : ovra::EffectsController::ChainListener
    {
        ovra::AudioEngine* engine = nullptr;
        std::vector<int64_t> seen;
        void chainApplied(EffectChainTarget, int index) override
        {
            seen = engine->padEffectChain(index).activeInstanceIds();
        }
    } watcher;
    // Set before the watcher is registered, because a call could use the pointer from then on.
    watcher.engine = &model.engine;
    model.effects.addChainListener(&watcher);
    const auto id = model.effects.addEffect(EffectChainTarget::Pad, 4, EffectType::gain, -1);
    EXPECT_EQ(watcher.seen, std::vector<int64_t>{id});
    model.effects.removeChainListener(&watcher);
}
