// The mixer desk in the main view, worked with the mouse and the keys as a user works it.
#include "controls/AssignAddresses.h"
#include "controls/ControlRegistry.h"
#include "engine/AudioEngine.h"
#include "midi/MidiLearnController.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "ui/mainview/FaceplateComponent.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/turntable/TouchPointers.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::MixerStripRef;
using ovra::StripField;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;
using Zone = ovra::ui::MixerStripComponent::Zone;

// A main view on screen with its desk open over pads A1..A4 and groups 1 and 2 in use.
struct DeskInView
{
    // The order counts here. Sounds and groups go into the model before the desk opens, the queued
    // messages are then delivered so the view has caught up, and the history is cleared last.
    // Without that last step the setup's own edits could show up in the undo names and step counts
    // the tests compare.
    DeskInView()
    {
        auto& pads = processor().getPadManager();
        // Pads 0 to 3 get an id of their own, such as "test:pad2", while pads 4 to 31 get an empty
        // one, which marks them as holding no sound.
        for (int pad = 0; pad < 32; ++pad)
            pads.padParameters(pad).resetSampleInfo(pad < 4 ? "test:pad" + juce::String(pad)
                                                            : juce::String());
        // Pads 5 and 6 hold no sound, so they bring groups 1 and 2 into use without asking for pad
        // strips of their own.
        pads.padParameters(5).setMixGroup(1);
        pads.padParameters(6).setMixGroup(2);
        rig.view->setVisible(true);
        ui = std::make_unique<UiDriver>(*rig.view);
        rig.view->openView(ovra::ui::ViewId::mixerDesk);
        ovra::test::deliverQueuedMessages();
        history().clear();
    }
    // The driver works on the view inside rig, so it goes first. The member order gives the same
    // result, as ui is declared after rig and is therefore destroyed before it; keep that order
    // when adding members.
    ~DeskInView() { ui.reset(); }

    ovra::PluginProcessor& processor() { return rig.rig.processor(); }
    ovra::EditHistory& history() { return processor().getEditHistory(); }
    ovra::ui::MixerDeskComponent& desk() { return *rig.view->mixerDesk(); }
    // Asks the desk again on each call instead of keeping a pointer, so the caller gets the
    // component that shows ref at that moment.
    ovra::ui::MixerStripComponent& strip(const MixerStripRef& ref)
    {
        auto* s = desk().stripShowing(ref);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The driver takes points in the main view's coordinates, while components know their own.
    // Every press below goes through this conversion, directly or by way of zone().
    juce::Point<int> inView(const juce::Component& c, juce::Point<int> local)
    {
        return rig.view->getLocalPoint(&c, local);
    }
    // The centre of the zone is used, well away from its edges, so rounding the float bounds to
    // whole pixels cannot move the click onto a neighbouring zone.
    juce::Point<int> zone(const MixerStripRef& ref, Zone z)
    {
        auto& s = strip(ref);
        return inView(s, s.zoneBounds(z).getCentre().toInt());
    }
    // Names the step that the next undo() would take back, which is the latest edit. An empty
    // history gives an empty string.
    juce::String undoName() { return history().getUndoManager().getUndoDescription(); }

    MainViewRig rig;
    std::unique_ptr<UiDriver> ui;
};
} // namespace

// Follows one gesture through the fader, the project tree and the undo history, then back again
// through undo to the strip on screen.
TEST(MixerDeskInView, AFaderDragIsOneUndoStepAndUndoMovesItBack)
{
    DeskInView d;
    const MixerStripRef a1{MixerStripRef::Pad, 0};
    ASSERT_TRUE(d.desk().isVisible());
    auto& fader = d.strip(a1).fader();
    const auto centre = d.inView(fader, fader.getLocalBounds().getCentre());
    d.ui->press(centre);
    // Two moves before the release make the point of the test: if each value change opened its own
    // transaction, the history would hold two steps or more instead of one.
    d.ui->dragTo(centre.translated(0, -30));
    d.ui->dragTo(centre.translated(0, -60));
    d.ui->release(centre.translated(0, -60));
    ovra::test::deliverQueuedMessages();

    const auto& undo = d.history().getUndoManager();
    EXPECT_EQ(undo.getUndoDescriptions().size(), 1) << "one gesture, one step";
    EXPECT_EQ(d.undoName(), "Pad Fader");
    // The fader's value is a position on its travel, not a gain, so it has to be converted before
    // it can be compared with what the project stores.
    const auto gain = d.strip(a1).faderPositionToGain(static_cast<float>(d.strip(a1).fader().getValue()));
    auto& pad = d.processor().getPadManager().padParameters(0);
    // The fallback of 1.0 is unity gain. Had the drag stored nothing, this would read 1.0 and the
    // "greater than 1" check below would fail.
    const auto stored =
        static_cast<float>(static_cast<double>(pad.getTree().getProperty(ovra::ids::stripFader, 1.0)));
    EXPECT_GT(stored, 1.0f) << "dragged up from unity";
    EXPECT_FLOAT_EQ(stored, gain) << "the project holds what the fader shows";

    d.history().undo();
    ovra::test::deliverQueuedMessages();
    // The value is read from the pad's mirror this time, not from the tree, so the undo is shown
    // to reach the mirror as well.
    EXPECT_FLOAT_EQ(pad.mirror().getFloat(ovra::PadMirrorField::stripFader), 1.0f);
    // The expected position comes from the inverse conversion of gain 1.0, so the check does not
    // depend on where unity lies on the fader's travel.
    EXPECT_NEAR(d.strip(a1).fader().getValue(), d.strip(a1).gainToFaderPosition(1.0f), 1.0e-6)
        << "the strip shows the undone value";
}

TEST(MixerDeskInView, KeysCloseTheDeskLeaveHelpAndPlayButShiftSpaceIsNotTheDesks)
{
    DeskInView d;
    auto& help = d.rig.view->getHelpModeViewModel();
    // Help mode is switched on while the desk is open, so one Escape has two things it could end.
    // The first leaves help mode; the one at the end of the test closes the desk.
    help.setHelpMode(true);
    EXPECT_TRUE(d.ui->key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(help.isHelpMode());
    EXPECT_TRUE(d.desk().isVisible()) << "the first Escape leaves help mode only";

    auto& transport = d.rig.rig.engine().getInternalTransport();
    // The key goes straight to the desk here. A false return means the desk declined it, which
    // leaves it free for another handler, and the transport must stay still.
    EXPECT_FALSE(
        d.desk().keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE(transport.playing.load());
    EXPECT_TRUE(d.desk().keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(transport.playing.load());
    EXPECT_TRUE(d.desk().keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_FALSE(transport.playing.load());
    EXPECT_FALSE(d.desk().keyPressed(juce::KeyPress(juce::KeyPress::leftKey))) << "the strips fit: no scroll";

    // A knob grabbed becomes the arrow keys' target: each step is one undo step.
    const MixerStripRef g1{MixerStripRef::Group, 1};
    // Group 1 is in use through the fixture's setup, so its strip is showing and its compressor
    // knob can be grabbed.
    auto& comp = *d.strip(g1).knob(StripField::compressor);
    const auto knob = d.inView(comp, comp.getLocalBounds().getCentre());
    d.ui->press(knob);
    d.ui->dragTo(knob.translated(0, -30));
    d.ui->release(knob.translated(0, -30));
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(d.undoName(), "Group Comp");
    // The value after the drag is the base for the arrow key: one press of Up has to add 0.01 to
    // whatever the drag left.
    const auto before = d.processor().getMixerGroups().getStripParam(1, StripField::compressor);
    EXPECT_TRUE(d.desk().keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    ovra::test::deliverQueuedMessages();
    EXPECT_NEAR(d.processor().getMixerGroups().getStripParam(1, StripField::compressor), before + 0.01f,
                1.0e-5f);
    // One step from the drag and one from the arrow key. The key's edit must not merge into the
    // gesture before it.
    EXPECT_EQ(d.history().getUndoManager().getUndoDescriptions().size(), 2);

    EXPECT_TRUE(d.ui->key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(d.desk().isVisible());
    EXPECT_TRUE(d.rig.view->machineArea().isVisible());
}

TEST(MixerDeskInView, AssignModeTakesTheStripsButtonsAndTheSlotsAddressThem)
{
    DeskInView d;
    auto& assign = d.processor().getMidiAssignController();
    const MixerStripRef a2{MixerStripRef::Pad, 1};
    auto& registry = d.processor().getControlRegistry();
    auto& s = d.strip(a2);
    // The pool strip in slot k addresses "desk.<k>"; the registry resolves it to the strip there.
    const int slot = s.deskSlot();
    // A negative slot would mean the strip has no place among the pool's slots, and the address
    // built from it below would make no sense.
    ASSERT_GE(slot, 0);
    EXPECT_EQ(s.fader().target.address.toString(), "desk." + juce::String(slot) + "/stripFader");
    EXPECT_NE(registry.resolve(s.fader().target.address), nullptr);
    // The address follows the position in the pool, whatever the strip there shows: pool strip 3
    // is "desk.3".
    auto& third = d.desk().poolStrip(3);
    EXPECT_EQ(third.deskSlot(), 3);
    EXPECT_EQ(third.fader().target.address.toString(), "desk.3/stripFader");

    // The header's MIDI Learn switches assign mode and lights while it is on.
    auto& header = d.desk().header();
    d.ui->click(d.inView(
        header, header.elementBounds(ovra::ui::MixerHeaderComponent::Element::MidiLearn).getCentre()));
    ASSERT_TRUE(assign.isAssignMode());
    EXPECT_TRUE(header.isMidiLearnActive());

    // A click on mute arms learning instead of muting; a control change binds it.
    const auto mute = d.zone(a2, Zone::Mute);
    // The point and the address are both taken before the click, and the same point serves for the
    // learning click, the right click and the final plain click.
    const auto address = s.hotspot(Zone::Mute).target.address;
    d.ui->click(mute);
    // Pad index 1 is the strip A2. Its mute state is checked after each click on the button, since
    // arming and clearing must both leave the sound alone.
    EXPECT_FALSE(d.processor().getSequencerState().isPadMuted(1));
    EXPECT_TRUE(assign.isArmed(address));
    // Bind through the learn of the real chain: the next control change.
    ASSERT_TRUE(
        d.processor().getMidiLearn().offer({0, ovra::BindingClass::controlChange, 1, 21, false, 100}));
    // The binding is looked up after the queued messages have run, so the test does not depend on
    // offer() finishing the work at once.
    ovra::test::deliverQueuedMessages();
    EXPECT_NE(assign.bindingSummary(address), "unbound");

    // The right click clears the binding and never toggles.
    d.ui->rightClick(mute);
    EXPECT_EQ(assign.bindingSummary(address), "unbound");
    EXPECT_FALSE(d.processor().getSequencerState().isPadMuted(1));
    ovra::test::ComponentSnapshot::renderAndWrite(*d.rig.view, "main-view-mixer-desk-assign");

    // The same header button leaves assign mode. The click that follows lands on the same point as
    // the one that armed learning, so the mode alone accounts for the different result.
    d.ui->click(d.inView(
        header, header.elementBounds(ovra::ui::MixerHeaderComponent::Element::MidiLearn).getCentre()));
    EXPECT_FALSE(assign.isAssignMode());
    d.ui->click(mute);
    EXPECT_TRUE(d.processor().getSequencerState().isPadMuted(1)) << "out of assign mode the button mutes";
    EXPECT_EQ(d.undoName(), "Mute Pad");
}

// Holds a macro assignment in its waiting state, tries a drag, a click and a double click on the
// desk, and then lets the assignment close.
TEST(MixerDeskInView, AWaitingMacroAssignmentSwallowsEveryPressUntilItCloses)
{
    DeskInView d;
    auto& assign = d.processor().getMidiAssignController();
    bool held = true;
    // The controller asks this query whether the mouse button is down. As it reads held by
    // reference, the test can end the hold later with a plain assignment.
    assign.setMouseButtonHeldQuery([&held] { return held; });
    // A limit of 60000 ms keeps the hold from running out while the presses below are made, even
    // on a slow machine.
    assign.setMacroHoldLimitMs(60000.0);
    ASSERT_TRUE(d.processor().beginMacroAssign(5));
    const MixerStripRef a1{MixerStripRef::Pad, 0};
    auto& s = d.strip(a1);
    // Clicking a target gives the macro its assignment, yet the state stays open because the
    // button still counts as held. That is the state in which presses must be swallowed.
    ASSERT_TRUE(assign.targetClicked(ovra::ControlAddress::stable("pad.2", "pitch")));
    ASSERT_TRUE(assign.isMacroAssigned());

    // Cleared after the assignment is made, so that canUndo() below can only be true through one
    // of the presses on the desk.
    d.history().clear();
    auto& fader = s.fader();
    const auto before = fader.getValue();
    const auto centre = d.inView(fader, fader.getLocalBounds().getCentre());
    // The drag starts 40 pixels below the centre and ends 40 above it. A fader that took it would
    // have travelled far enough for its value to differ.
    d.ui->press(centre.translated(0, 40));
    d.ui->dragTo(centre.translated(0, -40));
    d.ui->release(centre.translated(0, -40));
    d.ui->click(d.zone(a1, Zone::Mute));
    auto& gain = *s.knob(StripField::gain);
    ovra::test::doubleClickAt(*d.rig.view, d.inView(gain, gain.getLocalBounds().getCentre()));
    EXPECT_EQ(fader.getValue(), before);
    EXPECT_FALSE(d.processor().getSequencerState().isPadMuted(0));
    EXPECT_FALSE(d.history().getUndoManager().canUndo()) << "nothing was edited";
    held = false;
    // The release is noticed while the message loop runs, so the test pumps messages until the
    // state closes and gives up after 60 seconds.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !assign.isMacroAssigned(); }, 60.0));
}

TEST(MixerDeskInView, ABTogglesThreeTimesBetweenTheMixAndTheLiveStateAndNeverChangesTheMix)
{
    DeskInView d;
    auto& header = d.desk().header();
    // Refreshes the strips by hand after the messages are delivered, so the header's A/B state is
    // current without waiting for a timer of the desk.
    const auto click = [&d, &header](ovra::ui::MixerHeaderComponent::Element e)
    {
        d.ui->click(d.inView(header, header.elementBounds(e).getCentre()));
        ovra::test::deliverQueuedMessages();
        d.desk().refreshStrips();
    };
    auto& pads = d.processor().getPadManager();
    // This 0.5 goes into the stored mix. The fader is moved to 2.0 after saving, so the mix and
    // the live state can be told apart by this one value.
    pads.padParameters(2).setStripFader(0.5f);
    click(ovra::ui::MixerHeaderComponent::Element::Save);
    EXPECT_EQ(d.undoName(), "Define Mix");
    EXPECT_EQ(header.abState().mixName, "Mix 1");
    // A ValueTree is a handle to shared data, so without createCopy() the final comparison would
    // hold the tree against itself and pass whatever had happened.
    const auto stored = d.processor().getStoredMixes().getMixesTree().createCopy();
    pads.padParameters(2).setStripFader(2.0f);

    using E = ovra::ui::MixerHeaderComponent::Element;
    // The first press puts the mix's 0.5 in place, the second brings the live 2.0 back, and the
    // third returns to 0.5. Comparing is therefore off after press 1 alone.
    const float expected[] = {0.5f, 2.0f, 0.5f};
    for (int press = 0; press < 3; ++press)
    {
        click(E::AbToggle);
        EXPECT_EQ(d.undoName(), "A/B Mix");
        EXPECT_FLOAT_EQ(pads.padParameters(2).mirror().getFloat(ovra::PadMirrorField::stripFader),
                        expected[press])
            << press;
        EXPECT_EQ(header.abState().comparing, press != 1) << press;
    }
    const auto mix = d.processor().getStoredMixes().getMixesTree().getChildWithName(ovra::ids::mix);
    EXPECT_TRUE(mix.isEquivalentTo(stored.getChildWithName(ovra::ids::mix)))
        << "comparing never changes the mix";
    ovra::test::ComponentSnapshot::renderAndWrite(*d.rig.view, "main-view-mixer-desk-comparing");
}

TEST(MixerDeskInView, TheHeadersHelpToggleLeavesTheKeysWithTheDesk)
{
    DeskInView d;
    auto& header = d.desk().header();
    auto& help = d.rig.view->getHelpModeViewModel();
    // The true argument counts focus on a child as focus on the desk, since the keys reach the
    // desk either way.
    ASSERT_TRUE(d.desk().hasKeyboardFocus(true));
    d.ui->click(d.inView(header, header.elementBounds(ovra::ui::MixerHeaderComponent::Element::Help).getCentre()));
    ASSERT_TRUE(help.isHelpMode());
    // Fetched for the failure message: if the click moved the focus away, the test names the
    // component that has it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE(d.desk().hasKeyboardFocus(true))
        << "focus went to " << (focused != nullptr ? focused->getComponentID() : juce::String("nothing"));
    EXPECT_TRUE(d.ui->key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(help.isHelpMode());
    EXPECT_TRUE(d.desk().isVisible());
    EXPECT_TRUE(d.ui->key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(d.desk().isVisible()) << "the second Escape closes the desk";
}

TEST(MixerDeskInView, KeysFindTheDeskAgainAfterTheFocusLeftIt)
{
    DeskInView d;
    auto& view = *d.rig.view;
    // The window took the focus back (as it does after a menu or help mode): the editor hands the
    // key to the view, which gives it to the desk.
    view.grabKeyboardFocus();
    // Proves the starting point. With the focus still on the desk, the call below would take its
    // other path and return false.
    ASSERT_FALSE(d.desk().hasKeyboardFocus(true));
    auto& transport = d.rig.rig.engine().getInternalTransport();
    EXPECT_TRUE(view.passKeyToOpenDialog(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(transport.playing.load());
    EXPECT_TRUE(d.desk().hasKeyboardFocus(true));
    // The desk has the focus now, so the key dispatch has already offered it the key. Passing it
    // on again would let one key act twice.
    EXPECT_FALSE(view.passKeyToOpenDialog(juce::KeyPress(juce::KeyPress::spaceKey)))
        << "a key the focused desk declined is not offered again";
    // Stops the transport that the Space above started, so the rest of the test runs on a machine
    // at rest.
    d.desk().keyPressed(juce::KeyPress(juce::KeyPress::spaceKey));

    // Renaming a strip: the dialog takes the keys, and gives them back to the desk when it closes.
    d.desk().services().renameStrip({MixerStripRef::Pad, 0});
    auto& dialog = view.renamePadDialog();
    ASSERT_TRUE(dialog.isVisible());
    // The Escape goes through the normal key path, so it reaches whichever component has the
    // focus; that has to be the dialog and not the desk behind it.
    EXPECT_TRUE(d.ui->key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(d.desk().isVisible()) << "the Escape closed the dialog, not the desk";
    EXPECT_TRUE(d.desk().hasKeyboardFocus(true));
    EXPECT_TRUE(d.ui->key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(d.desk().isVisible());
}

TEST(MixerDeskInView, TheFaceBehindTheDeskStopsFollowingAndCatchesUpAtOnceWhenItCloses)
{
    DeskInView d;
    auto& face = d.rig.view->faceplate();
    auto& bottom = face.bottom();
    auto& top = face.top();
    auto& lamp = bottom.runLamp();
    EXPECT_FALSE(face.facesShown()) << "the desk covers the machine";
    ASSERT_FALSE(lamp.isLit());
    // Kept for the end of the test, where it is compared pixel by pixel with the lamp after it has
    // lit.
    const auto unlit = lamp.createComponentSnapshot(lamp.getLocalBounds());

    // Started from the desk: the machine wakes, but the face it covers does not tick.
    EXPECT_TRUE(d.ui->key(juce::KeyPress(juce::KeyPress::spaceKey)));
    auto& transport = d.rig.rig.engine().getInternalTransport();
    ASSERT_TRUE(transport.playing.load());
    // Both counters are read after the start, so any step taken from here on is one the covered
    // face should not have made.
    const int lampSteps = bottom.lampSteps();
    const int songSteps = top.songFollowSteps();
    // Enough time for four lamp ticks has to pass first; without the wait, equal counters would
    // prove nothing.
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(ovra::ui::mainview::FaceBottomComponent::lampTickMs, 4));
    EXPECT_EQ(bottom.lampSteps(), lampSteps) << "the covered lamps took steps";
    EXPECT_EQ(top.songFollowSteps(), songSteps) << "the covered song follow took steps";
    EXPECT_FALSE(bottom.lampsFollow());
    EXPECT_FALSE(top.followsSong());
    EXPECT_FALSE(lamp.isLit()) << "nothing moved behind the desk";

    // Closed: the run lamp shows the running transport before any tick, and both follow again.
    d.desk().grabKeyboardFocus();
    // The Escape below closes the desk only if it reaches it, so the focus is made certain first.
    ASSERT_TRUE(d.desk().hasKeyboardFocus(true));
    EXPECT_TRUE(d.ui->key(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_FALSE(d.desk().isVisible());
    EXPECT_TRUE(face.facesShown());
    // No messages are pumped between the Escape and this check. The lamp must be brought up to
    // date by the closing itself and not by the next tick.
    EXPECT_TRUE(lamp.isLit()) << "the lamp waited for a tick";
    EXPECT_TRUE(bottom.lampsFollow());
    EXPECT_TRUE(top.followsSong());
    const auto lit = lamp.createComponentSnapshot(lamp.getLocalBounds());
    bool drawnLit = false;
    // Both loops stop at the first pixel that differs; one is enough to show that the lit state is
    // really drawn and not just recorded.
    for (int y = 0; y < lit.getHeight() && !drawnLit; ++y)
        for (int x = 0; x < lit.getWidth() && !drawnLit; ++x)
            drawnLit = lit.getPixelAt(x, y) != unlit.getPixelAt(x, y);
    EXPECT_TRUE(drawnLit) << "the lit lamp draws as the unlit one";
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(ovra::ui::mainview::FaceBottomComponent::lampTickMs, 3));
    // Compared with the counts taken while the desk was open, which the covered face left
    // unchanged, so an increase means the ticks have resumed.
    EXPECT_GT(bottom.lampSteps(), lampSteps) << "the lamps follow the transport again";
    EXPECT_GT(top.songFollowSteps(), songSteps);
    transport.playing.store(false);
}
