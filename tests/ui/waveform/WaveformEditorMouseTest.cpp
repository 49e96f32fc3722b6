// The waveform editor on the test display, worked with real mouse and key events through its
// window: handles, region gestures, the drawn controls and the keyboard commands.
#include "ui/waveform/WaveformEditorRig.h"

#include "ui/FaceTestSupport.h"
#include "ui/help/HelpModeViewModel.h"
#include "ui/kit/WaveformPalette.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// The main view's part: a window that hosts help mode, with the editor over all of it.
class EditorStage : public FaceStage, public ui::help::HelpModeHost
{
public:
    EditorStage()
        : FaceStage(894, 671)
    {
    }
    ui::help::HelpModeViewModel& getHelpModeViewModel() override { return helpMode; }
    ui::help::HelpModeViewModel helpMode;
};

struct OnScreen : ::testing::Test
{
    // The stage's help mode outlives the editor whose help button listens to it.
    EditorStage stage;
    WaveformEditorRig rig;
    // Declared last and so destroyed first, while the stage it drives still stands; made in the
    // constructor once the editor is in the window.
    std::unique_ptr<UiDriver> driver;

    OnScreen()
    {
        stage.addAndMakeVisible(rig.editor);
        rig.editor.setBounds(stage.getLocalBounds());
        driver = std::make_unique<UiDriver>(stage);
        stage.settle();
    }

    void open(int pad)
    {
        rig.show(pad);
        stage.toFront(true);
        pumpMessagesUntil([this] { return stage.getPeer()->isFocused(); }, 3.0);
        // Key events go to the component with the focus, and the window having it is not enough,
        // so the editor takes it before a test sends keys.
        rig.editor.grabKeyboardFocus();
        deliverQueuedMessages();
    }

    // The window point over a sample of the canvas, at a height of the canvas.
    juce::Point<int> canvasPoint(int64_t sample, int y = 60)
    {
        // xOf() counts from the canvas's left edge. Adding the canvas's position gives a window
        // point because the editor sits at the window's corner.
        const auto& canvas = rig.editor.display();
        return canvas.getPosition() + juce::Point<int>(juce::roundToInt(rig.xOf(sample)), y);
    }

    // The window pixel column that holds a sample's position.
    juce::Point<int> canvasPixel(int64_t sample, int y)
    {
        const auto& canvas = rig.editor.display();
        // Rounded down, where canvasPoint() rounds to the nearest: an x of 100.7 lies in pixel
        // column 100, and a colour read from column 101 could miss a line drawn there.
        return canvas.getPosition() + juce::Point<int>(static_cast<int>(std::floor(rig.xOf(sample))), y);
    }

    static juce::ModifierKeys alt()
    {
        return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    }

    bool key(int code, int modifiers = 0, juce::juce_wchar character = 0)
    {
        // The result tells whether the key was used. Digits are passed as a character too, as a
        // real key press carries both.
        return driver->key(juce::KeyPress(code, juce::ModifierKeys(modifiers), character));
    }
};
} // namespace

TEST_F(OnScreen, AHandleDraggedAwayAndBackLeavesNoStep)
{
    rig.loadBusy(0, 1000);
    open(0);
    rig.setPlayRange(0, 100, 599);
    const auto handle = canvasPoint(100);
    // The pointer passes 300 and 400 but ends on the pixel it began on, so the points are as
    // before and the release must not record a step.
    driver->press(handle);
    driver->dragTo(canvasPoint(300));
    driver->dragTo(canvasPoint(400));
    driver->dragTo(handle);
    driver->release(handle);
    deliverQueuedMessages();
    EXPECT_EQ(rig.stepCount(), 0);

    driver->press(handle);
    driver->dragTo(canvasPoint(200));
    driver->dragTo(canvasPoint(250));
    driver->release(canvasPoint(250));
    deliverQueuedMessages();
    ASSERT_EQ(rig.stepCount(), 1);
    EXPECT_EQ(rig.lastStepName(), "Trim Start");
    // The start lands on a zero crossing near 250, hence the tolerance; the end was not dragged
    // and stays exactly 599.
    EXPECT_NEAR(static_cast<double>(rig.editor.display().mSelectionStart), 250.0, 3.0) << "snapped to a crossing nearby";
    EXPECT_EQ(rig.editor.display().mSelectionEnd, 599);
}

TEST_F(OnScreen, AltDragDrawsTheEighthChopAndNoNinth)
{
    rig.loadBusy(0, 1000);
    std::vector<PadRegion> seven;
    // Seven chops of 50 samples at 0, 100 and so on to 600 leave everything from 650 free for the
    // drags below.
    for (int i = 0; i < 7; ++i)
        seven.push_back({0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i) + 0.05f, i, "Chop " + juce::String(i + 1)});
    rig.pad(0).replaceRegions(seven);
    open(0);
    driver->press(canvasPoint(760), alt());
    driver->dragTo(canvasPoint(820), alt());
    driver->dragTo(canvasPoint(880), alt());
    driver->release(canvasPoint(880));
    deliverQueuedMessages();
    ASSERT_EQ(rig.pad(0).regionCount(), 8);
    EXPECT_EQ(rig.pad(0).getRegion(7).label, "Chop 8");
    EXPECT_EQ(rig.pad(0).getRegion(7).colorIndex, 7);
    EXPECT_EQ(rig.lastStepName(), "Add Region");

    // With eight chops the pad is full: the same gesture over free space must add neither a region
    // nor a step.
    driver->press(canvasPoint(900), alt());
    driver->dragTo(canvasPoint(950), alt());
    driver->release(canvasPoint(950));
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(0).regionCount(), 8);
    EXPECT_EQ(rig.stepCount(), 1);

    // An Alt-click without a drag leaves nothing behind.
    rig.editor.undo();
    deliverQueuedMessages();
    driver->click(canvasPoint(900), alt());
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(0).regionCount(), 7);
    EXPECT_EQ(rig.stepCount(), 0);
}

TEST_F(OnScreen, ARegionMovedRightStopsAtTheEnd)
{
    rig.pads.processor.getPadManager().setZeroCrossingSnapEnabled(false);
    rig.loadBusy(0, 1000);
    rig.pad(0).replaceRegions({{0.1f, 0.2f, 0, "Chop 1"}});
    open(0);
    // Grabbed at 150 inside the region 100 to 200 and pulled 60 pixels beyond sample 990. The
    // region stops at the last sample, 999, and keeps its length of 100, so it starts at 899.
    driver->press(canvasPoint(150));
    driver->dragTo(canvasPoint(600));
    driver->dragTo(canvasPoint(990) + juce::Point<int>(60, 0));
    driver->release(canvasPoint(990) + juce::Point<int>(60, 0));
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.regionSampleRanges(rig.pad(0))[0], (ui::waveform::SampleRange{899, 999}));
    EXPECT_EQ(rig.lastStepName(), "Move Region");

    // Pressed and let go without moving: no step, the regions as they were.
    const int steps = rig.stepCount();
    // 950 is inside the moved region, so this press takes hold of it, and the release without a
    // drag must not count as a move.
    driver->click(canvasPoint(950));
    deliverQueuedMessages();
    EXPECT_EQ(rig.stepCount(), steps);
    EXPECT_EQ(rig.editor.regionSampleRanges(rig.pad(0))[0], (ui::waveform::SampleRange{899, 999}));
}

TEST_F(OnScreen, AHeldTouchDrawsARegion)
{
    rig.loadBusy(0, 1000);
    open(0);
    auto& canvas = rig.editor.display();
    using Phase = ui::WaveformDisplayComponent::TouchPhase;
    // Touches are handed to the canvas itself, so these points count from its own corner, unlike
    // those of canvasPoint().
    const auto at = [&](int64_t sample) { return juce::Point<float>(static_cast<float>(rig.xOf(sample)), 60.0f); };
    canvas.handleTouch(Phase::down, 0, at(300));
    // The finger rests here before it moves; the region is the answer to a hold followed by a
    // drag.
    UiDriver::runFor(600);
    canvas.handleTouch(Phase::move, 0, at(350));
    canvas.handleTouch(Phase::move, 0, at(420));
    canvas.handleTouch(Phase::up, 0, at(420));
    deliverQueuedMessages();
    ASSERT_EQ(rig.pad(0).regionCount(), 1);
    EXPECT_EQ(rig.lastStepName(), "Add Region");
    const auto range = rig.editor.regionSampleRanges(rig.pad(0))[0];
    EXPECT_NEAR(static_cast<double>(range.start), 300.0, 4.0);
    EXPECT_NEAR(static_cast<double>(range.end), 420.0, 4.0);
}

TEST_F(OnScreen, TheDrawnControlsActOnlyWhenTheirTestPasses)
{
    rig.loadBusy(0, 1000);
    open(0);
    const auto& controls = rig.editor.mControls;
    const auto at = [](const juce::Rectangle<int>& area) { return area.getCentre(); };

    driver->click(at(controls.cut)); // the whole sample: Cut does nothing
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1000);
    driver->click(at(controls.undo)); // nothing to undo
    // Both ends are included, so 100 to 199 is 100 samples and the cut leaves 900.
    rig.setPlayRange(0, 100, 199);
    driver->click(at(controls.copy));
    EXPECT_EQ(rig.editor.statusText(), "Copied 100 samples");
    driver->click(at(controls.cut));
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 900);
    driver->click(at(controls.undo));
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1000);

    driver->click(at(controls.zoomIn));
    EXPECT_EQ(rig.editor.view().end - rig.editor.view().start, 800);
    driver->click(at(controls.fit));
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{1000, 0, 1000}));
    driver->click(at(controls.loop));
    EXPECT_TRUE(rig.editor.isLoopPlayback());

    // With the confirmation open only its answers take clicks.
    rig.editor.openConfirmation(true, 0, -1);
    // The click on add is swallowed while the question is open, and the same click works at once
    // after the answer no.
    driver->click(at(controls.add));
    EXPECT_EQ(rig.pad(0).regionCount(), 0);
    driver->click(at(controls.confirmNo));
    EXPECT_FALSE(rig.editor.isConfirmationOpen());
    EXPECT_FALSE(rig.idOf(0).isEmpty());
    driver->click(at(controls.add));
    EXPECT_EQ(rig.pad(0).regionCount(), 1);
    rig.editor.openConfirmation(true, 0, -1);
    driver->click(at(controls.confirmYes));
    EXPECT_EQ(rig.editor.statusText(), "Pad deleted");
    EXPECT_TRUE(rig.idOf(0).isEmpty());
}

TEST_F(OnScreen, KeysCutCopyPasteUndoAndClose)
{
    rig.loadBusy(0, 1000);
    open(0);
    rig.setPlayRange(0, 100, 199);
    // JUCE's command modifier is Cmd on macOS and Ctrl elsewhere, so the test holds on both.
    const int command = juce::ModifierKeys::commandModifier;
    const int shift = juce::ModifierKeys::shiftModifier;

    EXPECT_TRUE(key('c', command));
    EXPECT_EQ(rig.editor.statusText(), "Copied 100 samples");
    EXPECT_TRUE(key('x', command));
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 900);
    // The cut leaves the cursor where the removed part began.
    EXPECT_EQ(rig.editor.cursor(), 100);
    EXPECT_TRUE(key('v', command));
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1000);
    EXPECT_EQ(rig.stepCount(), 2);
    EXPECT_TRUE(key('z', command));
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 900);
    EXPECT_TRUE(key('z', command | shift));
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1000);
    EXPECT_TRUE(key('z', command));
    EXPECT_TRUE(key('y', command));
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1000);
    EXPECT_EQ(rig.notices.back(), "Redo: Paste (A1)");

    // Chops by digit, deleted by the Delete key.
    rig.editor.addChop();
    rig.editor.addChop();
    // Digits count chops from 1, regions from 0: the key 1 selects region 0, which Delete then
    // removes, leaving one of two.
    EXPECT_TRUE(key('1', 0, '1'));
    EXPECT_EQ(rig.editor.selectedRegion(), 0);
    EXPECT_TRUE(key(juce::KeyPress::deleteKey));
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(0).regionCount(), 1);

    // The arrows scroll a zoomed view by an eighth of it.
    rig.editor.zoomIn();
    const auto view = rig.editor.view();
    EXPECT_TRUE(key(juce::KeyPress::rightKey));
    EXPECT_EQ(rig.editor.view().start, view.start + (view.end - view.start) / 8);

    // Escape leaves help mode first, then closes the editor.
    stage.helpMode.setHelpMode(true);
    EXPECT_TRUE(key(juce::KeyPress::escapeKey));
    EXPECT_FALSE(stage.helpMode.isHelpMode());
    EXPECT_TRUE(rig.editor.isVisible());
    EXPECT_TRUE(key(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.editor.isVisible());
}

TEST_F(OnScreen, TheConfirmationTakesEveryKey)
{
    rig.loadBusy(0, 1000);
    open(0);
    rig.setPlayRange(0, 100, 199);
    rig.editor.openConfirmation(true, 0, -1);
    // The key counts as handled, yet nothing is cut: a true result with 1000 samples left shows
    // the open question swallowing the command.
    EXPECT_TRUE(key('x', juce::ModifierKeys::commandModifier));
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1000);
    EXPECT_TRUE(key(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.editor.isConfirmationOpen());
    EXPECT_TRUE(rig.editor.isVisible());
    // Deleting the pad loses its sound: Return answers no, as Escape does; YES deletes it.
    rig.editor.openConfirmation(true, 0, -1);
    EXPECT_TRUE(key(juce::KeyPress::returnKey));
    EXPECT_FALSE(rig.editor.isConfirmationOpen());
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1000);
    rig.editor.openConfirmation(true, 0, -1);
    // Accepting is called directly, since Return and Escape both answer no.
    rig.editor.acceptConfirmation();
    EXPECT_TRUE(rig.idOf(0).isEmpty());
}

TEST_F(OnScreen, ThePadShowsWithItsRangeChopsGridAndLoop)
{
    // Four bursts that die away, each 26040 / 4 = 6510 samples long; the channel number shifts the
    // phase, so left and right differ.
    rig.loadSound(0, 2, 26040, [](int c, int i) { return 0.6f * std::sin(0.02f * static_cast<float>(i) + c) * std::exp(-0.0001f * static_cast<float>(i % 6510)); });
    rig.pad(0).setPadName("Break");
    rig.pad(0).setPadBpm(120.0);
    rig.pad(0).replaceRegions({{0.0f, 0.25f, 0, ""}, {0.25f, 0.5f, 1, "Snare"}});
    open(0);
    // The range is one eighth to five eighths of the sound, and the loop point at 9765, three
    // eighths, lies inside it, clear of both edges.
    rig.setPlayRange(0, 3255, 16275);
    rig.editor.writeLoopPoint(rig.pad(0), 9765);
    // The loop point was written to the pad directly, so a reload brings it to the canvas.
    rig.editor.reloadFromPad();
    stage.flushRepaints();
    const auto image = ComponentSnapshot::renderAndWrite(stage, "waveform-editor-shown");
    EXPECT_EQ(rig.editor.padTitle(), "A1 - Break");
    const auto& canvas = rig.editor.display();
    EXPECT_EQ(canvas.mSelectionStart, 3255);
    EXPECT_EQ(canvas.mSelectionEnd, 16275);
    EXPECT_EQ(canvas.mRegions.size(), 2u);
    EXPECT_TRUE(canvas.mLoopVisible);
    EXPECT_FALSE(canvas.mGridLines.empty());
    EXPECT_EQ(ComponentSnapshot::colourAt(image, canvasPixel(9765, 100)), ui::waveformPalette::loopPoint);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, canvasPixel(3255, 200)),
              ui::waveformPalette::selectionStart);
}

TEST_F(OnScreen, ADragInsideTheSelectionMovesItThroughTheEditModel)
{
    rig.loadBusy(0, 1000);
    open(0);
    // 200 to 399 holds the press at 300, so the drag moves the range and not one edge.
    rig.setPlayRange(0, 200, 399);
    const auto& model = rig.editor.editModel();
    driver->press(canvasPoint(300));
    driver->dragTo(canvasPoint(330));
    driver->dragTo(canvasPoint(350));
    deliverQueuedMessages();
    // Under way: the model holds a move from the press, the canvas shows where it goes.
    EXPECT_TRUE(model.selecting());
    // 4 is the kind the model gives while the whole selection is moved.
    EXPECT_EQ(model.selectionKind(), 4);
    EXPECT_EQ(model.gesturePad(), 0);
    EXPECT_NEAR(static_cast<double>(model.gestureAnchor()), 300.0, 2.0);
    const auto& canvas = rig.editor.display();
    // The pointer went from 300 to 350, so the start goes by the same 50 from 200 to about 250;
    // the tolerance allows for positions read from whole pixels.
    EXPECT_NEAR(static_cast<double>(canvas.mSelectionStart), 250.0, 3.0);
    // The end is the last sample included: a range of 200 samples has a difference of 199, and a
    // move must keep it exactly.
    EXPECT_EQ(canvas.mSelectionEnd - canvas.mSelectionStart, 199);
    EXPECT_EQ(rig.stepCount(), 0);

    driver->release(canvasPoint(350));
    deliverQueuedMessages();
    EXPECT_FALSE(model.selecting());
    ASSERT_EQ(rig.stepCount(), 1);
    EXPECT_EQ(rig.lastStepName(), "Move Selection");
    EXPECT_NEAR(static_cast<double>(canvas.mSelectionStart), 250.0, 3.0);
    EXPECT_EQ(canvas.mSelectionEnd - canvas.mSelectionStart, 199);
    stage.flushRepaints();
    const auto image = ComponentSnapshot::render(stage);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, canvasPixel(canvas.mSelectionStart, 200)),
              ui::waveformPalette::selectionStart);
}
} // namespace ovra::test
