/*
 * Drives the performance model through ModeRig and checks what fader gestures and mode edits leave
 * in the undo history. A gesture begins, takes positions and ends; the model writes live values on
 * the way, and the end decides whether a named step is made. The tests then read the pad mirrors
 * or the effect slot's tree, and run undo and redo on the same project history. Effect gestures
 * also hold a transaction open on that history, so these tests check that it is closed again. The
 * effect tests need addDucker before they enter the effects mode.
 */
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "performance/ModeRig.h"
#include "support/EffectSlotTrees.h"

using ovra::PadMirrorField;
using ovra::test::ModeRig;

TEST(FaderGestures, ADragGivesOneNamedStepOnlyWhenItChangedTheModel)
{
    ModeRig rig;
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    // Position 64 is pitch 0, the value the pad starts with. The values passed on the way cancel
    // out, so the end of the gesture finds no difference to record.
    rig.drag(0, {80, 100, 64});
    EXPECT_EQ(rig.undoSteps(), 0) << "back where it started";
    rig.drag(0, {80, 100});
    EXPECT_EQ(rig.undoSteps(), 1);
    EXPECT_EQ(rig.lastStep(), "Tune");
    // On the scale of -16 to 16 position 100 falls a little above 9, and the pitch is rounded to a
    // whole number.
    EXPECT_EQ(rig.mirror(0).getFloat(PadMirrorField::pitch), 9.0f);
    ASSERT_TRUE(rig.project.history.undo());
    EXPECT_EQ(rig.mirror(0).getFloat(PadMirrorField::pitch), 0.0f);
    ASSERT_TRUE(rig.project.history.redo());
    EXPECT_EQ(rig.mirror(0).getFloat(PadMirrorField::pitch), 9.0f);
}

// In SP-1200 mode a new pitch sets the decay to 31, and a new decay sets the pitch to 0. The
// gesture that moves one value also writes the other, so a single undo must bring both back.
TEST(FaderGestures, Sp1200CouplingIsUndoneWithTheDrag)
{
    ModeRig rig;
    rig.sp1200 = true;
    rig.pad(2).setDecayTime(12);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    rig.drag(2, {100});
    EXPECT_EQ(rig.mirror(2).getInt(PadMirrorField::decayTime), 31);
    EXPECT_EQ(rig.lastStep(), "Tune");
    rig.project.history.undo();
    EXPECT_EQ(rig.mirror(2).getFloat(PadMirrorField::pitch), 0.0f);
    EXPECT_EQ(rig.mirror(2).getInt(PadMirrorField::decayTime), 12);

    // The pitch is set on the pad itself, outside a gesture. The undo of the decay drag must
    // therefore return to 5, not to the 0 that the undo before it left.
    rig.pad(2).setPitch(5.0f);
    rig.project.pads.setSelectedPad(2);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::envelopeMode);
    // On a scale of 0 to 31 position 50 is about 12.2, which is the decay the pad already has. The
    // reset of the pitch from 5 to 0 is what gives this drag something to record.
    rig.drag(1, {50});
    EXPECT_EQ(rig.lastStep(), "Decay");
    EXPECT_EQ(rig.mirror(2).getFloat(PadMirrorField::pitch), 0.0f);
    rig.project.history.undo();
    EXPECT_EQ(rig.mirror(2).getFloat(PadMirrorField::pitch), 5.0f);
    EXPECT_EQ(rig.mirror(2).getInt(PadMirrorField::decayTime), 12);
}

// A bank holds eight pads, so pad 13 lies in bank 1 and becomes the source of its multi mode. The
// faders then edit the bank's instances, while the history files the step under the source pad.
TEST(FaderGestures, AMultiBankDragRecordsTheSourcePad)
{
    ModeRig rig;
    rig.giveSound(13, "pad13", ModeRig::sine(4000, 100.0), 26040.0);
    rig.project.pads.setActiveBank(1);
    rig.project.pads.setSelectedPad(13);
    ASSERT_EQ(rig.manager.enableMultiPitch(0, false).status, 0);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    rig.drag(3, {20});
    EXPECT_EQ(rig.lastStep(), "Tune");
    EXPECT_EQ(rig.project.history.getLastPad(), 13) << "the bank's source pad, not 8 + 3";
    const auto* instance = rig.project.pads.bankMultiMode(1)->instance(3);
    ASSERT_NE(instance, nullptr);
    // Position 20 is 44 of 64 steps below the centre: -16 x 44 / 64 = -11. Pad 11, which fader 3
    // would move without the multi mode, must keep its pitch.
    EXPECT_EQ(instance->mirror().getFloat(PadMirrorField::pitch), -11.0f);
    EXPECT_EQ(rig.mirror(11).getFloat(PadMirrorField::pitch), 0.0f);
}

// The envelope faders act on the selected pad, so a gesture begun on pad 0 has no valid end once
// pad 1 is selected. It must neither make a step nor leave the faders at pad 0's positions.
TEST(FaderGestures, APadChangeDuringAnEnvelopeDragDropsItAndResyncs)
{
    ModeRig rig;
    int refreshes = 0;
    rig.manager.onFaderStateChanged = [&refreshes] { ++refreshes; };
    rig.project.pads.setSelectedPad(0);
    // 31 is the top of the attack range, so fader 0 must read 127 after the resync, far from the
    // 60 it was dragged to.
    rig.pad(1).setAttackTime(31);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::envelopeMode);
    rig.manager.beginFaderGesture(0);
    rig.manager.handleFaderInput(0, 60);
    rig.project.pads.setSelectedPad(1);
    rig.manager.endFaderGesture(0);
    EXPECT_EQ(rig.undoSteps(), 0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(rig.manager.faderPosition(0), 127) << "the faders show the new pad";
}

TEST(FaderGestures, ChebyshevDragsGiveAStepOnlyAcrossZones)
{
    ModeRig rig;
    rig.project.pads.setSelectedPad(4);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::filterMode);
    rig.manager.stepFilterSubMode(1);
    const float brightness = rig.mirror(4).getFloat(PadMirrorField::chebyshevBrightness);
    // Both positions lie in the zone of preset 1, which the pad already has, so the drag changes
    // nothing.
    rig.drag(0, {5, 30});
    EXPECT_EQ(rig.undoSteps(), 0);
    rig.drag(0, {70});
    EXPECT_EQ(rig.lastStep(), "Chebyshev");
    rig.project.history.undo();
    EXPECT_EQ(rig.mirror(4).getInt(PadMirrorField::chebyshevPreset), 1);
    // Choosing a preset also writes its brightness, so undo has to restore both. Preset 3 brings a
    // brightness of 1, which redo must set again.
    EXPECT_FLOAT_EQ(rig.mirror(4).getFloat(PadMirrorField::chebyshevBrightness), brightness);
    rig.project.history.redo();
    EXPECT_EQ(rig.mirror(4).getInt(PadMirrorField::chebyshevPreset), 3);
    EXPECT_FLOAT_EQ(rig.mirror(4).getFloat(PadMirrorField::chebyshevBrightness), 1.0f);
}

TEST(FaderGestures, BypassStepsAreNamedAndTheirUndoReturnsToTheFilterFaders)
{
    ModeRig rig;
    rig.project.pads.setSelectedPad(5);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::filterMode);
    // Two steps lead from sub-mode 0 to sub-mode 2, where the bypass toggle acts on the multi
    // filter.
    rig.manager.stepFilterSubMode(1);
    rig.manager.stepFilterSubMode(1);
    const bool before = rig.mirror(5).getBool(PadMirrorField::multiFilterBypass);
    rig.manager.toggleSelectedPadFilterBypass();
    EXPECT_EQ(rig.lastStep(), "Multi Filter Bypass");
    EXPECT_NE(rig.mirror(5).getBool(PadMirrorField::multiFilterBypass), before);
    // Leaving the filter faders first shows that undo itself brings the mode back. It lands on
    // sub-mode 0, not on the sub-mode 2 in which the toggle was made.
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::panMode);
    rig.project.history.undo();
    EXPECT_EQ(rig.mirror(5).getBool(PadMirrorField::multiFilterBypass), before);
    EXPECT_EQ(rig.manager.getMode(), ovra::frontpanel::PerformanceModeState::filterMode);
    EXPECT_EQ(rig.manager.getFilterSubMode(), 0);
}

// Channel edits are written to the pad at once but stay out of the history until the mode is left.
// Stepping wraps round at the ends, while setting a number outright clamps it: in SP-1200 mode -1
// from channel 1 gives 8, and 12 becomes 8.
TEST(FaderGestures, ChannelStepsWrapInSp1200ModeAndCommitAsOneStep)
{
    ModeRig rig;
    rig.sp1200 = true;
    rig.project.pads.setSelectedPad(0);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::channelAssignMode);
    ASSERT_EQ(rig.mirror(0).getInt(PadMirrorField::channelAssignment), 1);
    rig.manager.stepChannelAssignment(-1);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::channelAssignment), 8);
    rig.manager.stepChannelAssignment(1);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::channelAssignment), 1);
    rig.manager.setChannelAssignment(12);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::channelAssignment), 8);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::mixGroup), 8) << "the pad moves to the channel's group";
    EXPECT_EQ(rig.undoSteps(), 0) << "written live until the edit is committed";
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    EXPECT_EQ(rig.undoSteps(), 1);
    EXPECT_EQ(rig.lastStep(), "Channel Assign");
    // One undo goes back over all three edits to channel 1, where the pad stood on entering the
    // mode.
    rig.project.history.undo();
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::channelAssignment), 1);

    rig.sp1200 = false;
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::channelAssignMode);
    rig.manager.setChannelAssignment(30);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::channelAssignment), 30)
        << "32 channels outside SP-1200 mode";
}

namespace
{
// A ducker (four parameters and a sidechain) in slot 0 of the master chain.
int64_t addDucker(ModeRig& rig)
{
    constexpr int64_t id = 4711;
    auto slot = ovra::test::makeSlot("ducker", id, 0);
    juce::ValueTree chain(ovra::ids::masterEffects);
    chain.appendChild(slot, nullptr);
    // The chain is applied as a whole state, without an undo step. The tests below can therefore
    // count steps from 0.
    rig.project.effects.applyChainState(ovra::EffectChainTarget::Master, 0, chain);
    return id;
}

// Looks the slot up again on each call, so that a check after an edit or undo reads the chain as
// it is then.
juce::ValueTree masterSlot(ModeRig& rig)
{
    return rig.project.effects.findChainTree(ovra::EffectChainTarget::Master, 0).getChild(0);
}
} // namespace

TEST(FaderGestures, EffectFadersResolveParametersSidechainAndWetDry)
{
    ModeRig rig;
    addDucker(rig);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::masterEffectsMode);
    EXPECT_EQ(rig.manager.effectFaderLabel(0), "Threshold");
    EXPECT_EQ(rig.manager.effectFaderLabel(4), "SIDECHAIN");
    EXPECT_EQ(rig.manager.effectFaderLabel(5), "WET/DRY");
    EXPECT_EQ(rig.manager.effectFaderLabel(6), "");
    // The 65 steps are "None" at 0 and the sources 1 to 64. Source 9 is pad index 8, the first pad
    // of the second bank, hence "B1".
    EXPECT_EQ(rig.manager.effectFaderSteps(4), 65);
    EXPECT_EQ(rig.manager.effectFaderSteps(5), 0);
    rig.manager.syncFaderPositions();
    // Halfway is 63.5 of 127, which rounds up to 64.
    EXPECT_EQ(rig.manager.faderPosition(0), 64) << "-30 dB of -60..0";
    EXPECT_EQ(rig.manager.faderPosition(4), 0) << "no sidechain source";
    EXPECT_EQ(rig.manager.faderPosition(5), 127) << "wet/dry 1";

    EXPECT_EQ(ovra::performance::PerformanceModeManager::sidechainSourceLabel(64), "GR 32");
    EXPECT_EQ(ovra::performance::PerformanceModeManager::sidechainSourceLabel(9), "B1");
    EXPECT_EQ(ovra::performance::PerformanceModeManager::sidechainSourceLabel(0), "None");
    EXPECT_EQ(ovra::performance::PerformanceModeManager::sidechainSourceId(1), "pad:0");
}

TEST(FaderGestures, TheSidechainFaderCommitsItsSourceAsOneStep)
{
    ModeRig rig;
    addDucker(rig);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::masterEffectsMode);
    // The top of the fader picks the last source, channel 32. Passing through 60 must not leave a
    // step of its own.
    rig.drag(4, {60, 127});
    EXPECT_EQ(rig.manager.getLastEffectFader(), 4);
    EXPECT_EQ(masterSlot(rig).getProperty(ovra::ids::sidechainSource).toString(), "channel:32");
    EXPECT_EQ(rig.undoSteps(), 1);
    EXPECT_EQ(rig.lastStep(), "Set sidechain");
    EXPECT_FALSE(rig.project.history.isTransactionOpen());
    rig.drag(4, {0});
    EXPECT_EQ(rig.lastStep(), "Set sidechain") << "clearing the source is a step too";
    // No source is stored as a missing property, not as an empty text.
    EXPECT_FALSE(masterSlot(rig).hasProperty(ovra::ids::sidechainSource));

    rig.drag(1, {127});
    EXPECT_EQ(rig.lastStep(), "Set ratio");
    EXPECT_EQ(
        static_cast<double>(masterSlot(rig).getChildWithName(ovra::ids::effectParams).getProperty("ratio")),
        20.0);
    // The slot starts without a stored ratio, so undo has to take the property away again rather
    // than write a value.
    rig.project.history.undo();
    EXPECT_FALSE(masterSlot(rig).getChildWithName(ovra::ids::effectParams).hasProperty("ratio"));
}

// A gesture that is dropped or replaced must close the history's transaction it opened, or
// every later edit would join its "Set ..." step.
TEST(FaderGestures, DroppedEffectGesturesCloseTheirTransaction)
{
    ModeRig rig;
    addDucker(rig);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::masterEffectsMode);
    // The transaction opens as the gesture begins, before the fader has moved, so even a gesture
    // without a move must be closed.
    rig.manager.beginFaderGesture(0);
    EXPECT_TRUE(rig.project.history.isTransactionOpen());
    rig.manager.beginFaderGesture(2); // a second drag replaces the first
    rig.manager.endFaderGesture(5);   // and ends for another fader: dropped
    EXPECT_FALSE(rig.project.history.isTransactionOpen());

    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    rig.drag(0, {100});
    rig.drag(1, {100});
    // The count of 2 also shows that the dropped effect gestures left no step behind.
    EXPECT_EQ(rig.undoSteps(), 2) << "later edits make steps of their own";

    {
        // The rig lives in the outer block so that its history is still there to be asked after
        // the short-lived model is destroyed in the middle of its gesture.
        ModeRig other;
        addDucker(other);
        {
            ovra::performance::PerformanceModeManager shortLived(other.project.pads);
            shortLived.setEditHistory(&other.project.history);
            shortLived.setEffectsController(&other.project.effects);
            shortLived.setFaderMode(ovra::frontpanel::PerformanceModeState::masterEffectsMode);
            shortLived.beginFaderGesture(0);
            EXPECT_TRUE(other.project.history.isTransactionOpen());
        }
        EXPECT_FALSE(other.project.history.isTransactionOpen()) << "closed when the model goes";
    }
}
