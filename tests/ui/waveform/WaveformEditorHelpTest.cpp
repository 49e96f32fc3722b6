// What help mode names under a point of the editor: its drawn controls by their rectangles (a
// control joined with its lamp), nothing under a dialog, only the answers while a confirmation
// is open, and on the canvas the loop's handle, the chops before the handles, the nearer handle.
#include "ui/waveform/WaveformEditorRig.h"

#include "model/MultiModeSnapshot.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// GoogleTest builds a fresh fixture for each test, so pads, window size and open dialogs set up in
// one never reach the next. The helpers query the editor directly, without mouse events.
struct HelpTargets : ::testing::Test
{
    WaveformEditorRig rig;
    ui::waveform::WaveformEditorComponent& editor() { return rig.editor; }
    // A reference to the editor's live rectangles: read again after a resize or a change of pad,
    // it gives the current layout.
    const ui::waveform::WaveformEditorComponent::ControlBounds& c() { return rig.editor.mControls; }
    juce::String idAt(juce::Point<int> p) { return rig.editor.helpTargetAt(p).id; }
    // A point over the canvas at a canvas pixel column.
    juce::Point<int> canvasAt(double x, int y = 100)
    {
        // helpTargetAt takes editor coordinates, so the canvas's own position is added. y counts
        // down from the top of the canvas.
        return rig.editor.display().getPosition() + juce::Point<int>(juce::roundToInt(x), y);
    }
};
} // namespace

TEST_F(HelpTargets, EveryDrawnControlAnswersWithItsName)
{
    rig.loadBusy(0, 8340);
    // Region bounds are fractions of the sample's length: 0.1 to 0.2 of 8340 samples is 834 to
    // 1668.
    rig.pad(0).replaceRegions({{0.1f, 0.2f, 0, "Chop 1"}, {0.2f, 0.3f, 1, "Chop 2"}});
    rig.editor.setSize(1317, 839); // room for every control
    rig.show(0);
    // The name field has a row in the table below and needs a selected chop to be visible.
    rig.editor.selectChop(0);
    ASSERT_TRUE(rig.editor.chopNameEditor().isVisible());
    // A lamp has its own row with its control's id, so both halves of a joined target are probed.
    const struct
    {
        juce::Rectangle<int> area;
        const char* id;
    } cases[] = {
        {c().close, "view.close"},
        {c().padSelector, "waveform.pad-selector"},
        {c().zoomIn, "waveform.zoom-in"},
        {c().zoomOut, "waveform.zoom-out"},
        {c().fit, "waveform.fit"},
        {c().undo, "waveform.undo"},
        {c().redo, "waveform.redo"},
        {c().move, "waveform.move"},
        {c().cut, "waveform.cut"},
        {c().copy, "waveform.copy"},
        {c().paste, "waveform.paste"},
        {c().zeroCross, "waveform.zero-x"},
        {c().zeroCrossLamp, "waveform.zero-x"},
        {c().setLoop, "waveform.set-loop"},
        {c().setLoopLamp, "waveform.set-loop"},
        {c().loop, "waveform.loop"},
        {c().loopLamp, "waveform.loop"},
        {c().add, "waveform.add-chop"},
        {c().remove, "waveform.remove-chop"},
        {c().trim, "waveform.trim"},
        {c().trimSilence, "waveform.trim-silence"},
        {c().autoChop, "waveform.auto-chop"},
        {c().exportToBank, "waveform.export"},
        {c().timeStretch, "waveform.time-stretch"},
        {c().finePitch, "waveform.fine-pitch"},
        {c().gridDivision, "waveform.grid-division"},
        {c().gridChop, "waveform.grid-chop"},
        {rig.editor.inputGainKnob().getBounds(), "waveform.input-gain"},
        {c().inputGainReadout, "waveform.input-gain"},
        {c().makeupGain, "waveform.makeup-gain"},
        {c().makeupLamp, "waveform.makeup-gain"},
        {c().normalize, "waveform.normalize"},
        {c().reverse, "waveform.reverse"},
        {c().deletePad, "waveform.delete-pad"},
        {c().play, "waveform.play-stop"},
        {c().playingLamp, "waveform.play-stop"},
        {c().bpmReadout, "waveform.bpm"},
        {c().keyReadout, "waveform.key"},
        {rig.editor.chopNameEditor().getBounds(), "waveform.chop-name"},
        {rig.editor.overview().getBounds(), "waveform.overview"},
    };
    for (const auto& entry : cases)
    {
        // A control dropped from the layout has an empty rectangle, whose centre would probe an
        // unrelated point, so the test stops here.
        ASSERT_FALSE(entry.area.isEmpty()) << entry.id;
        const auto target = rig.editor.helpTargetAt(entry.area.getCentre());
        EXPECT_EQ(target.id, entry.id);
        // Containment rather than equality, because a control joined with its lamp or knob answers
        // with a larger area than the part probed.
        EXPECT_TRUE(target.area.contains(entry.area)) << entry.id;
    }
    // A control joined with its lamp answers with the smallest area holding both.
    EXPECT_EQ(rig.editor.helpTargetAt(c().zeroCross.getCentre()).area,
              c().zeroCross.getUnion(c().zeroCrossLamp));
    // Between controls there is nothing.
    EXPECT_EQ(idAt({5, 70}), "");
    // Containment is half-open.
    EXPECT_EQ(idAt(c().undo.getTopLeft()), "waveform.undo");
    // getBottomRight is x + width, y + height, one pixel past the last one covered. The check
    // rules out Undo only, not some other target there.
    EXPECT_NE(idAt(c().undo.getBottomRight()), "waveform.undo");
}

TEST_F(HelpTargets, DialogsHideEverythingAndTheConfirmationOnlyItsAnswers)
{
    rig.loadBusy(0, 8340);
    rig.show(0);
    rig.editor.openTimeStretchDialog();
    ASSERT_TRUE(rig.editor.timestretchDialog().isVisible());
    EXPECT_EQ(idAt(c().close.getCentre()), "");
    EXPECT_EQ(idAt(canvasAt(300)), "");
    // The dialog has to go first, or it would still hide the confirmation's answers checked next.
    rig.editor.timestretchDialog().setVisible(false);

    rig.editor.confirmDeletePad();
    ASSERT_TRUE(rig.editor.isConfirmationOpen());
    // Deleting a pad and exporting share these ids, so "export" appears in them here too.
    EXPECT_EQ(idAt(c().confirmYes.getCentre()), "waveform.export-confirm-yes");
    EXPECT_EQ(idAt(c().confirmNo.getCentre()), "waveform.export-confirm-no");
    EXPECT_EQ(idAt(c().close.getCentre()), "");
    EXPECT_EQ(idAt(canvasAt(50)), "");
    rig.editor.dismissConfirmation();

    rig.pad(0).replaceRegions({{0.1f, 0.2f, 0, "Chop 1"}, {0.2f, 0.3f, 1, "Chop 2"}});
    // An export's confirmation adds the same-channel check box, which counts as one of its
    // answers. Deleting a pad leaves that rectangle empty.
    rig.editor.applyExportBankResult(2);
    ASSERT_TRUE(rig.editor.isConfirmationOpen());
    EXPECT_EQ(idAt(c().sameChannel.getCentre()), "waveform.export-same-channel");
}

TEST_F(HelpTargets, OnTheCanvasChopsComeFirstThenTheNearerHandle)
{
    // The pixel distances below rest on exact sample positions, so snapping to zero crossings is
    // switched off before any are set.
    rig.pads.processor.getPadManager().setZeroCrossingSnapEnabled(false);
    rig.loadBusy(0, 8340);
    rig.show(0);
    // Samples per pixel with the whole sample in view. A canvas 834 pixels wide gives 10, which
    // puts sample 1000 at x = 100.
    const double perPixel = 8340.0 / rig.editor.display().getWidth();
    const auto xOf = [perPixel](int64_t sample) { return static_cast<double>(sample) / perPixel; };

    // 10 pixels right of the start handle and 6 left of the end handle: the end handle.
    const int64_t start = 1000;
    // The handles stand 16 pixels apart. At 10 samples a pixel the end is 1160, at x = 116, so the
    // probe at 110 is 10 from the start and 6 from the end.
    const int64_t end = start + juce::roundToInt(16.0 * perPixel);
    rig.setPlayRange(0, start, end);
    EXPECT_EQ(idAt(canvasAt(xOf(start) + 10.0)), "waveform.end-handle");
    const auto strip = rig.editor.helpTargetAt(canvasAt(xOf(start) + 10.0)).area;
    EXPECT_EQ(strip.getWidth(), 24);
    EXPECT_EQ(strip.getHeight(), rig.editor.display().getHeight());
    EXPECT_EQ(idAt(canvasAt(xOf(start) - 3.0)), "waveform.start-handle");
    // Halfway is 8 pixels from either handle, at x = 108 in the same example.
    EXPECT_EQ(idAt(canvasAt((xOf(start) + xOf(end)) / 2.0)), "waveform.start-handle")
        << "a tie goes to the start";
    EXPECT_EQ(idAt(canvasAt(xOf(end) + 40.0)), "waveform.canvas");

    // A chop edge inside the tolerance answers before a handle that is near too.
    rig.pad(0).replaceRegions({{static_cast<float>(start) / 8340.0f, 0.5f, 0, "Chop 1"}});
    // The region was written straight to the pad, so the editor reloads before it is asked about
    // it.
    rig.editor.reloadFromPad();
    EXPECT_EQ(idAt(canvasAt(xOf(start) + 1.0)), "waveform.chop-edge");
    // Sample 3000 lies inside the chop, which runs from 1000 to 4170, and far from both its edges
    // and the handles.
    EXPECT_EQ(idAt(canvasAt(xOf(3000))), "waveform.chop");
    EXPECT_EQ(rig.editor.helpTargetAt(canvasAt(xOf(3000))).area.getX(),
              rig.editor.display().getX() + juce::roundToInt(xOf(start)));

    // The loop point's remove handle.
    rig.setPlayRange(0, 0, 8339);
    // Sample 6000 is inside the play range just widened to 0..8339, and past the chop's end at
    // 4170, so no chop competes for the point.
    rig.editor.writeLoopPoint(rig.pad(0), 6000);
    rig.editor.reloadFromPad();
    ASSERT_TRUE(rig.editor.display().mLoopVisible);
    // The handle's bounds are relative to the canvas, while the target's area is in editor
    // coordinates.
    const auto handle = rig.editor.display().loopHandleBounds() + rig.editor.display().getPosition();
    const auto target = rig.editor.helpTargetAt(handle.getCentre());
    EXPECT_EQ(target.id, "waveform.loop-clear");
    EXPECT_EQ(target.area, handle);

    // Set Loop mode: the canvas as a whole.
    rig.editor.toggleSetLoopMode();
    // The same point answered as a chop above; the mode takes precedence over what lies under it.
    EXPECT_EQ(idAt(canvasAt(xOf(3000))), "waveform.canvas-set-loop");
}

TEST_F(HelpTargets, AnEmptyPadAndAMultiBankSayLess)
{
    // Nothing has been loaded into pad 3 of this fresh rig.
    rig.show(3);
    EXPECT_EQ(idAt(canvasAt(200)), "waveform.canvas-empty");

    rig.loadBusy(8, 8340);
    // The pad does hold chops, so their absence from the answers below comes from multi mode and
    // not from a lack of regions.
    rig.pad(8).replaceRegions({{0.1f, 0.2f, 0, "Chop 1"}, {0.2f, 0.3f, 1, "Chop 2"}});
    auto& multi = *rig.pads.processor.getPadManager().bankMultiMode(1);
    multi.ensureMultiModeTree();
    MultiModeSnapshot snapshot;
    snapshot.mode = 1;
    multi.applySnapshot(snapshot);
    // A width with room for every control, so a missing answer cannot be put down to a narrow
    // window.
    rig.editor.setSize(1317, 839);
    rig.show(8);
    for (const auto& area : {c().add, c().remove, c().trim, c().trimSilence, c().autoChop, c().exportToBank,
                             c().timeStretch, c().finePitch, c().gridDivision, c().gridChop})
        EXPECT_EQ(idAt(area.getCentre()), "");
    // 0.15 of the width is the middle of Chop 1, which covers 0.1 to 0.2.
    const double x = 0.15 * rig.editor.display().getWidth();
    EXPECT_EQ(idAt(canvasAt(x)), "waveform.canvas") << "no chops in a multi bank";
    EXPECT_EQ(idAt(c().normalize.getCentre()), "waveform.normalize");

    // With the input stage off the gain and the make-up are not there.
    rig.editor.services.isInputStageEnabled = [] { return false; };
    // No resize or reload follows the change of callback, so the answers have to follow the
    // service at the moment of asking.
    EXPECT_EQ(idAt(c().makeupGain.getCentre()), "");
    EXPECT_EQ(idAt(c().inputGainReadout.getCentre()), "");
}
} // namespace ovra::test
