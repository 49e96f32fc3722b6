/*
 * Drives the pad MIDI dialog, the pad menu's MIDI assignment and the assign overlay through a real
 * main view, then checks the processor's state behind them. A pad's choice opens the dialog; its
 * save writes the pad's parameter tree as undo steps, which the tests read back from the edit
 * history. Assignment runs from the menu to the assign controller, then through a processed audio
 * block and the binding engine back to the pad's badge. Typed keys depend on keyboard focus, so
 * the rig waits for it before it types. What the components show after an assignment is read once
 * the queued messages are delivered.
 */
#include "controls/assign/MidiAssignController.h"
#include "controls/assign/PadAssignAddress.h"
#include "midi/BindingEngine.h"
#include "midi/MidiOutputPort.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "support/MessagePump.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mixer/OpenMenu.h"
#include "ui/pads/PadContextMenu.h"
#include "ui/pads/PadGridComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ovra::test::MainViewRig;
using ovra::test::UiDriver;

struct PadMidiRig
{
    PadMidiRig()
    {
        // The driver is built in the body because it works on the view that main owns, which must
        // exist first.
        driver = std::make_unique<UiDriver>(*main.view);
        main.view->toFront(true);
        // The window system grants focus some time after toFront, so the message loop runs until
        // the window has it. A constructor cannot use ASSERT, which returns a value-less return; a
        // failed wait is recorded and the test goes on.
        EXPECT_TRUE(
            main.waitFor([this] { return main.view->isShowing() && main.view->getPeer()->isFocused(); }));
    }
    // The body of a destructor runs before the members go, so a menu still open is dismissed while
    // the view under it exists.
    ~PadMidiRig() { juce::PopupMenu::dismissAllActiveMenus(); }

    ovra::ui::PadMidiDialog& dialog() { return main.view->padMidiDialog(); }
    ovra::EditHistory& history() { return main.rig.processor().getEditHistory(); }
    juce::ValueTree padTree(int pad)
    {
        return main.rig.processor().getPadManager().padParameters(pad).getTree();
    }
    // "MIDI Note..." of the pad's menu, as the menu reports the choice.
    void chooseMidiNote(int pad)
    {
        // A failed ASSERT returns from this helper only; the calling test runs on after it.
        auto& grid = main.view->faceplate().bottom().padGrid();
        ASSERT_NE(grid.contextMenu(), nullptr);
        grid.contextMenu()->handleResult(pad, ovra::ui::PadContextMenu::midiNoteId);
        // Keys typed before the note field has the keyboard would go to the face.
        ASSERT_TRUE(main.waitFor([this] { return dialog().noteEditor().hasKeyboardFocus(false); }));
    }
    void type(const juce::String& text)
    {
        // Each character goes in both as key code and as text character, since a text editor
        // inserts the latter.
        for (auto c : text)
            driver->key(juce::KeyPress(static_cast<int>(c), {}, c));
    }
    void tab() { driver->key(juce::KeyPress(juce::KeyPress::tabKey)); }

    // Declared before driver and so destroyed after it: the driver must not outlive the view it
    // clicks on.
    MainViewRig main;
    std::unique_ptr<UiDriver> driver;
};
} // namespace

TEST(PadMidiWiring, ThePadMenuOpensTheDialogAndEachChangedFieldIsItsOwnStepNoteFirst)
{
    PadMidiRig rig;
    auto& pads = rig.main.rig.processor().getPadManager();
    pads.padParameters(10).setMidiVelocityFixed(80);
    rig.main.rig.processor().getMidiOutputPort()->padNoteMode.store(0);
    rig.chooseMidiNote(10);
    ASSERT_TRUE(rig.dialog().isVisible());
    // Pads count from 0 in banks of eight: 10 / 8 is bank 1, shown as B, and the remainder 2 is
    // shown from one as 3.
    EXPECT_EQ(rig.dialog().title().text, "MIDI Note: Pad B3");
    EXPECT_EQ(rig.dialog().sendsLabel().getText(), "Sends note 38 ch 1 (derived)") << "the output's mapping";
    EXPECT_EQ(rig.dialog().velocityEditor().getText(), "80");
    EXPECT_TRUE(rig.main.view->isModalDialogShowing());
    ovra::test::ComponentSnapshot::renderAndWrite(*rig.main.view, "pad_midi_dialog_in_view");

    // Saving what was read makes no step.
    const int before = rig.history().getUndoManager().getNumberOfUnitsTakenUpByStoredCommands();
    rig.driver->click(rig.driver->centreOf(rig.dialog().saveButton()));
    EXPECT_FALSE(rig.dialog().isVisible());
    EXPECT_EQ(rig.history().getUndoManager().getNumberOfUnitsTakenUpByStoredCommands(), before);

    // Note and velocity typed with the keys: two steps, the note first.
    rig.chooseMidiNote(10);
    rig.type("41");
    // Focus goes from note to channel to velocity, so two tabs pass over the channel, which stays
    // unchanged and makes no step.
    rig.tab();
    rig.tab();
    ASSERT_TRUE(rig.dialog().velocityEditor().hasKeyboardFocus(false));
    // With the text selected, the typed 0 replaces the 80 instead of being added to it.
    rig.dialog().velocityEditor().selectAll();
    rig.type("0");
    rig.driver->key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(rig.dialog().isVisible());
    // The undo manager lists the newest step first, so the velocity at the front means that the
    // note was written before it.
    EXPECT_EQ(rig.history().getUndoManager().getUndoDescriptions(),
              (juce::StringArray{"MIDI Velocity", "MIDI Note"}));
    EXPECT_EQ(static_cast<int>(rig.padTree(10)[ovra::ids::padMidiNote]), 41);
    EXPECT_EQ(static_cast<int>(rig.padTree(10)[ovra::ids::padMidiVelocityFixed]), 1)
        << "a typed 0 reads as 1";
    EXPECT_EQ(rig.history().getLastPad(), 10);
    // Undo runs backwards: the first call returns the velocity from 1 to 80, the second takes the
    // note away. The note's property is then gone, not set to some default, because the pad had
    // none before.
    ASSERT_TRUE(rig.history().undo());
    EXPECT_EQ(static_cast<int>(rig.padTree(10)[ovra::ids::padMidiVelocityFixed]), 80);
    ASSERT_TRUE(rig.history().undo());
    EXPECT_FALSE(rig.padTree(10).hasProperty(ovra::ids::padMidiNote));

    // Only the channel: one step "MIDI Channel"; 20 cannot be typed past two digits' meaning.
    rig.chooseMidiNote(10);
    rig.tab();
    rig.dialog().channelEditor().selectAll();
    rig.type("20");
    rig.driver->click(rig.driver->centreOf(rig.dialog().saveButton()));
    EXPECT_EQ(rig.history().getUndoManager().getUndoDescription(), "MIDI Channel");
    // The typed 20 is held to 16, the highest MIDI channel.
    EXPECT_EQ(static_cast<int>(rig.padTree(10)[ovra::ids::padMidiChannel]), 16);
}

TEST(PadMidiWiring, EscapeClosesTheDialogWithoutAStepAndGivesTheViewItsKeysBack)
{
    PadMidiRig rig;
    rig.chooseMidiNote(3);
    ASSERT_TRUE(rig.dialog().noteEditor().hasKeyboardFocus(false));
    rig.type("99");
    rig.driver->key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.dialog().isVisible());
    // Nothing was changed before the dialog opened, so an empty history proves that the typed 99
    // left no trace.
    EXPECT_FALSE(rig.history().getUndoManager().canUndo());
    EXPECT_FALSE(rig.padTree(3).hasProperty(ovra::ids::padMidiNote));
    // The argument true also accepts focus on a child of the view.
    EXPECT_TRUE(rig.main.view->hasKeyboardFocus(true));
    // Outside the banks nothing opens.
    rig.main.view->openPadMidiDialog(32);
    // Valid pads run from 0 to 31; 32 and -1 are the nearest numbers outside on either side.
    rig.main.view->openPadMidiDialog(-1);
    EXPECT_FALSE(rig.dialog().isVisible());
}

TEST(PadMidiWiring, AssignMidiFromThePadMenuArmsThePadsTriggerAndTheNextNoteBindsIt)
{
    PadMidiRig rig;
    auto& processor = rig.main.rig.processor();
    auto& assign = processor.getMidiAssignController();
    auto& grid = rig.main.view->faceplate().bottom().padGrid();
    // Playback is prepared before the block processed below, and released at the end of the test.
    processor.prepareToPlay(44100.0, 256);
    constexpr int pad = 3;
    const auto trigger = ovra::assignTargets::describeDeskTarget(&assign, ovra::positionOfPad(pad), pad);
    ASSERT_NE(processor.getControlRegistry().resolve(trigger), nullptr) << "the pad's trigger is a target";
    ASSERT_FALSE(assign.isAssignMode());

    // The pad's menu, opened with the right button; a host Macro assignment starts while it is up.
    ASSERT_NE(grid.pad(pad), nullptr);
    // The driver clicks in the view's coordinates, so the pad's centre is converted from the pad's
    // own.
    rig.driver->rightClick(
        rig.main.view->getLocalPoint(grid.pad(pad), grid.pad(pad)->getLocalBounds().getCentre()));
    ASSERT_TRUE(rig.main.waitFor([] { return ovra::test::OpenMenu::window() != nullptr; }));
    // Started after the menu opened, so it is the menu's choice, not the opening, that has to end
    // it.
    ASSERT_TRUE(processor.beginMacroAssign(5));
    ASSERT_TRUE(ovra::test::OpenMenu::choose("Assign MIDI..."));

    // The Macro assignment ended; assign mode shows as the MIDI menu's item shows it, and the pad
    // learns.
    EXPECT_EQ(assign.pendingMacro(), 0);
    EXPECT_TRUE(assign.isAssignMode());
    ASSERT_NE(rig.main.view->assignOverlay(), nullptr);
    EXPECT_TRUE(rig.main.view->assignOverlay()->closeButton().isVisible());
    EXPECT_TRUE(assign.isArmed(trigger));
    // The controller was asked directly above; the pad's look is read only after the messages
    // waiting for it have run.
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(grid.pad(pad)->assignState().highlightState(), 2) << "the pad shows that it learns";

    // The next note from the host binds the pad's trigger and learning ends.
    juce::AudioBuffer<float> audio(2, 256);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
    // The note passes through the audio callback first. The engine's timer callback is then called
    // by hand, so the test need not wait for a timer to pick the note up.
    processor.processBlock(audio, midi);
    processor.getBindingEngine().timerCallback();
    EXPECT_EQ(assign.bindingSummary(trigger), "60");
    EXPECT_FALSE(assign.isArmed(trigger));
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(grid.pad(pad)->assignState().badgeText(), "60");
    processor.releaseResources();
}

TEST(AssignOverlayWiring, TheOverlayCoversTheViewAndLiesOverAViewOpenedInAssignMode)
{
    MainViewRig main;
    auto* overlay = main.view->assignOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getBounds(), main.view->getLocalBounds());
    // The inset is the top edge of the drawn machine, rounded to a whole pixel.
    EXPECT_EQ(overlay->topInset(), static_cast<int>(std::lround(main.view->machineBounds().getY())));
    EXPECT_FALSE(overlay->closeButton().isVisible());

    auto& assign = main.rig.processor().getMidiAssignController();
    assign.setAssignMode(true);
    EXPECT_TRUE(overlay->closeButton().isVisible());
    main.view->openView(ovra::ui::ViewId::mixerDesk);
    // Later children are drawn over earlier ones, so the last index means in front of everything
    // else in the view.
    EXPECT_EQ(main.view->getIndexOfChildComponent(overlay), main.view->getNumChildComponents() - 1)
        << "over the mixer desk";
    // The overlay must follow a new size while assign mode is on, not only when the view is first
    // laid out.
    main.view->setSize(700, 500);
    EXPECT_EQ(overlay->getBounds(), main.view->getLocalBounds());
    assign.setAssignMode(false);
    EXPECT_FALSE(overlay->closeButton().isVisible());
}
