#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixDefineCommand.h"
#include "model/MixPool.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorTestRig.h"
#include "project/StateJson.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MainViewRig.h"
#include "frontpanel/PerformanceModeState.h"
#include "performance/FaderScales.h"
#include "performance/PerformanceModeManager.h"
#include "support/MessagePump.h"
#include "ui/face/PerformanceComponent.h"
#include "ui/mainview/FaceTopComponent.h"
#include "ui/mainview/FaceplateComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ovra::test::MainViewRig;
namespace ids = ovra::ids;

// The main view over a real processor, with the desk hooks replaced where a test counts them.
struct StoredMixes : ::testing::Test
{
    MainViewRig rig;
    ovra::ui::mainview::MachineView& view = *rig.view;
    ovra::PluginProcessor& processor = rig.rig.processor();
    int deskRefreshes = 0;

    // Pad A1 holds a sound, so the view's own desk lists more than the master.
    StoredMixes() { pad(0).resetSampleInfo("test:kick"); }

    juce::UndoManager& undoManager() { return processor.getEditHistory().getUndoManager(); }
    juce::String lastStep() { return undoManager().getUndoDescription(); }
    int steps() { return undoManager().getUndoDescriptions().size(); }
    juce::String notice() { return view.toast().text(); }
    const juce::ValueTree& mixes() { return processor.getStoredMixes().getMixesTree(); }
    int storedMixes() { return ovra::MixDefineCommand::countMixes(mixes()); }
    juce::ValueTree scratch() { return mixes().getChildWithName(ids::mixScratch); }
    ovra::PadParameters& pad(int index) { return processor.getPadManager().padParameters(index); }
    double volume(int index) { return pad(index).getTree()[ids::volume]; }

    int idAt(int position)
    {
        int id = 0;
        juce::String name;
        EXPECT_TRUE(ovra::ui::mainview::MachineView::findStoredMixAt(mixes(), position, id, name));
        return id;
    }

    // A desk that lists pads as well as the master, its refreshes counted.
    void attachDesk(bool onlyMaster = false)
    {
        view.mixCompare().refreshDeskStrips = [this] { ++deskRefreshes; };
        view.mixCompare().deskListsOnlyMaster = [onlyMaster] { return onlyMaster; };
    }

    void undo() { ASSERT_TRUE(processor.getEditHistory().undo()); }
    void redo() { ASSERT_TRUE(processor.getEditHistory().redo()); }
};
} // namespace

TEST_F(StoredMixes, TheFirstStoredMixIsMix1AndBecomesTheTarget)
{
    attachDesk();
    view.saveMixerMix();
    EXPECT_EQ(lastStep(), "Define Mix");
    EXPECT_EQ(storedMixes(), 1);
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(0));
    EXPECT_EQ(notice(), "Saved Mix 1");
    EXPECT_GE(deskRefreshes, 2); // the command's after-apply and the store itself

    const auto state = view.abState();
    EXPECT_TRUE(state.hasMix);
    EXPECT_EQ(state.mixName, "Mix 1");
    EXPECT_FALSE(state.comparing);
    EXPECT_FALSE(state.canStep); // one stored mix
    EXPECT_TRUE(state.canSave);
}

TEST_F(StoredMixes, ADeskWithOnlyTheMasterHasNothingToSave)
{
    attachDesk(true);
    view.saveMixerMix();
    EXPECT_EQ(notice(), "Nothing to save");
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(storedMixes(), 0);
    EXPECT_FALSE(view.abState().canSave);
    EXPECT_FALSE(view.abState().hasMix);
}

TEST_F(StoredMixes, AFullPoolRefusesAndItsNinetyNineMixesSurviveSaveAndReopen)
{
    for (int n = 0; n < 99; ++n)
    {
        pad(n % 32).setVolume(static_cast<float>(n) / 100.0f);
        view.saveMixerMix();
    }
    ASSERT_EQ(storedMixes(), 99);
    EXPECT_EQ(notice(), "Saved Mix 99");
    EXPECT_FALSE(view.abState().canSave);

    const int before = steps();
    view.saveMixerMix();
    EXPECT_EQ(notice(), "Mix pool full");
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(storedMixes(), 99);

    // The project writer marks every mix it saves as captured; the rest comes back as stored.
    const auto withoutCaptureMarks = [](juce::ValueTree tree)
    {
        tree = tree.createCopy();
        for (auto mix : tree)
            mix.removeProperty(ids::mixCaptured, nullptr);
        return tree.toXmlString();
    };
    const auto storedXml = withoutCaptureMarks(mixes());
    view.documents().saveProjectAsName("Mixes");
    ASSERT_TRUE(rig.saved());
    const auto file = rig.projects().getChildFile("Mixes.ovra");
    ASSERT_TRUE(file.existsAsFile());
    auto tree = mixes();
    tree.removeAllChildren(nullptr);
    view.documents().openFileFromShell(file.getFullPathName());
    ASSERT_TRUE(rig.waitFor([&] { return !rig.document().isLoading() && storedMixes() == 99; }));
    EXPECT_EQ(withoutCaptureMarks(mixes()), storedXml);
    EXPECT_EQ(processor.getStoredMixes().getNextMixId(), 100);
}

TEST_F(StoredMixes, SteppingTheTargetWrapsAndStaysWhileComparing)
{
    view.stepCompareTarget(1);
    EXPECT_EQ(view.mixCompare().compareTargetId(), 0);

    view.saveMixerMix();
    view.stepCompareTarget(1); // one stored mix: it stays the target
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(0));
    view.saveMixerMix();
    view.saveMixerMix();
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(2));
    EXPECT_TRUE(view.abState().canStep);

    view.stepCompareTarget(1);
    ASSERT_EQ(view.mixCompare().compareTargetId(), idAt(0));
    view.stepCompareTarget(-1);
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(2));
    EXPECT_EQ(view.abState().mixName, "Mix 3");
    view.stepCompareTarget(2);
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(1));
    view.stepCompareTarget(-7); // more than one round back
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(0));

    view.toggleMixerAb();
    ASSERT_TRUE(view.mixCompare().isComparing());
    EXPECT_FALSE(view.abState().canStep);
    view.stepCompareTarget(1);
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(0));
}

TEST_F(StoredMixes, TheComparisonFlagFollowsSwapUndoAndRedoAndTheEngineFollowsTheFlags)
{
    view.toggleMixerAb();
    EXPECT_EQ(notice(), "No mix to compare");
    EXPECT_EQ(steps(), 0);

    auto& sequencer = processor.getSequencerState();
    auto& engine = processor.getEngine();
    sequencer.setPadMuted(3, true);
    pad(0).setVolume(0.2f);
    view.saveMixerMix();
    sequencer.setPadMuted(3, false);
    view.stripEdits().pushMuteSoloToEngine();
    pad(0).setVolume(0.6f);
    attachDesk();

    view.toggleMixerAb();
    EXPECT_EQ(lastStep(), "A/B Mix");
    EXPECT_TRUE(view.mixCompare().isComparing());
    EXPECT_TRUE(view.abState().comparing);
    EXPECT_TRUE(engine.isPadMuted(3));
    EXPECT_EQ(volume(0), static_cast<double>(0.2f));
    EXPECT_TRUE(scratch().isValid());
    EXPECT_EQ(static_cast<int>(scratch()[ids::abTargetMixId]), idAt(0));
    EXPECT_EQ(deskRefreshes, 1);

    undo();
    EXPECT_FALSE(view.mixCompare().isComparing());
    EXPECT_FALSE(engine.isPadMuted(3));
    EXPECT_EQ(volume(0), static_cast<double>(0.6f));
    redo();
    EXPECT_TRUE(view.mixCompare().isComparing());
    EXPECT_TRUE(engine.isPadMuted(3));

    // The second press brings the live side back.
    view.toggleMixerAb();
    EXPECT_FALSE(view.mixCompare().isComparing());
    EXPECT_FALSE(engine.isPadMuted(3));
    EXPECT_EQ(volume(0), static_cast<double>(0.6f));
}

TEST_F(StoredMixes, LoadingWhileComparingEndsTheComparisonAndDropsTheScratch)
{
    view.applyMixerCompareTarget();
    EXPECT_EQ(notice(), "No mix to load");

    pad(0).setVolume(0.2f);
    view.saveMixerMix();
    pad(0).setVolume(0.6f);
    view.toggleMixerAb();
    ASSERT_TRUE(view.mixCompare().isComparing());
    pad(0).setVolume(0.3f); // an edit on the B side

    view.applyMixerCompareTarget();
    EXPECT_EQ(lastStep(), "Apply Mix");
    EXPECT_EQ(notice(), "Loaded Mix 1");
    EXPECT_FALSE(view.mixCompare().isComparing());
    EXPECT_FALSE(scratch().isValid());
    EXPECT_EQ(volume(0), static_cast<double>(0.2f));

    undo();
    EXPECT_EQ(volume(0), static_cast<double>(0.3f));
    EXPECT_FALSE(scratch().isValid());
    EXPECT_FALSE(view.mixCompare().isComparing());
}

TEST_F(StoredMixes, RenamingTheTargetGoesThroughTheDialogAndSkipsItsOwnName)
{
    view.requestRenameMixerCompareTarget();
    EXPECT_EQ(notice(), "No mix to rename");
    EXPECT_FALSE(view.renamePadDialog().isVisible());

    ovra::test::UiDriver driver(view);
    view.saveMixerMix();
    const int before = steps();
    view.requestRenameMixerCompareTarget();
    auto& dialog = view.renamePadDialog();
    ASSERT_TRUE(dialog.isVisible());
    // The display's real pointer rests where the clicks go: the crossing events a window gets
    // when a dialog opens over it come late on a loaded machine, and from wherever the pointer
    // is, they would move the driven pointer off the button between its press and release.
    juce::Desktop::setMousePosition(view.localPointToGlobal(driver.centreOf(dialog.renameButton())));
    EXPECT_EQ(dialog.titleText(), "Rename Mix");
    EXPECT_EQ(dialog.nameField().getText(), "Mix 1");
    EXPECT_EQ(dialog.renameButton().getButtonText(), "Rename");
    ovra::test::ComponentSnapshot::renderAndWrite(view, "main-view-rename-mix");
    driver.click(driver.centreOf(dialog.renameButton()));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(steps(), before);

    view.requestRenameMixerCompareTarget();
    dialog.nameField().setText("  Verse  ");
    driver.click(driver.centreOf(dialog.renameButton()));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(lastStep(), "Rename Mix");
    EXPECT_EQ(view.abState().mixName, "Verse");
    undo();
    EXPECT_EQ(view.abState().mixName, "Mix 1");
}

TEST_F(StoredMixes, AnUndoneTargetGivesWayToTheFirstRemainingMixOrNone)
{
    view.saveMixerMix();
    view.saveMixerMix();
    ASSERT_EQ(view.mixCompare().compareTargetId(), idAt(1));

    undo(); // the target's "Define Mix"
    const auto state = view.abState();
    EXPECT_TRUE(state.hasMix);
    EXPECT_EQ(state.mixName, "Mix 1");
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(0));

    undo();
    EXPECT_FALSE(view.abState().hasMix);
    EXPECT_EQ(view.abState().mixName, "");
    EXPECT_EQ(view.mixCompare().compareTargetId(), 0);
}

TEST_F(StoredMixes, ResetDropsTheScratchAndKeepsTheMixTheProjectHolds)
{
    view.saveMixerMix();
    view.saveMixerMix();
    view.toggleMixerAb();
    ASSERT_TRUE(scratch().isValid());
    view.resetCompareState();
    EXPECT_FALSE(scratch().isValid());
    EXPECT_FALSE(view.mixCompare().isComparing());
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(1));

    // A project without a choice (an older file, or the choice gone with its mix) starts at the
    // first stored mix.
    auto tree = mixes();
    tree.removeProperty(ids::mixCompareTarget, nullptr);
    view.resetCompareState();
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(0));
}

// The desk's chosen mix is part of the project: a reopened project shows the mix the user left it
// on. Choosing is no edit: it marks nothing changed and adds no step.
TEST_F(StoredMixes, TheChosenMixComesBackWithTheProjectAndChoosingIsNoEdit)
{
    view.saveMixerMix();
    view.saveMixerMix();
    view.saveMixerMix();
    view.stepCompareTarget(-1);
    ASSERT_EQ(view.abState().mixName, "Mix 2");
    view.documents().saveProjectAsName("Chosen");
    ASSERT_TRUE(rig.saved());
    ASSERT_FALSE(rig.document().isDirty());

    const int stepsBefore = steps();
    view.stepCompareTarget(1);
    view.stepCompareTarget(-2);
    EXPECT_EQ(view.abState().mixName, "Mix 1");
    EXPECT_FALSE(rig.document().isDirty());
    EXPECT_EQ(steps(), stepsBefore);
    view.stepCompareTarget(1); // back on Mix 2, unsaved
    view.documents().saveProjectInPlace();
    ASSERT_TRUE(rig.saved());

    view.stepCompareTarget(1); // Mix 3 is never saved
    const auto file = rig.projects().getChildFile("Chosen.ovra");
    view.documents().openFileFromShell(file.getFullPathName());
    ASSERT_TRUE(rig.waitFor([&]
                            { return !rig.document().isLoading() && storedMixes() == 3 &&
                                     view.abState().mixName == "Mix 2"; }));
    EXPECT_EQ(view.mixCompare().compareTargetId(), idAt(1));
    EXPECT_FALSE(view.mixCompare().isComparing());
}

TEST_F(StoredMixes, ASwapUndoneAfterTheViewHasGoneStillReachesTheEngine)
{
    auto& sequencer = processor.getSequencerState();
    auto& engine = processor.getEngine();
    sequencer.setPadSoloed(6, true);
    view.saveMixerMix();
    sequencer.setPadSoloed(6, false);
    view.stripEdits().pushMuteSoloToEngine();
    view.toggleMixerAb();
    ASSERT_TRUE(engine.isPadSoloed(6));

    // The history belongs to the processor and outlives the view (a closed plug-in editor).
    rig.view.reset();
    ASSERT_TRUE(processor.getEditHistory().undo());
    EXPECT_FALSE(engine.isPadSoloed(6));
    EXPECT_FALSE(sequencer.isPadSoloed(6));
    ASSERT_TRUE(processor.getEditHistory().redo());
    EXPECT_TRUE(engine.isPadSoloed(6));
}

TEST_F(StoredMixes, AnEffectAddedAfterLoadingAMixTakesAnIdAboveTheMixs)
{
    auto& effects = processor.getEffectsController();
    juce::ValueTree chain(ids::effectChain);
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, "delay", nullptr);
    slot.setProperty(ids::effectInstanceId, static_cast<juce::int64>(900), nullptr);
    slot.setProperty(ids::slotIndex, 0, nullptr);
    chain.appendChild(slot, nullptr);
    effects.applyChainState(ovra::EffectChainTarget::Pad, 2, chain);
    view.saveMixerMix();
    effects.applyChainState(ovra::EffectChainTarget::Pad, 2, {});

    view.applyMixerCompareTarget();
    const auto ids = effects.instanceIdsOfChain(ovra::EffectChainTarget::Pad, 2);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], 900);
    const auto added = effects.addEffect(ovra::EffectChainTarget::Pad, 7, ovra::EffectType::delay, 0);
    EXPECT_GT(added, 900);
}

// A mix stored when its hosted plug-in held no settings of its own (a plug-in that could not be
// loaded then, or a mix from before mixes held them) leaves the running plug-in's settings alone,
// and the load says so rather than claiming to have brought them back.
TEST_F(StoredMixes, LoadingAMixThatHoldsNoSettingsOfAHostedPlugInSaysTheyAreKept)
{
    attachDesk();
    auto& effects = processor.getEffectsController();
    juce::ValueTree chain(ids::effectChain);
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, "hostedPlugin", nullptr);
    slot.setProperty(ids::effectInstanceId, static_cast<juce::int64>(700), nullptr);
    slot.setProperty(ids::slotIndex, 0, nullptr);
    juce::ValueTree plugin(ids::hostedPlugin);
    plugin.setProperty(ids::pluginName, "Absent Echo", nullptr);
    plugin.setProperty(ids::pluginFormat, "VST3", nullptr);
    plugin.setProperty(ids::pluginFileOrId, "/nowhere/Absent Echo.vst3", nullptr);
    slot.appendChild(plugin, nullptr);
    chain.appendChild(slot, nullptr);
    effects.applyChainState(ovra::EffectChainTarget::Pad, 1, chain);
    view.saveMixerMix();
    ASSERT_FALSE(effects.findChainTree(ovra::EffectChainTarget::Pad, 1)
                     .getChildWithName(ids::effectSlot)
                     .hasProperty(ids::opaqueState));
    // The chain changes after the store, so the load has a chain to give back.
    ASSERT_GT(effects.addEffect(ovra::EffectChainTarget::Pad, 1, ovra::EffectType::delay, 1), 0);

    view.applyMixerCompareTarget();
    ASSERT_NE(rig.dialogs->last(), nullptr);
    rig.dialogs->answer(0); // Load
    EXPECT_EQ(lastStep(), "Apply Mix");
    EXPECT_EQ(notice(), "Loaded Mix 1; effects replaced on A2; Absent Echo (A2) keeps its settings (the mix holds none)");
    EXPECT_EQ(effects.instanceIdsOfChain(ovra::EffectChainTarget::Pad, 1), std::vector<int64_t>{700});
}

// A stored mix carries the chains: loading one that does not hold the effects added since asks
// first, naming them, and the notice names the strips whose effects it replaced; a swap says
// which effects it sets aside.
TEST_F(StoredMixes, LoadingAMixWithoutTheEffectsAddedSinceAsksAndSaysWhatItReplaces)
{
    attachDesk();
    view.saveMixerMix(); // Mix 1: no effects
    auto& effects = processor.getEffectsController();
    ASSERT_GT(effects.addEffect(ovra::EffectChainTarget::Pad, 3, ovra::EffectType::delay, 0), 0);
    view.applyMixerCompareTarget();
    ASSERT_NE(rig.dialogs->last(), nullptr);
    EXPECT_TRUE(rig.dialogs->last()->text.endsWith("Loading it removes that effect (Undo brings it back).")) << rig.dialogs->last()->text;
    rig.dialogs->answer(1);
    ASSERT_GT(effects.addEffect(ovra::EffectChainTarget::Master, 0, ovra::EffectType::limiter, 0), 0);
    const auto livePad = effects.findChainTree(ovra::EffectChainTarget::Pad, 3).createCopy();
    const int before = steps();

    view.applyMixerCompareTarget();
    const auto* asked = rig.dialogs->last();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->title, "Load Mix");
    const auto delay = ovra::effectMenuName(static_cast<int>(ovra::EffectType::delay));
    const auto limiter = ovra::effectMenuName(static_cast<int>(ovra::EffectType::limiter));
    EXPECT_EQ(asked->text, "Mix 1 does not hold " + limiter + " (Master), " + delay +
                               " (A4). Loading it removes these effects (Undo brings them back).");
    EXPECT_EQ(asked->buttons, juce::StringArray("Load", "Cancel"));
    EXPECT_EQ(steps(), before) << "nothing happens while it asks";
    rig.dialogs->answer(1);
    EXPECT_EQ(steps(), before) << "cancelled";
    EXPECT_TRUE(effects.findChainTree(ovra::EffectChainTarget::Pad, 3).isEquivalentTo(livePad));

    view.applyMixerCompareTarget();
    rig.dialogs->answer(0);
    EXPECT_EQ(lastStep(), "Apply Mix");
    EXPECT_EQ(notice(), "Loaded Mix 1; effects removed from Master, A4");
    EXPECT_TRUE(effects.instanceIdsOfChain(ovra::EffectChainTarget::Pad, 3).empty());
    undo();
    EXPECT_TRUE(effects.findChainTree(ovra::EffectChainTarget::Pad, 3).isEquivalentTo(livePad));

    // A mix that holds them loads without a question, saying whose effects it put back.
    view.saveMixerMix(); // Mix 2: the delay and the limiter
    const int asks = static_cast<int>(rig.dialogs->shown.size());
    auto slot = effects.findChainTree(ovra::EffectChainTarget::Pad, 3).getChild(0);
    slot.setProperty(ids::wetDry, 0.25, nullptr);
    view.applyMixerCompareTarget();
    EXPECT_EQ(static_cast<int>(rig.dialogs->shown.size()), asks);
    EXPECT_EQ(notice(), "Loaded Mix 2; effects replaced on A4");

    // Comparing with Mix 1 sets the effects aside and the next press brings them back.
    view.stepCompareTarget(-1);
    ASSERT_EQ(view.abState().mixName, "Mix 1");
    view.toggleMixerAb();
    EXPECT_EQ(notice(), "A/B sets aside " + limiter + " (Master), " + delay + " (A4)");
    EXPECT_TRUE(effects.instanceIdsOfChain(ovra::EffectChainTarget::Pad, 3).empty());
    view.toggleMixerAb();
    EXPECT_EQ(notice(), "A/B: effects of Master, A4");
    EXPECT_EQ(effects.instanceIdsOfChain(ovra::EffectChainTarget::Pad, 3).size(), 1u);

    // Onto empty chains the mix's effects are added.
    for (const auto& [target, index] : {std::pair{ovra::EffectChainTarget::Master, 0}, std::pair{ovra::EffectChainTarget::Pad, 3}})
        for (const auto id : effects.instanceIdsOfChain(target, index))
            effects.removeEffect(target, index, id);
    view.stepCompareTarget(1);
    ASSERT_EQ(view.abState().mixName, "Mix 2");
    view.applyMixerCompareTarget();
    EXPECT_EQ(notice(), "Loaded Mix 2; effects added to Master, A4");
    EXPECT_EQ(effects.instanceIdsOfChain(ovra::EffectChainTarget::Pad, 3).size(), 1u);
}

TEST(MixerStripEditsLifetime, AMuteAndAGroupMoveUndoneAfterTheViewHasGoneStillReachTheEngine)
{
    MainViewRig rig;
    auto& processor = rig.rig.processor();
    auto& engine = processor.getEngine();
    int refreshes = 0;
    rig.view->stripEdits().onMixChanged = [&refreshes] { ++refreshes; };
    rig.view->stripEdits().toggleMixerMuteSolo({2, 4}, true);
    rig.view->stripEdits().setPadMixGroup(4, 7);
    ASSERT_TRUE(engine.isPadMuted(4));
    EXPECT_EQ(refreshes, 1);

    rig.view.reset();
    auto& history = processor.getEditHistory();
    ASSERT_TRUE(history.undo()); // the group move
    EXPECT_EQ(static_cast<int>(processor.getPadManager().padParameters(4).getTree()[ids::mixGroup]), 5);
    ASSERT_TRUE(history.undo()); // the mute
    EXPECT_FALSE(engine.isPadMuted(4));
    ASSERT_TRUE(history.redo());
    EXPECT_TRUE(engine.isPadMuted(4));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(StoredMixes, AMixReadFromAnEditedProjectFileRecallsPlayableValues)
{
    // Pad A1 sounds; a mix of it is stored, then its project text is edited by hand.
    ovra::test::giveConstantSound(processor, 0, "sound:a1", 0.5f);
    attachDesk();
    view.saveMixerMix();
    ASSERT_EQ(storedMixes(), 1);
    auto text = ovra::project::toCanonicalJson(ovra::project::treeToVar(mixes()), false);
    const auto padMix = ovra::project::toCanonicalJson(
        ovra::project::treeToVar(mixes().getChildWithName(ids::mix).getChild(0)), false);
    ASSERT_TRUE(padMix.contains("\"index\":0")) << padMix;
    auto edited = ovra::project::treeFromVar(juce::JSON::parse(padMix));
    edited.setProperty(ids::volume, 1.0e9, nullptr);
    edited.setProperty(ids::pan, std::numeric_limits<double>::quiet_NaN(), nullptr);
    edited.setProperty(ids::attackTime, 99, nullptr);
    text = text.replace(padMix, ovra::project::toCanonicalJson(ovra::project::treeToVar(edited), false));
    ASSERT_TRUE(text.contains("\"pan\":null")) << "a value that is not a number is written as null";
    juce::String error;
    const auto read = ovra::project::stateTreeFromJson(text, &error);
    ASSERT_TRUE(read.isValid()) << error;
    auto live = processor.getProjectState().getChildWithName(ids::mixes);
    live.copyPropertiesAndChildrenFrom(read, nullptr);
    processor.getStoredMixes().resetNextMixId();
    view.resetCompareState();

    // Load Mix from the desk's header.
    view.mixerDesk()->services().loadMix();
    EXPECT_EQ(volume(0), 1.0);
    EXPECT_EQ(static_cast<double>(pad(0).getTree()[ids::pan]), 0.0);
    EXPECT_EQ(static_cast<int>(pad(0).getTree()[ids::attackTime]), 31);
    EXPECT_EQ(lastStep(), "Apply Mix");

    // What the engine renders of it is a signal, not a blast or noise.
    processor.prepareToPlay(26040.0, 512);
    processor.getEngine().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        block.clear();
        processor.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                ASSERT_TRUE(std::isfinite(block.getSample(ch, i))) << b << " " << i;
                peak = std::max(peak, std::abs(block.getSample(ch, i)));
            }
    }
    processor.releaseResources();
    EXPECT_GT(peak, 0.0f);
    EXPECT_LE(peak, 4.0f);
}

// The panel's faders show the pads' values after a step that changed them from elsewhere: a
// mix loaded on the desk, and its undo, reach the Pan and the Mix faders at once, so that a
// touch moves a pan from where it is.
TEST_F(StoredMixes, LoadingAMixMovesThePanelsFadersToItsValues)
{
    const struct
    {
        int mode;
        const juce::Identifier* property;
        float stored;
        float desk;
    } cases[] = {{ovra::frontpanel::PerformanceModeState::panMode, &ids::pan, -0.8f, 0.6f},
                 {ovra::frontpanel::PerformanceModeState::mixMode, &ids::volume, 0.3f, 0.9f}};
    auto& top = view.faceplate().top();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.property->toString());
        processor.getPadManager().setActiveBank(0);
        pad(2).getTree().setProperty(*c.property, c.stored, nullptr);
        view.saveMixerMix();
        pad(2).getTree().setProperty(*c.property, c.desk, nullptr);
        top.performanceMode().setFaderMode(c.mode);
        const auto shown = [&] { return static_cast<int>(top.performance().fader(2).getValue()); };
        const auto position = [&c](float value)
        {
            return c.property == &ids::pan ? ovra::performance::faders::positionForPan(value)
                                           : ovra::performance::faders::positionForVolume(value);
        };
        ASSERT_EQ(shown(), position(c.desk));

        view.applyMixerCompareTarget();
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(shown(), position(c.stored)) << "loaded";
        undo();
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(shown(), position(c.desk)) << "undone";
        top.performanceMode().setFaderMode(0);
    }
}
