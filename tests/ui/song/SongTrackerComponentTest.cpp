/*
 * Works the song tracker, a table of steps with a cell cursor, through keys, clicks, the wheel and
 * registered actions, and checks the model, the project and the drawn cells. ShownTracker supplies
 * a visible view whose steps use segments 0, 1 and 7; cells are found by row and column through
 * the view's own layout. The model's cursor and its editing and typing state decide what a key
 * does, so tests set or click the cursor before they press anything. The last test checks the text
 * of the mix cell without building a view.
 */
#include "SongViewRig.h"

#include "ui/UiWaits.h"
#include "ui/kit/MachineAssets.h"
#include "ui/song/SongViewKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::TrackerRig;
using ovra::test::UiDriver;

// A tracker shown on the test display with `steps` steps cycling through segments 0, 1 and 7.
struct ShownTracker
{
    // The gap between segments 1 and 7 is deliberate input for the segment menu: it shows whether
    // entries follow the segment number or merely their place in the list. ids[i] is the step
    // added i-th and still names it after a move or a deletion.
    explicit ShownTracker(int steps = 3, int width = 1317, int height = 839)
        : rig(width, height)
    {
        rig.fill({0, 1, 7});
        const int segments[] = {0, 1, 7};
        for (int i = 0; i < steps; ++i)
            ids.push_back(rig.addStep(segments[i % 3]));
        rig.view.showView();
        // The window opens under the pointer.
        EXPECT_TRUE(ovra::test::waitForWindowArrival(rig.window));
    }
    juce::Point<int> cellCentre(int row, int column) { return rig.view.cellArea(row, column).getCentre(); }
    bool press(const juce::KeyPress& key) { return driver.key(key); }
    // The character is passed both as key code and as text, so a handler that looks at either one
    // sees the typed key.
    bool type(juce::juce_wchar c) { return driver.key(juce::KeyPress(static_cast<int>(c), {}, c)); }

    // The rig comes before the driver because the driver's initialiser needs rig.window to exist
    // already.
    TrackerRig rig;
    UiDriver driver{rig.window};
    std::vector<int> ids;
};

// Counts pixels that differ at all, with no tolerance, over the area both images share. A
// difference in size alone adds nothing to the count.
int trackerPixelsChanged(const juce::Image& a, const juce::Image& b)
{
    int changed = 0;
    for (int y = 0; y < std::min(a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < std::min(a.getWidth(), b.getWidth()); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                ++changed;
    return changed;
}

void wheel(UiDriver& driver, juce::Point<int> at, float deltaY)
{
    // The fields start at zero, so only the vertical movement is set. A negative deltaY moves
    // further down the list. The event enters through the window's peer, so the position decides
    // which component gets it.
    juce::MouseWheelDetails details{};
    details.deltaY = deltaY;
    driver.peer().handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                   juce::Time::currentTimeMillis(), details);
}
} // namespace

TEST(SongTrackerComponent, ASmallViewCentresTheKeysOnWhatIsLeftAndHasNoRowsToHit)
{
    TrackerRig rig(200, 150);
    UiDriver driver(rig.window);
    rig.view.showView();
    EXPECT_EQ(rig.view.keys().up.getY(), 41);
    EXPECT_EQ(rig.view.keys().enter.getCentreX(), 200 / 2);
    // With no height left for rows, even the y of the area's own top edge must give -1 and not row
    // 0.
    EXPECT_EQ(rig.view.rowsArea().getHeight(), 0);
    EXPECT_EQ(rig.view.rowIndexAt(rig.view.rowsArea().getY()), -1);

    // The last column ends on the rows' right edge at any width.
    for (const int width : {300, 1317, 4000})
    {
        rig.window.setSize(width, 839);
        // Edge 7 closes the last column, and the rows start 24 px from the left. Testing several
        // widths catches a column split that leaves a remainder over.
        EXPECT_EQ(rig.view.columnEdges()[7], 24 + rig.view.rowsArea().getWidth()) << width;
    }
}

TEST(SongTrackerComponent, TypedDigitsAndReturnSetTheCursorCell)
{
    ShownTracker shown;
    auto& rig = shown.rig;
    rig.model.setCursor(shown.ids[0], ovra::SongTrackerViewModel::repeatsColumn);
    shown.type('5');
    // A digit starts typing in the cursor cell without an earlier edit command. The text stays in
    // the model until Return writes it to the step and ends editing.
    EXPECT_TRUE(rig.model.typing);
    EXPECT_EQ(rig.model.typedText, "5");
    const auto image = ComponentSnapshot::renderAndWrite(rig.window, "song-tracker-typing");
    shown.press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(rig.rows()[0].repeats, 5);
    EXPECT_EQ(rig.lastUndo(), "Set Repeat");
    EXPECT_FALSE(rig.model.editing);

    // Backspace with typed characters takes one back; outside edit mode it deletes the step.
    shown.type('1');
    shown.type('2');
    shown.press(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(rig.model.typedText, "1");
    shown.press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.model.editing);
    EXPECT_TRUE(rig.view.isVisible()) << "the first Escape only leaves the cell";
    // What Backspace does depends on the state: with "12" typed it left "1", and now that Escape
    // has ended the edit the same key removes the step under the cursor.
    shown.press(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(rig.model.stepCount(), 2);
    EXPECT_EQ(rig.lastUndo(), "Delete Step");
}

TEST(SongTrackerComponent, ControlWithTheArrowsMovesTheStepAndBracketsChangeTheSong)
{
    ShownTracker shown;
    auto& rig = shown.rig;
    rig.model.setCursor(shown.ids[1], 0);
    shown.press(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ(rig.rows()[2].stepId, shown.ids[1]);
    EXPECT_EQ(rig.lastUndo(), "Reorder Step");
    // The order is now steps 0, 2, 1. The cursor goes to the first row, where a move up has to
    // leave the order as it is.
    rig.model.setCursor(shown.ids[0], 0);
    shown.press(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ(rig.rows()[0].stepId, shown.ids[0]) << "the first step cannot move up";

    // Plain arrows move the cursor; Tab moves a column.
    shown.press(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(rig.model.selectedStepIndex(), 1);
    shown.press(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_EQ(rig.model.selectedColumn, 1);

    // The test starts on song 1, as the later "[" confirms. Song 2 has no steps, so the cursor has
    // no step to stand on and goes to the add-step row, which pastEnd reports.
    shown.type(']');
    EXPECT_EQ(rig.model.activeSongIndex(), 2);
    EXPECT_TRUE(rig.model.pastEnd) << "the empty song shows its add-step row";
    shown.type('[');
    EXPECT_EQ(rig.model.activeSongIndex(), 1);
}

TEST(SongTrackerComponent, TheSegmentMenuListsTheSegmentsWithEventsAndAClosedViewAssignsNothing)
{
    ShownTracker shown;
    auto& rig = shown.rig;
    const auto menu = rig.view.buildSegmentMenu(shown.ids[2]);
    std::vector<std::tuple<int, juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.emplace_back(it.getItem().itemID, it.getItem().text, it.getItem().isTicked);
    // Item ids are the segment number plus one, because a popup menu returns 0 when nothing is
    // chosen. Segment 7 thus has id 8, and it is ticked because the step asked about uses it.
    const std::vector<std::tuple<int, juce::String, bool>> expected{
        {1, "Seg 00", false}, {2, "Seg 01", false}, {8, "Seg 07", true}};
    EXPECT_EQ(items, expected);

    // A click on a segment cell opens the menu; closing the view with it open assigns nothing.
    shown.driver.click(shown.cellCentre(0, 1));
    EXPECT_NE(ovra::test::waitForMenuWindow(), nullptr);
    EXPECT_EQ(rig.model.selectedStepId, shown.ids[0]);
    EXPECT_FALSE(rig.model.editing) << "the segment column asks for no edit mode";
    // The view closes while the menu still waits for an answer. That answer arrives later, so the
    // row is checked only after the menus are gone: segment 0 must still be there.
    rig.view.close();
    EXPECT_TRUE(ovra::test::waitForMenusClosed()) << "the menu went with the view and gave its answer";
    EXPECT_EQ(rig.rows()[0].segmentRef, 0);
    EXPECT_EQ(rig.closes, 1);

    // Without segments that hold events the menu offers nothing to pick.
    TrackerRig empty;
    const int step = empty.addStep(-1);
    const auto none = empty.view.buildSegmentMenu(step);
    juce::PopupMenu::MenuItemIterator it(none);
    // The iterator stands before the first item until next() is called, so this assert has to come
    // before getItem() is used.
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 101);
    EXPECT_EQ(it.getItem().text, "No segments");
    EXPECT_FALSE(it.getItem().isEnabled);
    EXPECT_FALSE(it.next());
}

TEST(SongTrackerComponent, TheRowsScrollToKeepTheCursorAndFollowTheWheel)
{
    // A rows' area of 260 px (the view 476 px high) and 20 steps.
    ShownTracker shown(20, 1317, 476);
    auto& rig = shown.rig;
    ASSERT_EQ(rig.view.rowsArea().getHeight(), 260);
    rig.model.setCursor(shown.ids[19], 0);
    // Rows are 26 px high, so ten fit in 260 px. The row with index 19 ends at 19 * 26 + 26 = 520,
    // and 520 - 260 = 260 is the smallest offset that shows it whole.
    EXPECT_EQ(rig.view.scrollOffset(), 19 * 26 + 26 - 260);
    rig.model.setCursor(shown.ids[0], 0);
    EXPECT_EQ(rig.view.scrollOffset(), 0);
    rig.model.selectAddRow();
    // The add-step row is the 21st: 21 * 26 - 260 = 286, which is also the furthest the list can
    // scroll.
    EXPECT_EQ(rig.view.scrollOffset(), 286);
    EXPECT_EQ(rig.view.maxScroll(), 286);

    rig.model.setCursor(shown.ids[0], 0);
    const auto inRows = rig.view.rowsArea().getCentre();
    wheel(shown.driver, inRows, -0.5f);
    // Half a wheel unit moves 39 px, so a full unit is 78 px or three rows. The ten units that
    // follow would reach 39 + 780 = 819 and are held at 286.
    EXPECT_EQ(rig.view.scrollOffset(), 39);
    for (int i = 0; i < 10; ++i)
        wheel(shown.driver, inRows, -1.0f);
    EXPECT_EQ(rig.view.scrollOffset(), 286) << "never beyond the last row";
    ComponentSnapshot::renderAndWrite(rig.window, "song-tracker-scrolled");

    // A click on the add-step row appends a step and puts the cursor on it.
    const int addRowY = rig.view.rowsArea().getY() + 20 * 26 - rig.view.scrollOffset() + 13;
    shown.driver.click({rig.view.columnEdges()[1] + 10, addRowY});
    EXPECT_EQ(rig.model.stepCount(), 21);
    EXPECT_EQ(rig.model.selectedStepIndex(), 20);
    EXPECT_EQ(rig.lastUndo(), "Insert Step");
}

TEST(SongTrackerComponent, TheTempoCellOpensAFieldThatAppliesOnReturn)
{
    ShownTracker shown;
    auto& rig = shown.rig;
    shown.driver.click(shown.cellCentre(1, 3));
    auto& editor = rig.view.tempoEditor();
    ASSERT_TRUE(editor.isVisible());
    // The step has no tempo of its own yet, so the field opens with the song's 90, shown with two
    // decimals.
    EXPECT_EQ(editor.getText(), "90.00");
    editor.setText("120", juce::dontSendNotification);
    shown.press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(rig.rows()[1].hasTempo);
    EXPECT_DOUBLE_EQ(rig.rows()[1].tempo, 120.0);
    EXPECT_EQ(rig.lastUndo(), "Set Step Tempo");

    shown.driver.click(shown.cellCentre(1, 3));
    // The reference taken at the first opening still serves here, as the view reuses one editor
    // for the tempo cells.
    editor.setText("1.2.3", juce::dontSendNotification);
    shown.press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_DOUBLE_EQ(rig.rows()[1].tempo, 120.0);

    // In a plug-in host the tempo column only takes the cursor.
    rig.model.tempoEditable = false;
    shown.driver.click(shown.cellCentre(2, 3));
    EXPECT_FALSE(editor.isVisible());
    // With tempo editing off, the click still moves the cursor to the column but starts no edit.
    EXPECT_EQ(rig.model.selectedColumn, ovra::SongTrackerViewModel::tempoColumn);
    EXPECT_FALSE(rig.model.editing);
}

TEST(SongTrackerComponent, ThePlayingRowAndTheCursorCellShowTheirTints)
{
    ShownTracker shown(4);
    auto& rig = shown.rig;
    rig.model.setCursor(shown.ids[0], ovra::SongTrackerViewModel::repeatsColumn);
    rig.playingStep = 2;
    rig.view.tick();
    auto image = ComponentSnapshot::renderAndWrite(rig.window, "song-tracker-playing");
    const juce::Colour table(0xff1e1e1e);
    // The lambda refers to image itself, so once a new picture is assigned below, the same calls
    // read the new one. It samples 8 px in from the cell's right edge.
    const auto at = [&](int row, int column)
    {
        const auto cell = rig.view.cellArea(row, column);
        return ComponentSnapshot::colourAt(image, {cell.getRight() - 8, cell.getCentreY()});
    };
    // The first two hex digits are the opacity: 0x33 is 20 percent. The table's red of 30 under a
    // tint red of 229 becomes 30 + 0.2 * 199, about 70. The comparison allows for rounding in the
    // blend.
    EXPECT_TRUE(ovra::test::closeColour(at(2, 4), table.overlaidWith(juce::Colour(0x33e53935))));
    EXPECT_TRUE(ovra::test::closeColour(at(0, 2), table.overlaidWith(juce::Colour(0x242796dd))));
    EXPECT_TRUE(ovra::test::closeColour(at(0, 4), table)) << "only the cursor cell is tinted";

    rig.model.beginCellEdit();
    image = ComponentSnapshot::render(rig.window);
    // Entering the edit keeps the tint's colour and raises its opacity from 0x24 to 0x52, roughly
    // 14 to 32 percent, so an edited cell can be told from one that is merely selected.
    EXPECT_TRUE(ovra::test::closeColour(at(0, 2), table.overlaidWith(juce::Colour(0x522796dd))));
}

TEST(SongTrackerComponent, EscapeLeavesHelpModeThenClosesAndTheActionsLiveWhileOpen)
{
    ShownTracker shown;
    auto& rig = shown.rig;
    EXPECT_EQ(rig.view.registration().addresses().size(), 13u);
    rig.model.setCursor(shown.ids[0], 0);
    rig.descriptor("songTkNavDown")->setter(1.0f);
    EXPECT_EQ(rig.model.selectedStepIndex(), 1);

    rig.window.help.setHelpMode(true);
    shown.press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.window.help.isHelpMode());
    EXPECT_TRUE(rig.view.isVisible());
    shown.press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(rig.view.isVisible());
    EXPECT_TRUE(rig.view.registration().addresses().empty());
    EXPECT_EQ(rig.descriptor("songTkNavDown"), nullptr);

    rig.view.showView();
    rig.descriptor("songTkClose")->setter(1.0f);
    EXPECT_TRUE(rig.view.isVisible());
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !rig.view.isVisible(); }, ovra::test::uiWaitLimitMs));
    // The first close came from Escape and the second from the action; both ways have to reach the
    // same callback, and each only once.
    EXPECT_EQ(rig.closes, 2);

    rig.view.showView();
    EXPECT_EQ(rig.view.helpTargetAt(rig.view.keys().enter.getCentre()).id, "tracker.enter");
    EXPECT_EQ(rig.view.helpTargetAt(shown.cellCentre(1, 5)).id, "tracker.col.transpose");
    EXPECT_EQ(rig.view.helpTargetAt(rig.view.songNextArea().getCentre()).id, "tracker.song");
    shown.driver.click(rig.view.viewSwitchAreas().switchArea.getCentre());
    EXPECT_EQ(rig.switches, 1);
}

TEST(SongTrackerComponent, DeleteAndBackspaceAfterAClickOnACellDeleteTheClickedStep)
{
    // The step, repeats, swing and mix cells open for editing on a click; the key still deletes.
    struct Case
    {
        int keyCode;
        int column;
    };
    const Case cases[] = {{juce::KeyPress::deleteKey, 0},    {juce::KeyPress::backspaceKey, 0},
                          {juce::KeyPress::deleteKey, 2},    {juce::KeyPress::backspaceKey, 2},
                          {juce::KeyPress::deleteKey, 4},    {juce::KeyPress::backspaceKey, 5}};
    for (const auto& c : cases)
    {
        // A new rig for each case, because the deletion leaves only two steps and would shift the
        // rows for the next one.
        ShownTracker shown;
        auto& rig = shown.rig;
        const auto before = rig.rows();
        ASSERT_EQ(before.size(), 3u);
        const auto thirdRow = rig.view.cellArea(2, 2);
        // Drawn before the click, while the third row still holds a step. The crop is the third
        // row's cell and not the clicked one, because the remaining steps move up and the last
        // place is where a step disappears.
        const auto drawnBefore = ComponentSnapshot::render(rig.window).getClippedImage(thirdRow);
        shown.driver.click(shown.cellCentre(1, c.column));
        ASSERT_EQ(rig.model.selectedStepId, shown.ids[1]) << c.column;
        shown.press(juce::KeyPress(c.keyCode));
        ASSERT_EQ(rig.model.stepCount(), 2) << "key " << c.keyCode << " after a click on column " << c.column;
        EXPECT_EQ(rig.lastUndo(), "Delete Step");
        EXPECT_FALSE(rig.model.editing);
        const auto after = rig.rows();
        EXPECT_EQ(after[0].stepId, shown.ids[0]);
        EXPECT_EQ(after[1].stepId, shown.ids[2]) << "the clicked step is the one gone";
        // What is drawn: the third row no longer shows a step's repeats.
        const auto drawnAfter = ComponentSnapshot::render(rig.window).getClippedImage(thirdRow);
        EXPECT_GT(trackerPixelsChanged(drawnBefore, drawnAfter), 20) << c.column;
    }

    // Typed characters still go one at a time before the step.
    ShownTracker shown;
    auto& rig = shown.rig;
    shown.driver.click(shown.cellCentre(0, 2));
    shown.type('4');
    shown.press(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(rig.model.stepCount(), 3);
    // Backspace used up the "4" and left the step alone, although the clicked cell was open for
    // editing in the same way as in the cases above.
    EXPECT_TRUE(rig.model.typedText.isEmpty());
}

TEST(SongTrackerComponent, TheModeIconIsTheTrackersOwnNotThePianoRolls)
{
    ShownTracker shown;
    auto& rig = shown.rig;
    const auto image = ComponentSnapshot::renderAndWrite(rig.window, "song-tracker-mode-icon");
    const auto area = rig.view.viewSwitchAreas().switchArea;
    ASSERT_FALSE(area.isEmpty());

    // What the piano roll's icon would leave in the same place over the same ground.
    juce::Image piano = image.createCopy();
    {
        juce::Graphics g(piano);
        // The ground colour is picked one pixel inside the corner of the area and painted over the
        // tracker's icon, so that only the piano icon remains in the copy.
        g.setColour(ComponentSnapshot::colourAt(image, {area.getX() + 1, area.getY() + 1}));
        g.fillRect(area);
        const auto icon = ovra::ui::MachineAssets::waveIcon(ovra::ui::MachineAssets::WaveIcon::SwitchPiano);
        // An image that failed to load would leave bare ground in the copy, and any icon would
        // then count as different.
        ASSERT_TRUE(icon.isValid());
        g.drawImageWithin(icon, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          juce::RectanglePlacement::centred);
    }
    int light = 0;
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto drawn = image.getPixelAt(x, y);
            light += drawn.getBrightness() > 0.7f ? 1 : 0;
            differing += std::abs(drawn.getBrightness() - piano.getPixelAt(x, y).getBrightness()) > 0.3f ? 1 : 0;
        }
    // The limit is a twentieth of the area, so an area of 900 pixels needs more than 45. This
    // check comes first because an empty switch would differ from the piano icon too.
    EXPECT_GT(light, area.getWidth() * area.getHeight() / 20) << "an icon is drawn";
    EXPECT_GT(differing, area.getWidth() * area.getHeight() / 20) << "and it is not the piano roll's";
}

TEST(SongTrackerComponent, TheViewSwitchsLabelsAndLampsTakeAClickLikeTheSwitch)
{
    ShownTracker shown(1);
    auto& rig = shown.rig;
    // The timeline's switch test in reverse: here the tracker's label and lamp must do nothing,
    // while the timeline's label and lamp each ask for one switch.
    const auto& areas = rig.view.viewSwitchAreas();
    shown.driver.click(areas.trackerLabel.getCentre());
    shown.driver.click({areas.trackerLabel.getCentreX(), areas.trackerLabel.getBottom() - 10});
    EXPECT_EQ(rig.switches, 0) << "its own label: the tracker already shows";
    shown.driver.click(areas.timelineLabel.getCentre());
    EXPECT_EQ(rig.switches, 1);
    shown.driver.click({areas.timelineLabel.getCentreX(), areas.timelineLabel.getBottom() - 10});
    EXPECT_EQ(rig.switches, 2);
}

// What both song views write in a step's mix cell.
TEST(SongViewTexts, AStepsMixCellNamesItsMixNoneOrAMixThatIsGone)
{
    using ovra::ui::songkit::mixText;
    // The flag decides first: when it is false, the caller's own fallback text is returned. When
    // it is true and the mix has a name, the name wins, whatever the fallback is.
    EXPECT_EQ(mixText(false, "", "None"), "None");
    EXPECT_EQ(mixText(true, "Drop", "None"), "Drop");
    EXPECT_EQ(mixText(true, "Mix 3", "-"), "Mix 3");
    EXPECT_EQ(mixText(true, "", "None"), "Missing") << "a step naming a mix that is no longer stored";
}
