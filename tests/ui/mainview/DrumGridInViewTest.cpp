/*
 * Opens the drum grid editor inside a whole main view and checks that the two stay in step. The
 * views menu, the launcher and direct calls lead to one editor component, whose mode decides
 * between grid and piano roll. Actions in the grid or on the panel are then followed to where they
 * must arrive: the recorder, the engine, the sequencer's active segment, the toast or the LCD.
 * Each test builds its own rig, so no mode, mute or segment carries over to the next.
 */
#include "ui/mainview/MainViewRig.h"

#include "engine/AudioEngine.h"
#include "model/SequencerState.h"
#include "processor/Recorder.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/frontpanel/MasterControlComponent.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
using ViewId = ovra::ui::ViewId;
using View = ovra::ui::drumgrid::DrumGridEditorComponent::ViewMode;

// Visibility alone cannot tell the two views apart, as they share a component, so the mode is
// checked with it. The help view number follows both: -1 while hidden, 2 for the grid and 3 for
// the piano roll.
TEST(DrumGridInView, TheViewsMenuAndTheLauncherOpenTheGridAndThePianoRoll)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto* grid = view.drumGridEditor();
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(view.drumGridHelpView(), -1);

    view.handleViewsMenuResult(ovra::ui::mainview::MachineView::viewsMenuItemId(ovra::ui::ViewId::drumGrid));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->view(), View::Grid);
    EXPECT_TRUE(view.isFullScreenViewShowing());
    EXPECT_TRUE(ui::editorseam::isDrumGridVisible(view));
    EXPECT_EQ(view.drumGridHelpView(), 2);
    EXPECT_GT(grid->getWidth(), 0);

    // Item 2 on a shown grid switches it to the piano roll; view 0 then switches it back.
    view.handleViewsMenuResult(ovra::ui::mainview::MachineView::viewsMenuItemId(ovra::ui::ViewId::pianoRoll));
    EXPECT_EQ(grid->view(), View::PianoRoll);
    EXPECT_EQ(view.drumGridHelpView(), 3);
    view.openView(ovra::ui::ViewId::drumGrid);
    EXPECT_EQ(grid->view(), View::Grid);
    view.openView(ovra::ui::ViewId::pianoRoll);
    EXPECT_EQ(grid->view(), View::PianoRoll);

    // Another full view closes the grid.
    view.openView(ovra::ui::ViewId::mixerDesk);
    EXPECT_FALSE(grid->isVisible());
    ASSERT_TRUE(view.launcher().onEditorChosen);
    view.launcher().onEditorChosen(ViewId::pianoRoll);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->view(), View::PianoRoll);
    // Closed first, so that the launcher's next choice has to show the component again and not
    // merely switch its mode.
    grid->close();
    view.launcher().onEditorChosen(ViewId::drumGrid);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->view(), View::Grid);
}

TEST(DrumGridInView, TheRecordKeyStartsAndStopsRecordingOnlyWhileTheGridShows)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto& recorder = rig.rig.processor().getRecorder();
    // The same call starts recording further down; here the grid is hidden, so it must change
    // nothing.
    ui::editorseam::toggleDrumGridTransport(view);
    EXPECT_FALSE(recorder.isRecording());
    view.openView(ovra::ui::ViewId::drumGrid);
    ui::editorseam::toggleDrumGridTransport(view);
    EXPECT_TRUE(recorder.isRecording());
    ui::editorseam::toggleDrumGridTransport(view);
    EXPECT_FALSE(recorder.isRecording());
}

TEST(DrumGridInView, ThePanelsQuantizeSetsTheGridDivision)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto* panel = view.programmingPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->services.sequence.onQuantizeChanged);
    // Quantize 9 gives division 7 and 5 gives 3, two lower each time, while 1 and 2 both stop at
    // 0. Quantize 0 gives 3, and since the case before it leaves 0, that 3 must come from this
    // call. The grid is not opened here, so its division has to follow while hidden.
    const std::pair<int, int> cases[] = {{9, 7}, {5, 3}, {1, 0}, {2, 0}, {0, 3}};
    for (const auto& [quantize, division] : cases)
    {
        panel->services.sequence.onQuantizeChanged(quantize);
        EXPECT_EQ(view.drumGridEditor()->division(), division) << quantize;
    }
}

TEST(DrumGridInView, TheWindowsUndoGoesThroughTheGridAndAMuteUndoReachesTheEngine)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto& engine = rig.rig.processor().getEngine();
    view.openView(ovra::ui::ViewId::drumGrid);
    auto& grid = *view.drumGridEditor();
    grid.toggleMute(3);
    EXPECT_TRUE(engine.isPadMuted(3));
    view.undo();
    EXPECT_FALSE(engine.isPadMuted(3));
    // Pad index 3 reads A4 because the index counts from 0 and the label from 1.
    EXPECT_EQ(view.toast().text(), "Undo: Mute Pad (A4)");
    view.redo();
    EXPECT_TRUE(engine.isPadMuted(3));
    EXPECT_EQ(view.toast().text(), "Redo: Mute Pad (A4)");
}

// The grid's segment arrows choose the segment the whole machine plays: the panel's LCD shows it
// (with the grid open and after it closed), and the panel's arrows step on from it.
TEST(DrumGridInView, TheLcdShowsTheSegmentChosenInTheGridAndThePanelsArrowsStepOnFromIt)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    auto& panel = *view.programmingPanel();
    auto& sequencer = rig.rig.processor().getSequencerState();
    // The first six characters of the top row hold the segment in two digits, counted from 1 like
    // the sequencer's own number.
    const auto lcdSegment = [&] { return rig.lcdRow(0).substring(0, 6); };
    ASSERT_EQ(lcdSegment(), "Seg 01");

    view.openView(ovra::ui::ViewId::drumGrid);
    auto& grid = *view.drumGridEditor();
    // The driver clicks in the view's coordinates while the areas are in the grid's, so the centre
    // is converted first.
    const auto click = [&](juce::Rectangle<int> area) { driver.click(view.getLocalPoint(&grid, area.getCentre())); };
    for (int press = 0; press < 5; ++press)
        click(grid.areas().segmentUp);
    // Five steps up from segment 1 give 6; the three steps down that follow leave 3.
    EXPECT_EQ(sequencer.getActiveSegment(), 6);
    EXPECT_EQ(lcdSegment(), "Seg 06");
    for (int press = 0; press < 3; ++press)
        click(grid.areas().segmentDown);
    click(grid.areas().close);
    // Has to hold before the panel's keys are clicked, since the open grid lies over the panel.
    ASSERT_FALSE(grid.isVisible());
    EXPECT_EQ(sequencer.getActiveSegment(), 3);
    EXPECT_EQ(lcdSegment(), "Seg 03") << "the LCD shows the segment that plays";

    driver.click(driver.centreOf(panel.rightKey()));
    EXPECT_EQ(sequencer.getActiveSegment(), 4) << "the panel's arrow counts from the segment it shows";
    EXPECT_EQ(lcdSegment(), "Seg 04");
    // Two steps back from 4 give 2.
    driver.click(driver.centreOf(panel.leftKey()));
    driver.click(driver.centreOf(panel.leftKey()));
    EXPECT_EQ(sequencer.getActiveSegment(), 2);
    EXPECT_EQ(lcdSegment(), "Seg 02");
}
} // namespace
} // namespace ovra::test
