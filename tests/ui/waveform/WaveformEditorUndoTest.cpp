// Every edit of the waveform editor is one undo step, and undoing it brings back the pads'
// trees and the exact audio (memcmp) of real WAV files loaded through the undoable loader; redo
// brings back the edit's own result.
#include "ui/waveform/WaveformEditorRig.h"

#include "model/Identifiers.h"
#include "padedit/PadPointCommands.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
using Step = std::function<void(WaveformEditorRig&)>;

// One row of the table. setUp runs before the pads are captured, so whatever it does is part of
// the state that undo must return to; edit must add exactly one step to the history, under
// stepName.
struct UndoCase
{
    const char* name;
    Step setUp;
    Step edit;
    const char* stepName;
};

// Copies frames [from, to] of a pad's sound onto the clipboard through the editor.
void copyFrom(WaveformEditorRig& rig, int pad, int64_t from, int64_t to)
{
    // Leaves the source pad shown with its play range set, so a case that pastes elsewhere has to
    // show its target pad afterwards.
    rig.show(pad);
    rig.setPlayRange(pad, from, to);
    rig.editor.copySelection();
}

// Five loud clicks, 2000 samples apart, in silence.
float clicks(int, int index)
{
    // Each click lasts 40 samples and fades in a straight line to nothing. The 10000 samples of
    // the auto-chop case hold them at 0, 2000, 4000, 6000 and 8000.
    const int phase = index % 2000;
    return phase < 40 ? 0.8f * std::sin(0.5f * static_cast<float>(phase)) * (1.0f - phase / 40.0f) : 0.0f;
}

// Pumps messages until the history holds the given number of steps, for edits that finish later.
// The pump's result is dropped here: if the step does not come, the test's own step count reports
// it.
void waitForSteps(WaveformEditorRig& rig, int steps)
{
    PadEditRig::pumpUntil([&rig, steps] { return rig.stepCount() >= steps; });
}

// Each row is run on a rig of its own, so pads, sounds and history start anew. The clipboard is
// reached through a shared instance, so each paste row fills it in its own setUp.
const UndoCase undoCases[] = {
    {"cut", [](auto& r) { r.loadBusy(0, 1000); r.show(0); r.setPlayRange(0, 100, 199); },
     [](auto& r) { r.editor.cutSelection(); }, "Cut"},
    {"paste over a selection",
     [](auto& r)
     {
         r.loadBusy(0, 1000);
         r.loadBusy(1, 300);
         // Frames 10 to 59 are 50 frames, pasted over the 100 frames from 200 to 299, so the sound
         // changes its length as well as its content.
         copyFrom(r, 1, 10, 59);
         r.show(0);
         r.setPlayRange(0, 200, 299);
     },
     [](auto& r) { r.editor.pasteAtCursor(); }, "Paste"},
    {"paste at the cursor",
     [](auto& r)
     {
         r.loadBusy(0, 1000);
         r.loadBusy(1, 300);
         copyFrom(r, 1, 10, 59);
         r.show(0);
         // A click sets a cursor without a range, so this paste inserts at frame 400 and the row
         // above replaces a selection.
         r.clickOnCanvas(400);
     },
     [](auto& r) { r.editor.pasteAtCursor(); }, "Paste"},
    {"paste of a 44.1 kHz clip into the machine rate",
     [](auto& r)
     {
         r.loadBusy(0, 1000);
         // 441 frames at 44.1 kHz last 10 ms. The clip goes straight to the clipboard with its own
         // rate, which a copy from a loaded pad would not give.
         juce::AudioBuffer<float> clip(1, 441);
         for (int i = 0; i < 441; ++i)
             clip.setSample(0, i, 0.4f * std::sin(0.2f * static_cast<float>(i)));
         ui::waveform::WaveformClipboard::instance().store(std::move(clip), 44100.0);
         r.show(0);
         r.setPlayRange(0, 300, 399);
     },
     [](auto& r) { r.editor.pasteAtCursor(); }, "Paste"},
    {"paste onto an empty monoL pad",
     [](auto& r)
     {
         r.loadBusy(1, 300);
         copyFrom(r, 1, 10, 109);
         r.pad(2).setAudioMode(2);
         r.show(2);
     },
     [](auto& r) { r.editor.pasteAtCursor(); }, "Paste"},
    {"trim", [](auto& r) { r.loadBusy(0, 1000); r.show(0); r.setPlayRange(0, 100, 599); },
     [](auto& r) { r.editor.trimToPlayRange(); }, "Trim"},
    {"trim silence",
     [](auto& r)
     {
         // Frames 0 to 49 and 970 to 999 are silent, so there is silence to trim at both ends and
         // 920 frames of sound between them.
         r.loadSound(0, 2, 1000, [](int c, int i) { return i < 50 || i >= 970 ? 0.0f : WaveformEditorRig::busy(c, i); });
         r.show(0);
     },
     [](auto& r) { r.editor.trimSilence(); }, "Trim Silence"},
    {"chop add", [](auto& r) { r.loadBusy(0, 1000); r.show(0); }, [](auto& r) { r.editor.addChop(); }, "Add Region"},
    {"chop delete",
     [](auto& r)
     {
         r.loadBusy(0, 1000);
         // Region bounds are fractions of the sound: 0.2 of 1000 frames is frame 200. Deleting the
         // first of three leaves others behind it, so undo has to restore the whole list with its
         // order and names.
         r.pad(0).replaceRegions({{0.0f, 0.2f, 0, "Chop 1"}, {0.2f, 0.4f, 1, "Kick"}, {0.4f, 0.6f, 2, "Chop 3"}});
         r.show(0);
         r.editor.selectChop(0);
     },
     [](auto& r) { r.editor.deleteSelectedChop(); }, "Delete Region"},
    {"chop rename",
     [](auto& r)
     {
         r.loadBusy(0, 1000);
         r.pad(0).replaceRegions({{0.0f, 0.2f, 0, "Chop 1"}});
         r.show(0);
         r.editor.selectChop(0);
     },
     [](auto& r)
     {
         r.editor.chopNameEditor().setText("Kick", juce::sendNotification);
         deliverQueuedMessages(); // the field tells of its change through the message loop
         r.editor.commitChopRename();
     },
     "Rename Region"},
    {"auto-chop", [](auto& r) { r.loadSound(0, 1, 10000, &clicks); r.show(0); },
     [](auto& r)
     {
         // The auto-chop is asynchronous, so the count is taken before the request and the edit
         // waits for one step more. Without the wait the test would capture the pads before the
         // chops are written.
         const int before = r.stepCount();
         r.editor.requestAutoChopAsync();
         waitForSteps(r, before + 1);
     },
     "Auto-Chop"},
    {"grid chop", [](auto& r) { r.loadBusy(0, 60000); r.pad(0).setPadBpm(120.0); r.show(0); },
     [](auto& r) { r.editor.requestBpmDetection(); }, "Grid-Chop"},
    {"region move",
     [](auto& r)
     {
         r.loadBusy(0, 1000);
         r.pad(0).replaceRegions({{0.1f, 0.2f, 0, "Chop 1"}});
         r.show(0);
     },
     [](auto& r) { r.dragOnCanvas(150, 400); }, "Move Region"},
    {"trim start", [](auto& r) { r.loadBusy(0, 1000); r.show(0); r.setPlayRange(0, 100, 599); },
     [](auto& r) { r.dragOnCanvas(100, 250); }, "Trim Start"},
    {"set loop", [](auto& r) { r.loadBusy(0, 1000); r.show(0); r.editor.toggleSetLoopMode(); },
     [](auto& r) { r.dragOnCanvas(300, 420); }, "Set Loop"},
    {"clear loop",
     [](auto& r)
     {
         r.loadBusy(0, 1000);
         r.show(0);
         // The loop is written to the pad directly, so the editor has to reload before it shows a
         // loop handle that can be clicked.
         r.editor.writeLoopPoint(r.pad(0), 500);
         r.editor.reloadFromPad();
     },
     [](auto& r) { r.editor.display().onLoopHandleClicked(); }, "Clear Loop"},
    {"normalize", [](auto& r) { r.loadSound(0, 2, 3000, [](int c, int i) { return 0.3f * WaveformEditorRig::busy(c, i); }); r.show(0); },
     [](auto& r) { r.editor.normalize(); }, "Normalize"},
    {"reverse", [](auto& r) { r.loadBusy(0, 3000); r.show(0); }, [](auto& r) { r.editor.reverse(); }, "Reverse"},
    {"input gain 12",
     [](auto& r)
     {
         r.loadBusy(0, 3000);
         r.show(0);
         // Set without a notification, so turning the knob applies nothing by itself and the one
         // step comes from the call in edit.
         r.editor.inputGainKnob().setValue(12.0, juce::dontSendNotification);
     },
     [](auto& r) { r.editor.setInputGain(); }, "SP Input Gain"},
    {"stretch to 150 %", [](auto& r) { r.loadBusy(0, 3000); r.pad(0).setPadBpm(100.0); r.show(0); r.editor.openTimeStretchDialog(); },
     [](auto& r) { r.editor.timestretchDialog().onApply({0, 150.0f, 25.0f, false}); }, "Timestretch"},
    {"fine pitch", [](auto& r) { r.loadBusy(0, 3000); r.show(0); r.editor.openFinePitchDialog(); },
     [](auto& r)
     {
         // The synchronous notification lets listeners of the slider hear the new value before
         // apply runs on the next line.
         r.editor.finePitchDialog().slider().setValue(35.0, juce::sendNotificationSync);
         r.editor.finePitchDialog().apply();
     },
     "Fine Pitch"},
    {"three chops exported to bank C",
     [](auto& r)
     {
         r.loadBusy(0, 3000);
         // Pad 17 has a sound before the capture, so undo must give it back exactly, whatever the
         // export put there.
         r.loadBusy(17, 500);
         r.pad(0).replaceRegions({{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}, {0.6f, 0.9f, 2, "Chop 3"}});
         r.show(0);
     },
     [](auto& r)
     {
         r.editor.applyExportBankResult(3);
         // A failed ASSERT in here leaves only this lambda. The test goes on, and its step count
         // then stops it because the export was not accepted.
         ASSERT_TRUE(r.editor.isConfirmationOpen());
         r.editor.acceptConfirmation();
         EXPECT_EQ(r.editor.statusText(), "Exported 3 chops to Bank C, now selected");
     },
     "Export Chops"},
    {"delete pad", [](auto& r) { r.loadBusy(0, 3000); r.pad(0).setPadName("Kick"); r.show(0); },
     [](auto& r)
     {
         // Only opens the question; the pad is deleted, as one step, when the confirmation is
         // accepted.
         r.editor.confirmDeletePad();
         ASSERT_TRUE(r.editor.isConfirmationOpen());
         r.editor.acceptConfirmation();
         EXPECT_EQ(r.editor.statusText(), "Pad deleted");
     },
     "Delete Pad"},
};
} // namespace

TEST(WaveformEditorUndo, EachEditIsOneStepThatUndoesToTheExactAudio)
{
    for (const auto& c : undoCases)
    {
        SCOPED_TRACE(c.name);
        WaveformEditorRig rig;
        c.setUp(rig);
        // Messages left over from setUp are delivered before anything is counted or captured, so
        // they are not taken for effects of the edit.
        deliverQueuedMessages();
        // Need not be zero: setUp loads its sounds through the undoable loader, which leaves steps
        // of its own.
        const int stepsBefore = rig.stepCount();
        const auto before = rig.pads.capture();

        c.edit(rig);
        deliverQueuedMessages();
        // More than one step would need several undos, and none would mean the edit was refused;
        // the status text printed here tells why. A failure ends the whole test, so later rows do
        // not run.
        ASSERT_EQ(rig.stepCount(), stepsBefore + 1) << rig.editor.statusText();
        EXPECT_EQ(rig.lastStepName(), c.stepName);
        const auto after = rig.pads.capture();

        rig.editor.undo();
        deliverQueuedMessages();
        rig.pads.expectWorld(before, juce::String(c.name) + ", undone");
        EXPECT_EQ(rig.stepCount(), stepsBefore);

        rig.editor.redo();
        deliverQueuedMessages();
        rig.pads.expectWorld(after, juce::String(c.name) + ", redone");
        ASSERT_FALSE(rig.notices.empty());
        // The notice is built from the step's name and the display name of the pad it belongs to,
        // here the history's last pad.
        EXPECT_EQ(rig.notices.back(), "Redo: " + juce::String(c.stepName) + " (" + padDisplayName(rig.history().getLastPad()) + ")");
    }
}

TEST(WaveformEditorUndo, APasteOntoAnEmptyPadNamesItAndMakesItStereo)
{
    WaveformEditorRig rig;
    rig.loadBusy(1, 300);
    copyFrom(rig, 1, 10, 109);
    rig.pad(2).setAudioMode(2);
    rig.show(2);
    ASSERT_TRUE(rig.editor.canPaste());
    rig.editor.pasteAtCursor();
    deliverQueuedMessages();
    EXPECT_TRUE(rig.idOf(2).startsWith("clip:"));
    // The prefix "clip:" is 5 characters, followed by an id of 32.
    EXPECT_EQ(rig.idOf(2).length(), 5 + 32);
    EXPECT_EQ(rig.pad(2).getPadName(), "Pasted");
    EXPECT_EQ(rig.pad(2).getTree().getProperty(ids::audioMode).toString(), "stereo");
    ASSERT_NE(rig.soundOf(2), nullptr);
    // 10 to 109 with both ends counted is 100 frames.
    EXPECT_EQ(rig.soundOf(2)->getNumSamples(), 100);
    EXPECT_EQ(rig.soundOf(2)->getNumChannels(), 2);

    rig.editor.undo();
    deliverQueuedMessages();
    // Undo has to bring back the mode set before the paste as well as the empty sound, all in the
    // one step.
    EXPECT_EQ(rig.pad(2).getTree().getProperty(ids::audioMode).toString(), "monoL");
    EXPECT_TRUE(rig.idOf(2).isEmpty());
    rig.editor.redo();
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(2).getTree().getProperty(ids::audioMode).toString(), "stereo");
}
} // namespace ovra::test
