/*
 * Drives the mixer desk through its services object instead of the mouse, and checks the results
 * in the engine, the sequencer state, the settings store, the control registry and the undo
 * history. The small helpers reach the desk, its services and the engine's meter taps from a rig,
 * and put the pads into a known state. Each test builds a fresh rig, so nothing carries over
 * between them. Tests that compare undo steps clear the history after their setup. Strip edits
 * follow a begin, set and end sequence, and the view test at the end shows that leaving the desk
 * commits an edit left open.
 */
#include "controls/AssignAddresses.h"
#include "controls/ControlRegistry.h"
#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "engine/MeterTap.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mixer/MixerDeskComponent.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using ovra::ui::MixerStripRef;
using ovra::test::ComponentSnapshot;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;
using DeskTier = ovra::assignTargets::DeskTier;

// The master is one of a kind, so its index carries no meaning; -1 lies outside the pad and group
// numbers.
const MixerStripRef masterStrip{MixerStripRef::Master, -1};

ovra::ui::MixerDeskComponent& deskOf(MainViewRig& rig)
{
    return *rig.view->mixerDesk();
}

ovra::ui::MixerDeskServices& servicesOf(MainViewRig& rig)
{
    return deskOf(rig).services();
}

// Returns the engine's own meter and not a copy, so a level stored here is what the services read
// next, just as if the audio had put it there.
ovra::PeakMeter& tapOf(MainViewRig& rig, int tap, bool preFader)
{
    return *rig.rig.engine().meterTap(tap, preFader);
}

// Gives left, right and mono the same level. A test that needs to tell the channels apart
// overwrites one of them afterwards.
void storeLevels(ovra::PeakMeter& tap, float level, bool clip)
{
    tap.leftPeak.store(level);
    tap.rightPeak.store(level);
    tap.monoPeak.store(level);
    tap.clip.store(clip);
}

juce::String deskUndoName(MainViewRig& rig)
{
    return rig.rig.processor().getEditHistory().getUndoManager().getUndoDescription();
}

// No pad holds a sound.
void clearAllPads(MainViewRig& rig)
{
    // Pads that are already empty are skipped, so they are not written to without need.
    auto& pads = rig.rig.processor().getPadManager();
    for (int pad = 0; pad < 32; ++pad)
        if (pads.padParameters(pad).getSampleId().isNotEmpty())
            pads.padParameters(pad).resetSampleInfo({});
}

// Groups 1 (pads 0 and 5) and 2 (pads 1 and 6) in use and pad 0 holding a sound: the desk lists
// the master, G1, G2 and A1.
void listTwoGroupsAndPadZero(MainViewRig& rig)
{
    // Clears first, so that pad 0 ends up as the one pad with a sound whatever the rig started
    // with.
    clearAllPads(rig);
    auto& pads = rig.rig.processor().getPadManager();
    // Pads 5 and 6 leave the groups they were in and join pads 0 and 1, which already belong to
    // groups 1 and 2.
    pads.padParameters(5).setMixGroup(1);
    pads.padParameters(6).setMixGroup(2);
    pads.padParameters(0).resetSampleInfo("test:kick");
}

// Sizes the desk for the given number of strip slots beside the master, at full scale.
void fitSlots(ovra::ui::MixerDeskComponent& desk, int slots)
{
    // Each slot adds 298 to the width: 8 slots give 443 + 2384 = 2827, and a single slot gives
    // 741. The tests check slotCount() afterwards, so a changed layout shows up there first.
    desk.setSize(443 + 298 * slots, ovra::ui::MixerDeskComponent::headerHeight + 1686);
}
} // namespace

TEST(MixerDeskServices, MetersGiveTheirPeaksOnceAndKeepTheClipFlagUntilCleared)
{
    MainViewRig rig;
    auto& services = servicesOf(rig);

    // Pairs a strip with the tap it should read, so that the mapping from strip to tap is checked
    // along with the values.
    struct Case
    {
        MixerStripRef strip;
        int tap;
        bool preFader;
    };
    // The cases sit at the ends of the ranges: pads count from 0 to 31, groups from 1 to 32. The
    // master is read in both sets, before and after the fader.
    const Case cases[] = {{{MixerStripRef::Pad, 0}, ovra::MeterTap::padTap(0), false},
                          {{MixerStripRef::Pad, 31}, ovra::MeterTap::padTap(31), true},
                          {{MixerStripRef::Group, 1}, ovra::MeterTap::groupTap(1), true},
                          {{MixerStripRef::Group, 32}, ovra::MeterTap::groupTap(32), false},
                          {masterStrip, ovra::MeterTap::masterTap, false},
                          {masterStrip, ovra::MeterTap::masterTap, true}};
    for (const auto& c : cases)
    {
        auto& tap = tapOf(rig, c.tap, c.preFader);
        storeLevels(tap, 0.8f, true);
        // The left peak is lowered to 0.6 while right and mono stay at 0.8, so swapped channels or
        // a sum taken from the wrong field would be caught.
        tap.leftPeak.store(0.6f);
        const auto first = services.readMeter(c.strip, c.preFader);
        EXPECT_FLOAT_EQ(first.left, 0.6f) << c.tap;
        EXPECT_FLOAT_EQ(first.right, 0.8f);
        EXPECT_FLOAT_EQ(first.sum, 0.8f);
        EXPECT_TRUE(first.clip);
        // Reading takes the peaks away, which leaves 0 until new audio raises them. The clip flag
        // has to outlast reads, so that a short overload stays visible.
        const auto second = services.readMeter(c.strip, c.preFader);
        EXPECT_EQ(second.left, 0.0f) << "a second read gives 0";
        EXPECT_EQ(second.right, 0.0f);
        EXPECT_EQ(second.sum, 0.0f);
        EXPECT_TRUE(second.clip) << "reading leaves the clip flag";
        // The same strip's tap in the opposite set, raised by hand to show that clearing one set
        // does not reach across to the other.
        auto& other = tapOf(rig, c.tap, !c.preFader);
        other.clip.store(true);
        services.clearMeterClip(c.strip, c.preFader);
        EXPECT_FALSE(services.readMeter(c.strip, c.preFader).clip);
        EXPECT_TRUE(other.clip.load()) << "the other set keeps its own flag";
        // Lowered again so it does not linger: the last two cases both use the master, and each
        // one's other set is the one its partner reads.
        other.clip.store(false);
    }

    // Levels that make no sense read as 0.
    auto& master = tapOf(rig, ovra::MeterTap::masterTap, false);
    // Below zero, far too large and not a number. NaN needs care of its own, because it compares
    // false with any limit and would slip through a plain range check.
    for (const float level : {-0.25f, 1.0e6f, 3.0e7f, std::numeric_limits<float>::quiet_NaN()})
    {
        storeLevels(master, level, false);
        const auto reading = services.readMeter(masterStrip, false);
        EXPECT_EQ(reading.left, 0.0f) << level;
        EXPECT_EQ(reading.sum, 0.0f);
    }
}

// The desk at rest hears of a level through the engine's one sound flag, and of everything else
// through the machine's activity wake, which lengthens its rest tick.
TEST(MixerDeskServices, TheDeskTakesTheTapsSoundFlagAndFollowsTheMachinesWake)
{
    MainViewRig rig;
    auto& services = servicesOf(rig);
    ASSERT_TRUE(services.offersMeterSound());
    (void)services.takeMeterSound();
    // The take just before lowered whatever the rig had raised while starting up, so the flag is
    // known to be down from here.
    EXPECT_FALSE(services.takeMeterSound());
    const std::vector<float> quiet(32, 0.01f);
    const float* channels[2] = {quiet.data(), quiet.data()};
    // The sound is quiet and goes to a single group tap, yet the shared flag must rise. The desk
    // can then ask one question instead of reading all the taps.
    tapOf(rig, ovra::MeterTap::groupTap(5), true).raise(ovra::PeakMeter::measure(channels, 2, 32, 0, 32));
    EXPECT_TRUE(services.takeMeterSound());
    EXPECT_FALSE(services.takeMeterSound()) << "taking it lowers it";
    // The longer rest interval rests on this: a desk may tick slowly only when something else will
    // wake it.
    ASSERT_FALSE(rig.rig.processor().getActivityWake().isAlwaysAwake());
    EXPECT_EQ(deskOf(rig).restInterval(), ovra::ui::MixerDeskComponent::wokenRestTimerMs);
}

TEST(MixerDeskServices, StripsOutsideThePadsAndGroupsReadZerosAndTouchNoTap)
{
    MainViewRig rig;
    auto& services = servicesOf(rig);
    // Fills all taps in both sets, so a strip that wrongly landed on any of them would read 0.5
    // and not 0.
    for (int tap = 0; tap < ovra::MeterTap::tapsPerSet; ++tap)
        for (const bool preFader : {true, false})
            storeLevels(tapOf(rig, tap, preFader), 0.5f, true);

    // One step past each end: groups run from 1 to 32, so 0 and 33 are out, and pads run from 0 to
    // 31, so -1 and 32 are out.
    for (const auto& strip : {MixerStripRef{MixerStripRef::Group, 33}, MixerStripRef{MixerStripRef::Group, 0},
                              MixerStripRef{MixerStripRef::Pad, 32}, MixerStripRef{MixerStripRef::Pad, -1}})
        for (const bool preFader : {true, false})
        {
            const auto reading = services.readMeter(strip, preFader);
            EXPECT_EQ(reading.left, 0.0f);
            EXPECT_EQ(reading.right, 0.0f);
            EXPECT_EQ(reading.sum, 0.0f);
            EXPECT_FALSE(reading.clip);
            services.clearMeterClip(strip, preFader);
        }
    // A read sets peaks to 0 and a clear lowers the clip flag, so a tap that was touched by
    // mistake would no longer hold what was stored above.
    for (int tap = 0; tap < ovra::MeterTap::tapsPerSet; ++tap)
        for (const bool preFader : {true, false})
        {
            const auto& meter = tapOf(rig, tap, preFader);
            EXPECT_EQ(meter.leftPeak.load(), 0.5f) << tap;
            EXPECT_TRUE(meter.clip.load()) << tap;
        }
}

TEST(MixerDeskServices, RunStopStopsARecordingThenStartsFromTheTop)
{
    MainViewRig rig;
    auto& processor = rig.rig.processor();
    auto& transport = rig.rig.engine().getInternalTransport();
    auto& services = servicesOf(rig);

    // The transport is set running by hand at 7.5 along with the recorder, so one press of
    // Run/Stop has three things to undo: recording, playing and position.
    processor.getRecorder().start();
    transport.playing.store(true);
    transport.position.store(7.5);
    ASSERT_TRUE(processor.getRecorder().isRecording());
    EXPECT_TRUE(services.isPlaying());

    services.togglePlay();
    EXPECT_FALSE(processor.getRecorder().isRecording());
    EXPECT_FALSE(transport.playing.load());
    EXPECT_EQ(transport.position.load(), 0.0);
    EXPECT_FALSE(services.isPlaying());

    // Moved off the start while stopped. Otherwise the position would be 0 already and the check
    // below could not show that starting resets it.
    transport.position.store(3.0);
    services.togglePlay();
    EXPECT_TRUE(transport.playing.load());
    EXPECT_EQ(transport.position.load(), 0.0) << "a start begins at the top";
    EXPECT_FALSE(processor.getRecorder().isRecording());

    transport.position.store(2.0);
    services.togglePlay();
    EXPECT_FALSE(transport.playing.load());
    EXPECT_EQ(transport.position.load(), 0.0);
}

TEST(MixerDeskServices, DeskSlotsFollowTheStripsInView)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto& desk = deskOf(rig);
    // Both are filled in by resolveDeskSlot(). The starting values differ from the first answer
    // expected, group 1, so a call that returned true without writing them would be noticed.
    DeskTier tier = DeskTier::master;
    int index = -7;

    clearAllPads(rig);
    fitSlots(desk, 8);
    ASSERT_EQ(desk.slotCount(), 8);
    ASSERT_EQ(desk.strips().size(), 1u) << "a fresh project lists only the master";
    // Slot -1 is out of range, and the other three fit on the desk but have no strip to show,
    // because the master takes no slot.
    for (const int slot : {-1, 0, 1, 7})
        EXPECT_FALSE(view.resolveDeskSlot(slot, tier, index)) << slot;

    listTwoGroupsAndPadZero(rig);
    // The model has changed while the desk is hidden, and nobody has refreshed it. Asking for a
    // slot must bring the strip list up to date first, or it would answer from the old list.
    EXPECT_TRUE(view.resolveDeskSlot(0, tier, index)) << "a hidden desk catches up when its slots are asked";
    ASSERT_EQ(desk.strips().size(), 4u) << "the desk follows the model";
    // Entry 0 of the list is the master, so without scrolling slot n shows entry n + 1: slot 0 is
    // G1, slot 1 is G2 and slot 2 is A1.
    EXPECT_EQ(desk.strips()[1], (MixerStripRef{MixerStripRef::Group, 1}));
    ASSERT_TRUE(view.resolveDeskSlot(0, tier, index));
    EXPECT_EQ(tier, DeskTier::group);
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(view.resolveDeskSlot(1, tier, index));
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(view.resolveDeskSlot(2, tier, index));
    EXPECT_EQ(tier, DeskTier::pad);
    EXPECT_EQ(index, 0);
    // Slot 3 fits on the desk but is past the last strip, while slot 8 is past the last slot. Both
    // have to report failure.
    EXPECT_FALSE(view.resolveDeskSlot(3, tier, index));
    EXPECT_FALSE(view.resolveDeskSlot(8, tier, index));

    // One slot fits: scrolling moves what slot 0 drives, and so does its assign target.
    fitSlots(desk, 1);
    ASSERT_EQ(desk.slotCount(), 1);
    // Scrolling by 2 passes over G1 and G2, so the single slot now shows A1.
    desk.setScrollIndex(2);
    ASSERT_TRUE(view.resolveDeskSlot(0, tier, index));
    EXPECT_EQ(tier, DeskTier::pad);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(view.resolveDeskSlot(1, tier, index));
    desk.setScrollIndex(0);
    auto& registry = rig.rig.processor().getControlRegistry();
    const auto* mute = registry.find(ovra::assignTargets::deskSlotButtonAddress(0, 0));
    ASSERT_NE(mute, nullptr);
    // Calls the setter as a bound control would. The address names slot 0 and no strip, so what it
    // mutes depends on the scroll position at this moment.
    mute->setter(1.0f);
    auto& sequencer = rig.rig.processor().getSequencerState();
    // Muting a group mutes its member pads, here pads 0 and 5.
    EXPECT_TRUE(sequencer.isPadMuted(0) && sequencer.isPadMuted(5)) << "slot 0 is group 1 now";
    EXPECT_EQ(deskUndoName(rig), "Mute Pad");
}

TEST(MixerDeskServices, TheDeskButtonsReportAGroupWithoutPadsAsNeitherMutedNorSoloed)
{
    MainViewRig rig;
    auto& processor = rig.rig.processor();
    auto& registry = processor.getControlRegistry();
    // Group 5's only pad (pad 4) leaves it.
    processor.getPadManager().padParameters(4).setMixGroup(9);
    // Mute and solo belong to the pad and go with it into group 9, which now holds pads 4 and 8.
    // Group 5 is left empty.
    processor.getSequencerState().setPadMuted(4, true);
    processor.getSequencerState().setPadSoloed(4, true);
    // Button 0 is mute and button 1 is solo; the getter gives 1 for on and 0 for off.
    const auto state = [&registry](DeskTier tier, int index, int button)
    { return registry.find(ovra::assignTargets::tierButtonAddress(tier, index, button))->getter(); };
    // "All its pads are muted" holds for a group with no pads at all, so the empty group needs a
    // rule of its own to read as off.
    EXPECT_EQ(state(DeskTier::group, 5, 0), 0.0f);
    EXPECT_EQ(state(DeskTier::group, 5, 1), 0.0f);
    // A group counts as muted when all its pads are, but as soloed when one is. With pad 4 muted
    // and pad 8 playing, mute is 0 and solo is 1.
    EXPECT_EQ(state(DeskTier::group, 9, 0), 0.0f) << "pad 8 of group 9 plays";
    EXPECT_EQ(state(DeskTier::group, 9, 1), 1.0f) << "one soloed pad solos the group";
    // With pads 4 and 8 both muted the group's mute turns to 1.
    processor.getSequencerState().setPadMuted(8, true);
    EXPECT_EQ(state(DeskTier::group, 9, 0), 1.0f);
    EXPECT_EQ(state(DeskTier::pad, 4, 0), 1.0f);
}

TEST(MixerDeskServices, TheDeskThemeIsAMachineSettingThatSurvivesARestart)
{
    MainViewRig rig;
    auto& desk = deskOf(rig);
    EXPECT_FALSE(desk.isDarkMode());
    ASSERT_TRUE(desk.header().onTheme) << "the theme switch is installed while the theme can be stored";
    desk.header().onTheme();
    EXPECT_TRUE(desk.isDarkMode());
    EXPECT_TRUE(static_cast<bool>(rig.rig.processor().getSettingsStore().get(ovra::ids::mixerDarkMode)));

    // A new processor over the same settings file, and a new view over it.
    rig.view.reset();
    auto& owner = rig.rig.owner;
    // The view goes before the processor it was built on, and the old processor goes before the
    // new one opens the same settings. Nothing held in memory can pass the theme on, so it has to
    // come from the store.
    owner.processor.reset();
    owner.processor = std::make_unique<ovra::PluginProcessor>(&owner.options);
    EXPECT_TRUE(static_cast<bool>(owner.processor->getSettingsStore().get(ovra::ids::mixerDarkMode)));
    rig.view = std::make_unique<ovra::ui::mainview::MachineView>(*owner.processor,
                                                       rig.rig.folder.path().getChildFile("textures"));
    EXPECT_TRUE(deskOf(rig).isDarkMode());
    deskOf(rig).services().writeDarkMode(false);
    EXPECT_FALSE(static_cast<bool>(owner.processor->getSettingsStore().get(ovra::ids::mixerDarkMode)));
}

TEST(MixerDeskServices, TheServicesReachTheStripEditsTheExportsAndTheNotices)
{
    MainViewRig rig;
    auto& processor = rig.rig.processor();
    auto& services = servicesOf(rig);
    listTwoGroupsAndPadZero(rig);
    processor.getEditHistory().clear();

    const MixerStripRef group2{MixerStripRef::Group, 2};
    // The begin call carries the old value, set moves it and end closes the gesture, which is what
    // puts the single named step into the history.
    services.beginStripEdit(group2, ovra::StripField::eqHigh, 0.0f);
    services.setStripValue(group2, ovra::StripField::eqHigh, 3.0f);
    services.endStripEdit(group2, ovra::StripField::eqHigh, 3.0f);
    EXPECT_EQ(deskUndoName(rig), "Group EQ Hi");

    services.toggleSolo({MixerStripRef::Pad, 0});
    // Soloing pad 0's own strip adds one to the engine's count; its group partner, pad 5, is not
    // soloed along with it.
    EXPECT_EQ(processor.getEngine().getSoloCount(), 1);
    EXPECT_TRUE(deskOf(rig).stripDisplay({MixerStripRef::Pad, 0}).soloed) << "the desk refreshed";
    services.toggleMute(group2);
    EXPECT_TRUE(processor.getSequencerState().isPadMuted(1) && processor.getSequencerState().isPadMuted(6));

    // Groups end at 32, so a request for 40 is stored as 32. One step down from there then gives
    // 31, not 39.
    services.setPadGroup(0, 40);
    EXPECT_EQ(static_cast<int>(
                  processor.getPadManager().padParameters(0).getTree().getProperty(ovra::ids::mixGroup)),
              32);
    services.stepPadGroup(0, -1);
    EXPECT_EQ(static_cast<int>(
                  processor.getPadManager().padParameters(0).getTree().getProperty(ovra::ids::mixGroup)),
              31);
    // Set on the engine directly to show that the desk reads the engine's mode; it is put back to
    // 0 before the remaining checks.
    rig.rig.engine().setMachineMode(2);
    EXPECT_EQ(services.currentSp1200Mode(), 2);
    rig.rig.engine().setMachineMode(0);

    // Comparing two ValueTrees asks whether they refer to the same node, so an equal copy of the
    // chain would not pass.
    EXPECT_EQ(services.chainTree(ovra::EffectChainTarget::Pad, 3),
              processor.getEffectsController().findChainTree(ovra::EffectChainTarget::Pad, 3));
    EXPECT_TRUE(services.offersExportMixdown() && services.offersExportStems());
    services.showNotice("Hello desk");
    EXPECT_TRUE(rig.view->toast().isVisible());

    // The stored mixes through the desk: store, compare, the header's state.
    services.saveMix();
    EXPECT_EQ(deskUndoName(rig), "Define Mix");
    auto state = services.abState();
    EXPECT_TRUE(state.hasMix);
    EXPECT_EQ(state.mixName, "Mix 1");
    services.compareMix();
    EXPECT_EQ(deskUndoName(rig), "A/B Mix");
    EXPECT_TRUE(services.abState().comparing);
    // Loading the mix ends the comparison, and resetting the compare state afterwards must not
    // lose the stored mix or its name.
    services.loadMix();
    EXPECT_FALSE(services.abState().comparing);
    services.resetCompare();
    EXPECT_EQ(services.abState().mixName, "Mix 1");
}

TEST(MixerDeskServices, RenamingAStripAsksWithItsLabelAndRecordsOneStep)
{
    MainViewRig rig;
    auto& processor = rig.rig.processor();
    auto& services = servicesOf(rig);
    listTwoGroupsAndPadZero(rig);
    processor.getEditHistory().clear();
    UiDriver driver(*rig.view); // the dialog takes the keyboard focus on screen
    auto& dialog = rig.view->renamePadDialog();
    auto& model = *rig.view->mixerModel();

    const MixerStripRef pad0{MixerStripRef::Pad, 0};
    services.renameStrip(pad0);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.titleText(), "Rename Pad A1");
    // Calls the dialog's callback directly, as confirming a typed name would, so the text field
    // plays no part in the test.
    dialog.onRename("Kick");
    EXPECT_EQ(deskUndoName(rig), "Rename Pad");
    EXPECT_EQ(model.stripDisplayName(pad0), "Kick");

    // Its own label is no name: nothing is recorded.
    const int steps = processor.getEditHistory().getUndoManager().getUndoDescriptions().size();
    services.renameStrip(pad0);
    // "A1" is the label the pad has without a name. Entering it neither adds a step nor replaces
    // the name "Kick" given before.
    dialog.onRename("A1");
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescriptions().size(), steps);
    EXPECT_EQ(model.stripDisplayName(pad0), "Kick");

    const MixerStripRef group2{MixerStripRef::Group, 2};
    services.renameStrip(group2);
    EXPECT_EQ(dialog.titleText(), "Rename Group 2");
    dialog.onRename("Hats");
    EXPECT_EQ(deskUndoName(rig), "Rename Group");
    EXPECT_EQ(model.stripDisplayName(group2), "Hats");
    processor.getEditHistory().undo();
    EXPECT_NE(model.stripDisplayName(group2), "Hats");
}

TEST(MixerDeskView, TheDeskOpensOverTheMachineAndClosingCommitsOpenGestures)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto& desk = deskOf(rig);
    listTwoGroupsAndPadZero(rig);
    view.setVisible(true);
    UiDriver driver(view);
    // The desk exists before it is opened and is merely hidden, which is why the tests above can
    // use its services without showing it.
    EXPECT_FALSE(desk.isVisible());
    EXPECT_FALSE(view.isFullScreenViewShowing());

    view.openView(ovra::ui::ViewId::mixerDesk);
    EXPECT_TRUE(desk.isVisible());
    EXPECT_TRUE(view.isFullScreenViewShowing());
    EXPECT_FALSE(view.machineArea().isVisible());
    EXPECT_FALSE(view.launcher().isVisible());
    EXPECT_EQ(desk.getBounds(), view.getLocalBounds());
    EXPECT_EQ(desk.strips().size(), 4u);
    EXPECT_EQ(desk.stripDisplay({MixerStripRef::Group, 1}).shortLabel, "G1");
    EXPECT_EQ(desk.stripDisplay(masterStrip).displayName, "Master");
    const auto image = ComponentSnapshot::renderAndWrite(view, "main-view-mixer-desk");
    // The desk is drawn once within the view and once alone. If the colours agree at the same
    // points, nothing of the machine shows through or lies on top.
    const auto deskAlone = ComponentSnapshot::render(desk);
    const auto& layout = desk.layout();
    // Cuts the strips area down to the first strip, whose width of 298 is multiplied by the
    // layout's current scale.
    const auto firstStrip = layout.stripsArea.withWidth(298.0f * layout.scale);
    for (const auto p : {layout.masterArea.getCentre().toInt(), firstStrip.getCentre().toInt()})
        EXPECT_EQ(ComponentSnapshot::colourAt(image, desk.getPosition() + p),
                  ComponentSnapshot::colourAt(deskAlone, p))
            << "the desk covers the machine";

    // A fader held open when Escape closes the desk becomes one step.
    auto& history = rig.rig.processor().getEditHistory();
    history.clear();
    desk.services().beginStripEdit({MixerStripRef::Group, 1}, ovra::StripField::compressor, 0.0f);
    desk.services().setStripValue({MixerStripRef::Group, 1}, ovra::StripField::compressor, 0.4f);
    // While the gesture is open its value is set but not yet undoable. The step appears when the
    // desk closes, without endStripEdit() being called here.
    EXPECT_FALSE(history.getUndoManager().canUndo());
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(desk.isVisible());
    EXPECT_EQ(deskUndoName(rig), "Group Comp");
    // An entry left here would keep a gesture open on a strip no longer on screen.
    EXPECT_EQ(view.stripEdits().openGestureCount(), 0u);
    EXPECT_TRUE(view.machineArea().isVisible());
    EXPECT_TRUE(view.launcher().isVisible());

    // Opening the effects rack from the desk leaves the desk the same way.
    view.openView(ovra::ui::ViewId::mixerDesk);
    ASSERT_TRUE(desk.isVisible());
    desk.services().beginStripEdit({MixerStripRef::Pad, 0}, ovra::StripField::eqLow, 0.0f);
    desk.services().setStripValue({MixerStripRef::Pad, 0}, ovra::StripField::eqLow, -3.0f);
    // Opening a chain's slot leaves the desk for the rack, so the EQ gesture begun above has to be
    // committed on this way out too.
    desk.services().openEffectSlot(ovra::EffectChainTarget::Pad, 0, 2);
    EXPECT_FALSE(desk.isVisible());
    EXPECT_EQ(deskUndoName(rig), "Pad EQ Low");
    ASSERT_NE(view.effectsRack(), nullptr);
    EXPECT_TRUE(view.effectsRack()->isVisible());
    // Unlike after Escape, the machine stays hidden, because the rack takes the desk's place.
    EXPECT_FALSE(view.machineArea().isVisible());
}
