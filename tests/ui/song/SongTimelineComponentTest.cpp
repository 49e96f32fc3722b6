/*
 * Drives the song timeline view with mouse and key input on a test window, then compares the
 * song's rows, the undo names, the rig's counters and drawn pixels with what should follow. The
 * tests that click build a ShownTimeline, which fills segments, adds steps, shows the view and
 * waits for its window; the layout and drawing tests build a TimelineRig themselves. Block
 * positions depend on step lengths, so points to press are read from the view just before use.
 * Playback is set through the rig's position and playing fields, which the tests follow with
 * tick() before they look at the picture. Rows are read again after an edit, since an earlier list
 * keeps the old values.
 */
#include "SongViewRig.h"

#include "ui/UiWaits.h"

#include "model/Identifiers.h"
#include "model/SongState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::TimelineRig;
using ovra::test::UiDriver;

// Block bounds are floats while the driver takes whole pixels, so the centre is rounded to the
// nearest one.
juce::Point<int> middleOf(juce::Rectangle<float> area)
{
    return area.getCentre().roundToInt();
}

// A rig shown on the test display with three steps of segments 0, 1 and 2 (two bars each).
struct ShownTimeline
{
    // Segments are filled before any step refers to them, and they stay filled when steps is 0.
    // Step i uses segment i % 3, so a fourth step would use segment 0 again. ids[i] names the step
    // added i-th and keeps naming it after a reorder, which lets a test tell a step apart from its
    // place in the row.
    explicit ShownTimeline(int steps = 3, int width = 1317, int height = 839)
        : rig(width, height)
    {
        rig.fill({0, 1, 2});
        for (int i = 0; i < steps; ++i)
            ids.push_back(rig.addStep(i % 3));
        rig.view.showView();
        // The window opens under the pointer.
        EXPECT_TRUE(ovra::test::waitForWindowArrival(rig.window));
    }
    // The rig has to stay declared above the driver: members are built in declaration order, and
    // the driver's initialiser reads rig.window.
    TimelineRig rig;
    UiDriver driver{rig.window};
    std::vector<int> ids;
};
} // namespace

TEST(SongTimelineComponent, TheToolbarAndThePlayButtonSitWhereTheLayoutPutsThem)
{
    TimelineRig rig;
    UiDriver driver(rig.window);
    rig.view.showView();
    // The cells array holds pointers into this one toolbar layout, so the later reads through t
    // see the positions left by the resize.
    const auto& t = rig.view.toolbar();
    const juce::Rectangle<int>* cells[] = {&t.undo,        &t.redo,        &t.segmentPrev,   &t.segmentValue,
                                           &t.segmentNext, &t.insert,      &t.remove,        &t.repeatPrev,
                                           &t.repeatValue, &t.repeatNext,  &t.tempoPrev,     &t.tempoValue,
                                           &t.tempoNext,   &t.swingPrev,   &t.swingValue,    &t.swingNext,
                                           &t.transposePrev, &t.transposeValue, &t.transposeNext, &t.mixPrev,
                                           &t.mixValue,    &t.mixNext};
    // Paired by index with the cells above, so both lists must keep the same length and order.
    // Neighbouring arrows show the spacing: undo at 16 plus 30 px of width plus a 4 px gap gives
    // redo at 50.
    const int xs[] = {16, 50, 96, 130, 178, 216, 252, 300, 334, 378, 418,
                      452, 518, 558, 592, 646, 686, 720, 772, 812, 846, 934};
    for (size_t i = 0; i < std::size(cells); ++i)
    {
        EXPECT_EQ(cells[i]->getX(), xs[i]) << i;
        EXPECT_EQ(cells[i]->getY(), 72) << i;
        EXPECT_EQ(cells[i]->getHeight(), 30) << i;
    }
    // The 1317 px window loses 16 px on each side, which leaves 1285. With integer division the
    // play button starts at 1285 / 2 - 6 = 636. The timeline runs from y 110 for 657 px to 767,
    // and the button starts 6 px below it at 773.
    const int innerW = 1317 - 32;
    EXPECT_EQ(rig.view.playButtonArea(), juce::Rectangle<int>(innerW / 2 - 6, 839 - 66, 44, 44));
    EXPECT_EQ(rig.view.timelineArea(), juce::Rectangle<int>(16, 110, innerW, 839 - 182));
    EXPECT_EQ(rig.view.closeButtonArea(), juce::Rectangle<int>(1317 - 46, 8, 30, 30));

    // At the program's default size the row runs short: the arrows keep their 30 x 30.
    rig.window.setSize(894, 671);
    // Width and height are folded into one number, so a single comparison checks both: 30 * 100 +
    // 30 = 3030.
    for (const auto* arrow : {&t.mixPrev, &t.mixNext, &t.transposeNext, &t.swingPrev})
        EXPECT_EQ(arrow->getWidth() * 100 + arrow->getHeight(), 3030);
    // At the wide size mixValue starts at 846 and mixNext at 934, room for 84 px and a 4 px gap.
    // In the narrow window the value field gives up width instead of the arrows.
    EXPECT_LT(t.mixValue.getWidth(), 84);
}

TEST(SongTimelineComponent, AClickInTheEmptyRowAddsAStepUntilTheSongHoldsNinetyNine)
{
    ShownTimeline shown(0);
    auto& rig = shown.rig;
    const auto row = rig.view.blockRowArea();
    shown.driver.click({row.getX() + 38 + 30, row.getCentreY()});
    ASSERT_EQ(rig.model.stepCount(), 1);
    EXPECT_EQ(rig.lastUndo(), "Insert Step");
    // The inserted step also becomes the selected one; the insert in the mid-drag test relies on
    // the same rule.
    EXPECT_EQ(rig.model.selectedStepId, rig.rows()[0].stepId);

    while (rig.model.stepCount() < 99)
        rig.addStep(1);
    const auto end = rig.view.hitSlots(rig.rows()).back().x;
    // Read after the song has been filled to 99 steps, so the only thing that can still change the
    // count is the click that has to be refused.
    const int undoSteps = rig.project.history.getUndoManager().getNumActionsInCurrentTransaction();
    shown.driver.click({static_cast<int>(end) + 20, row.getCentreY()});
    EXPECT_EQ(rig.model.stepCount(), 99);
    EXPECT_EQ(rig.project.history.getUndoManager().getNumActionsInCurrentTransaction(), undoSteps);
}

TEST(SongTimelineComponent, DraggingABlocksRightEdgeSetsItsRepeatsAndAShortDragOnlySelects)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    const auto block = rig.view.blockBoundsOf(0);
    const auto rows = rig.rows();
    // The scale comes from the song's rows and the width of the row area. Step 0 has one repeat
    // here, so its lengthTicks times the scale is the width of one repeat in pixels.
    const double pxPerTick = ovra::ui::songtimeline::pixelsPerTick(rows, rig.view.blockRowArea().getWidth());
    const int repeatWidth = static_cast<int>(std::lround(rows[0].lengthTicks * pxPerTick));
    // Three pixels inside the right edge, which is within the strip that starts a repeat drag and
    // not a move.
    const juce::Point<int> handle(static_cast<int>(block.getRight()) - 3, static_cast<int>(block.getCentreY()));

    shown.driver.press(handle);
    shown.driver.dragTo(handle.translated(repeatWidth, 0));
    shown.driver.dragTo(handle.translated(2 * repeatWidth, 0));
    // The drag state has to be read before the release. Mode 2 is a drag of the right edge, and
    // its target is a repeat count: one repeat plus two repeat widths of travel gives 3. The rows
    // change on the release, under a single undo name.
    EXPECT_EQ(rig.view.dragMode(), 2);
    EXPECT_EQ(rig.view.dragTarget(), 3);
    shown.driver.release(handle.translated(2 * repeatWidth, 0));
    EXPECT_EQ(rig.rows()[0].repeats, 3);
    EXPECT_EQ(rig.lastUndo(), "Set Repeat");

    // A drag of the block's body shorter than 7 px moves nothing: the press selected the step.
    const int undoCount = rig.project.history.getUndoManager().getNumActionsInCurrentTransaction();
    // The point 80 px above a block's middle belongs to its body; the help lookup further down
    // reports the same spot as "timeline.block".
    const auto body = middleOf(rig.view.blockBoundsOf(1)).translated(0, -80);
    shown.driver.press(body);
    // 5 px across and 3 px down is about 5.8 px in a straight line, just under the limit, so no
    // move begins and no undo action is added.
    shown.driver.dragTo(body.translated(5, 3));
    shown.driver.release(body.translated(5, 3));
    EXPECT_EQ(rig.view.dragMode(), 0);
    EXPECT_EQ(rig.model.selectedStepId, shown.ids[1]);
    EXPECT_EQ(rig.rows()[1].stepId, shown.ids[1]);
    EXPECT_EQ(rig.project.history.getUndoManager().getNumActionsInCurrentTransaction(), undoCount);
}

TEST(SongTimelineComponent, ABlockDroppedOnTheAddZoneGoesLastAsOneUndoableStep)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    const auto start = middleOf(rig.view.blockBoundsOf(0)).translated(0, -80);
    const auto end = rig.view.hitSlots(rig.rows()).back().x;
    const juce::Point<int> zone(static_cast<int>(end) + 20, start.y);
    shown.driver.press(start);
    // The first 40 px take the pointer well past the 7 px limit, so the move is already under way
    // when it jumps to the add zone.
    shown.driver.dragTo(start.translated(40, 0));
    shown.driver.dragTo(zone);
    // In mode 1 the target is a place in the row and not a repeat count. With block 0 lifted out,
    // the other two take places 0 and 1, so the last place is 2.
    EXPECT_EQ(rig.view.dragMode(), 1);
    EXPECT_EQ(rig.view.dragTarget(), 2);
    ComponentSnapshot::renderAndWrite(rig.window, "song-timeline-move-preview");
    shown.driver.release(zone);
    auto rows = rig.rows();
    EXPECT_EQ(rows[2].stepId, shown.ids[0]);
    EXPECT_EQ(rig.lastUndo(), "Reorder Step");
    // One undo has to restore the whole order, which shows that the drag was recorded as a single
    // step.
    rig.project.history.undo();
    EXPECT_EQ(rig.rows()[0].stepId, shown.ids[0]);
}

TEST(SongTimelineComponent, ABlocksPlayButtonPlaysFromItsStepAndKeepsTheSelection)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    rig.model.selectStep(shown.ids[0]);
    const auto button = ovra::ui::songtimeline::blockPlayButtonBounds(rig.view.blockBoundsOf(2));
    // The bounds can come back empty, and the centre of an empty rectangle would send the click
    // somewhere else. The test therefore stops here if the button has no area.
    ASSERT_FALSE(button.isEmpty());
    shown.driver.click(button.getCentre());
    // The view reports the step's index in the song, 2, and not its id. Step 0 stays selected
    // although the click landed inside block 2.
    EXPECT_EQ(rig.played, std::vector<int>{2});
    EXPECT_EQ(rig.model.selectedStepId, shown.ids[0]);
}

TEST(SongTimelineComponent, TheToolbarEditsTheSelectedStep)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    auto& t = rig.view.toolbar();
    shown.driver.click(middleOf(rig.view.blockBoundsOf(1)).translated(0, -80));
    ASSERT_EQ(rig.model.selectedStepId, shown.ids[1]);

    shown.driver.click(t.swingNext.getCentre());
    EXPECT_TRUE(rig.rows()[1].hasSwing);
    EXPECT_DOUBLE_EQ(rig.rows()[1].swing, 51.0) << "without an override the arrows start from 50";
    // A click on the value itself, between the arrows, removes the step's own swing.
    shown.driver.click(t.swingValue.getCentre());
    EXPECT_FALSE(rig.rows()[1].hasSwing);
    shown.driver.click(t.transposeNext.getCentre());
    EXPECT_EQ(rig.rows()[1].transpose, 1);
    shown.driver.click(t.repeatNext.getCentre());
    EXPECT_EQ(rig.rows()[1].repeats, 2);

    // The tempo typed into its box: a new value, the song tempo (which clears the override) and
    // a text that is no number.
    const auto typeTempo = [&](const juce::String& text)
    {
        shown.driver.click(t.tempoValue.getCentre());
        auto& editor = rig.view.tempoEditor();
        EXPECT_TRUE(editor.isVisible());
        // The text is placed without a notification, so nothing reacts until Return is pressed.
        // The box has to close after each Return, including the one that follows text it can't
        // use.
        editor.setText(text, juce::dontSendNotification);
        shown.driver.key(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_FALSE(editor.isVisible());
    };
    typeTempo("120");
    EXPECT_TRUE(rig.rows()[1].hasTempo);
    EXPECT_DOUBLE_EQ(rig.rows()[1].tempo, 120.0);
    EXPECT_EQ(rig.lastUndo(), "Set Step Tempo");
    typeTempo("90");
    EXPECT_FALSE(rig.rows()[1].hasTempo) << "the song's own tempo clears the override";
    // A valid override of 130 is set first so that the bad text has something to leave alone. Had
    // "1.2.3" cleared the override, the row would fall back to the song's 90.
    typeTempo("130");
    typeTempo("1.2.3");
    EXPECT_DOUBLE_EQ(rig.rows()[1].tempo, 130.0);

    // Escape in the box applies nothing and the view stays open.
    shown.driver.click(t.tempoValue.getCentre());
    rig.view.tempoEditor().setText("200", juce::dontSendNotification);
    shown.driver.key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.view.tempoEditor().isVisible());
    EXPECT_TRUE(rig.view.isVisible());
    EXPECT_DOUBLE_EQ(rig.rows()[1].tempo, 130.0);
}

TEST(SongTimelineComponent, WithoutStepTempoTheTempoControlsDoNothingAndTheirHotspotsHide)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    rig.model.tempoEditable = false;
    shown.driver.click(middleOf(rig.view.blockBoundsOf(0)).translated(0, -80));
    const auto& t = rig.view.toolbar();
    shown.driver.click(t.tempoNext.getCentre());
    shown.driver.click(t.tempoValue.getCentre());
    EXPECT_FALSE(rig.rows()[0].hasTempo);
    EXPECT_FALSE(rig.view.tempoEditor().isVisible());
    // The same command also arrives by a second way, through its registered action, so the tempo
    // lock must hold there as well as for the mouse.
    rig.descriptor("songTlTempoNext")->setter(1.0f);
    EXPECT_FALSE(rig.rows()[0].hasTempo);
    int hidden = 0;
    for (const auto& hotspot : rig.view.hotspots().hotspots())
        hidden += hotspot.isVisible && !hotspot.isVisible() ? 1 : 0;
    EXPECT_EQ(hidden, 2);
}

TEST(SongTimelineComponent, AnActionFiredMidDragLeavesTheDropUnapplied)
{
    // An insert bound to a controller, fired while the right edge of a block is being dragged,
    // selects the new step: the release must not give the new step the dragged repeats.
    ShownTimeline shown;
    auto& rig = shown.rig;
    const auto block = rig.view.blockBoundsOf(0);
    const juce::Point<int> handle(static_cast<int>(block.getRight()) - 3, static_cast<int>(block.getCentreY()));
    shown.driver.press(handle);
    shown.driver.dragTo(handle.translated(200, 0));
    // Were the target still 1, the release would have nothing to apply and the check on the
    // repeats below would pass without proving anything.
    ASSERT_GT(rig.view.dragTarget(), 1);
    rig.descriptor("songTlInsert")->setter(1.0f);
    ASSERT_EQ(rig.model.stepCount(), 4);
    shown.driver.release(handle.translated(200, 0));
    // The drag belonged to the step that was pressed, and the insert has since moved the
    // selection. The release drops the edit for old and new steps alike, so the insert stays the
    // latest undo entry.
    for (const auto& row : rig.rows())
        EXPECT_EQ(row.repeats, 1) << row.stepId;
    EXPECT_EQ(rig.lastUndo(), "Insert Step");

    // An undo mid-move takes the pressed step (the one just inserted) away: the drop moves
    // nothing.
    const int inserted = rig.model.selectedStepId;
    ASSERT_EQ(rig.rows()[0].stepId, inserted);
    const auto start = middleOf(rig.view.blockBoundsOf(0)).translated(0, -80);
    shown.driver.press(start);
    shown.driver.dragTo(start.translated(300, 0));
    // This undo removes the inserted step only because the dropped edge drag and the new press
    // recorded nothing after the insert.
    rig.descriptor("songTlUndo")->setter(1.0f);
    ASSERT_EQ(rig.model.stepCount(), 3);
    // The order is taken between the undo and the release, so a difference found below can only
    // come from the drop. A dragStepId of 0 afterwards means that no step is held.
    const auto afterUndo = rig.rows();
    shown.driver.release(start.translated(300, 0));
    const auto rows = rig.rows();
    ASSERT_EQ(rows.size(), afterUndo.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].stepId, afterUndo[i].stepId);
    EXPECT_EQ(rig.view.dragStepId(), 0);
}

TEST(SongTimelineComponent, AVeryLongSongKeepsEveryBlockAndAFinitePlayhead)
{
    // 99 steps of 2147483647 repeats of 99 bars of 32/1 at 65536 ticks a quarter: each step fits
    // 64 bits, the song does not.
    TimelineRig rig;
    // A ValueTree is a handle to shared data, so writing through this temporary copy changes the
    // sequencer's own tree. The null undo manager keeps the change out of the undo history.
    juce::ValueTree(rig.project.sequencer.getSequencerTree()).setProperty(ovra::ids::ppqResolution, 65536, nullptr);
    rig.fill({0});
    rig.project.setSegment(0, 99, "32/1");
    for (int i = 0; i < 99; ++i)
        rig.addStep(0, std::numeric_limits<int>::max());
    const auto rows = rig.rows();
    ASSERT_EQ(rows.size(), 99u);
    // A 32/1 bar is 128 quarters, or 8388608 ticks. Times 99 bars and 2147483647 repeats that is
    // about 1.78e18, which a signed 64-bit value holds; 99 such steps come to about 1.77e20, which
    // it doesn't.
    ASSERT_GT(rows[0].lengthTicks, std::numeric_limits<int64_t>::max() / 99);
    UiDriver driver(rig.window);
    rig.view.showView();

    const auto slots = rig.view.drawSlots(rows);
    const auto row = rig.view.blockRowArea();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // 99 blocks at the minimum of 4 px need only 396 px, so all of them can fit in the row.
        // The right edge gets 1 px of slack for accumulated fractions.
        EXPECT_GE(slots[i].width, 4.0) << i;
        EXPECT_GE(slots[i].x, row.getX()) << i;
        EXPECT_LE(slots[i].x + slots[i].width, row.getRight() + 1.0) << i;
    }
    // The casts give the three values one type, which a braced list in a range loop requires. The
    // last position falls in the sixth step, as five steps take about 8.9e18 ticks, and adding the
    // sixth to a 64-bit running sum would overflow.
    for (const long long position : {0LL, static_cast<long long>(rows[0].lengthTicks / 2),
                                     std::numeric_limits<long long>::max() - 1})
    {
        const double x = ovra::ui::songtimeline::playheadX(rows, slots, position);
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_GE(x, row.getX()) << position;
        EXPECT_LE(x, row.getRight()) << position;
    }
    rig.position = rows[0].lengthTicks / 2;
    rig.view.tick();
    const auto image = ComponentSnapshot::renderAndWrite(rig.window, "song-timeline-long-song");
    // The colour is compared exactly, so the sample has to hit a pixel that the line covers fully.
    // It takes the first whole pixel from 1 px left of the slot's centre: a centre at 60.3 gives
    // ceil(59.3) = 60.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {static_cast<int>(std::ceil(slots[0].x + slots[0].width / 2 - 1)),
                                                  row.getCentreY()}),
              juce::Colour(0xffe53935));
}

TEST(SongTimelineComponent, EscapeLeavesHelpModeFirstThenCloses)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    rig.window.help.setHelpMode(true);
    // Each Escape peels off one layer. The close counter has to stay at 0 after the first, since
    // help mode belongs to the window and the view must not react to the same key.
    shown.driver.key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.window.help.isHelpMode());
    EXPECT_TRUE(rig.view.isVisible());
    EXPECT_EQ(rig.closes, 0);
    shown.driver.key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.view.isVisible());
    EXPECT_EQ(rig.closes, 1);

    // Space plays; with a modifier it is passed on.
    rig.view.showView();
    shown.driver.key(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_EQ(rig.toggles, 1);
    // Sent straight to the view because the return value is the point: false means the key was not
    // used and may go on to another handler.
    EXPECT_FALSE(rig.view.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST(SongTimelineComponent, TheViewOffersItsActionsOnlyWhileOpenAndItsCloseActionWaitsForTheLoop)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    EXPECT_EQ(rig.view.registration().addresses().size(), 18u);
    for (const auto& entry : ovra::ui::songViewActions::timelineTable())
        EXPECT_NE(rig.descriptor(entry.id), nullptr) << entry.id;

    // Closing empties the view's registration, which includes the action being fired. The close is
    // therefore posted, and the view is still visible until the message loop has run.
    rig.descriptor("songTlClose")->setter(1.0f);
    EXPECT_TRUE(rig.view.isVisible()) << "the close is posted";
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !rig.view.isVisible(); }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(rig.closes, 1);
    EXPECT_TRUE(rig.view.registration().addresses().empty());
    EXPECT_EQ(rig.descriptor("songTlInsert"), nullptr);

    // Help ids are in the catalogue's terms.
    rig.view.showView();
    EXPECT_EQ(rig.view.helpTargetAt(rig.view.toolbar().swingValue.getCentre()).id, "timeline.swing");
    EXPECT_EQ(rig.view.helpTargetAt(rig.view.laneStripArea().getCentre()).id, "timeline.lane.transpose");
    EXPECT_EQ(rig.view.helpTargetAt(middleOf(rig.view.blockBoundsOf(0)).translated(0, -80)).id, "timeline.block");
    EXPECT_EQ(rig.view.helpTargetAt(rig.view.closeButtonArea().getCentre()).id, "view.close");
}

TEST(SongTimelineComponent, BlocksShowTheirTintsAndThePlayheadFollowsThePlayableSteps)
{
    TimelineRig rig;
    rig.fill({0, 3});
    rig.addStep(0);
    rig.addStep(-1); // no segment: grey, no time
    rig.addStep(3, 2);
    UiDriver driver(rig.window);
    rig.view.showView();
    const auto rows = rig.rows();
    // Halfway into the second playable step (the third block).
    rig.position = rows[0].lengthTicks + rows[2].lengthTicks / 2;
    rig.view.tick();
    const auto image = ComponentSnapshot::renderAndWrite(rig.window, "song-timeline-tints");

    const auto b0 = rig.view.blockBoundsOf(0);
    const auto b1 = rig.view.blockBoundsOf(1);
    const auto b2 = rig.view.blockBoundsOf(2);
    const auto inBody = [&](juce::Rectangle<float> b) { return juce::Point<int>(static_cast<int>(b.getX() + 14), static_cast<int>(b.getY() + 40)); };
    const auto red = ComponentSnapshot::colourAt(image, inBody(b0));
    EXPECT_GT(red.getRed(), red.getGreen() + 40) << "segment 0 is red";
    const auto green = ComponentSnapshot::colourAt(image, inBody(b2));
    EXPECT_GT(green.getGreen(), green.getRed() + 30) << "segment 3 is green";
    const auto grey = ComponentSnapshot::colourAt(image, inBody(b1));
    EXPECT_LT(std::abs(grey.getRed() - grey.getBlue()), 12) << "a step without a segment is grey";
    EXPECT_LT(grey.getRed(), 0x60);

    // A block is drawn 2 px narrower than its slot, so the 2 is added back before halving. A block
    // 98 px wide has a 100 px slot, and the sample lies 50 - 1 = 49 px from its left edge.
    const int playheadX = static_cast<int>(std::ceil(b2.getX() + (b2.getWidth() + 2.0f) / 2.0f - 1.0f));
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {playheadX, static_cast<int>(b2.getY() + 30)}), juce::Colour(0xffe53935));
    EXPECT_LE(rig.view.tintedImageCount(), 17u);

    // Every colour a block can take, selected and not: 17 tints at most.
    for (int s = 0; s < 8; ++s)
        rig.fill({s});
    for (int s = 0; s < 8; ++s)
        rig.addStep(s);
    for (const auto& row : rig.rows())
    {
        // One step is selected per picture while the others stay plain, so the loop shows each
        // colour in both states. The count must end at 17 after 11 pictures of 11 blocks, so
        // tinted images are reused between pictures.
        rig.model.selectStep(row.stepId);
        ComponentSnapshot::render(rig.window);
    }
    EXPECT_EQ(rig.view.tintedImageCount(), 17u);
}

TEST(SongTimelineComponent, TheViewSwitchsLabelsAndLampsTakeAClickLikeTheSwitch)
{
    ShownTimeline shown(1);
    auto& rig = shown.rig;
    const auto& areas = rig.view.viewSwitchAreas();
    // Its own label and lamp: it already shows.
    shown.driver.click(areas.timelineLabel.getCentre());
    // The lamp is hit 10 px above the bottom of the label's area, so label and lamp are two points
    // in one rectangle.
    shown.driver.click({areas.timelineLabel.getCentreX(), areas.timelineLabel.getBottom() - 10});
    EXPECT_EQ(rig.switches, 0);
    // The tracker's label and its lamp, each a switch, as the switch itself is.
    shown.driver.click(areas.trackerLabel.getCentre());
    EXPECT_EQ(rig.switches, 1);
    shown.driver.click({areas.trackerLabel.getCentreX(), areas.trackerLabel.getBottom() - 10});
    EXPECT_EQ(rig.switches, 2);
    shown.driver.click(areas.switchArea.getCentre());
    EXPECT_EQ(rig.switches, 3);
}

TEST(SongTimelineComponent, AStepWithoutItsOwnSwingShowsAndStepsFromTheSwingItPlays)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    rig.project.setSegment(1, 2, "4/4", 63.0);
    auto& t = rig.view.toolbar();
    rig.model.selectStep(shown.ids[1]);
    ASSERT_FALSE(rig.rows()[1].hasSwing);
    // The row reports the swing that will be heard, even with hasSwing false; here that is the
    // segment's 63.
    EXPECT_DOUBLE_EQ(rig.rows()[1].swing, 63.0);
    shown.driver.click(t.swingNext.getCentre());
    EXPECT_TRUE(rig.rows()[1].hasSwing);
    EXPECT_DOUBLE_EQ(rig.rows()[1].swing, 64.0) << "one up from the segment's 63 %, not from 50";
    shown.driver.click(t.swingPrev.getCentre());
    // The first step up stored an override of 64, and from then on the arrows count from that: two
    // steps down give 62, not 61.
    shown.driver.click(t.swingPrev.getCentre());
    EXPECT_DOUBLE_EQ(rig.rows()[1].swing, 62.0);
}

TEST(SongTimelineComponent, TheBlockThatPlaysShowsStopOnItsButtonAndItsPressStops)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    const auto rows = rig.rows();
    const auto button = ovra::ui::songtimeline::blockPlayButtonBounds(rig.view.blockBoundsOf(1));
    ASSERT_FALSE(button.isEmpty());
    // A point of the stop square that the play triangle leaves bare.
    const juce::Point<int> corner = button.getPosition().translated(15, 8);
    // Each call renders the window anew, so the playback fields and tick() have to come before the
    // call that is meant to show them.
    const auto brightness = [&](const char* name)
    { return ComponentSnapshot::renderAndWrite(rig.window, name).getPixelAt(corner.x, corner.y).getBrightness(); };

    const float standing = brightness("song-timeline-block-play-standing");
    rig.playing = true;
    rig.position = rows[0].lengthTicks + 10; // in the second block
    rig.view.tick();
    const float playing = brightness("song-timeline-block-play-playing");
    EXPECT_LT(playing, standing - 0.2f) << "the playing block's button shows a square";

    // On the block that plays, the button asks for a toggle and the list of started steps stays
    // empty. On a block that doesn't play, it reports that block's index.
    shown.driver.click(button.getCentre());
    EXPECT_EQ(rig.toggles, 1) << "its press stops the song";
    EXPECT_TRUE(rig.played.empty());
    const auto other = ovra::ui::songtimeline::blockPlayButtonBounds(rig.view.blockBoundsOf(2));
    shown.driver.click(other.getCentre());
    EXPECT_EQ(rig.played, std::vector<int>{2}) << "another block's button plays from its step";
}

TEST(SongTimelineComponent, TheRepeatHandleIsTheBlocksLastFourteenPixelsAndShowsItsCursor)
{
    ShownTimeline shown;
    auto& rig = shown.rig;
    const auto rows = rig.rows();
    const double pxPerTick = ovra::ui::songtimeline::pixelsPerTick(rows, rig.view.blockRowArea().getWidth());
    const int repeatWidth = static_cast<int>(std::lround(rows[0].lengthTicks * pxPerTick));
    const auto block = rig.view.blockBoundsOf(0);
    const int right = static_cast<int>(block.getRight());
    const int y = static_cast<int>(block.getY()) + 20;
    // All four points lie less than 14 px from the right edge, spread across the strip.
    for (const int inset : {13, 9, 5, 1})
    {
        SCOPED_TRACE(inset);
        const juce::Point<int> at(right - inset, y);
        shown.driver.move(at);
        EXPECT_EQ(rig.view.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
        shown.driver.press(at);
        shown.driver.dragTo(at.translated(repeatWidth, 0));
        EXPECT_EQ(rig.view.dragMode(), 2);
        shown.driver.release(at.translated(repeatWidth, 0));
        EXPECT_EQ(rig.rows()[0].repeats, 2);
        // Without this undo the block would stay two repeats wide and its right edge would move,
        // so the next inset, measured from the old edge, would miss the handle. The assert ends
        // the test if the width was not restored.
        rig.project.history.getUndoManager().undo();
        ASSERT_EQ(rig.rows()[0].repeats, 1);
    }
    // Further in, the block's body: no handle.
    shown.driver.move({right - 24, y});
    EXPECT_EQ(rig.view.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}
