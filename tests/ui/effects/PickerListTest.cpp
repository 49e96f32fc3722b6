/*
 * Exercises the collapsible list behind the pickers and the free helpers around it, without
 * painting anything. Rows are plain data: a test fills them, toggle reads what a row showed and
 * records the new state, and the open queries answer from that record or from a default. Layout
 * writes each row's bounds, and the point lookup works on those bounds, so it needs a layout
 * first. The tap, Escape and search box helpers hold no list state and are called directly.
 */
#include "ui/kit/PickerList.h"

#include "ui/help/HelpModeViewModel.h"
#include "ui/help/PickerEscape.h"

#include <gtest/gtest.h>

using ovra::ui::PickerList;
using ovra::ui::PickerListRow;

namespace
{
// Leaves bounds untouched, since layout fills them in. The expanded flag is what the row
// displayed, which toggle takes as its starting point.
PickerListRow pickerTestRow(int kind, const char* text, int section, const char* group, bool expanded)
{
    PickerListRow row;
    row.kind = kind;
    row.text = text;
    row.section = section;
    row.groupName = group;
    row.expanded = expanded;
    return row;
}

// handlePickerEscape is handed the picker alone, so the help mode has to be found through the
// components around it. Being both a component and a help mode host lets this struct act as that
// parent.
struct PickerTestHost : juce::Component, ovra::ui::help::HelpModeHost
{
    ovra::ui::help::HelpModeViewModel helpMode;
    ovra::ui::help::HelpModeViewModel& getHelpModeViewModel() override { return helpMode; }
};
} // namespace

TEST(PickerList, StartsWithEverySectionOpenAndGroupsAtTheirDefault)
{
    PickerList<PickerListRow, 3> list;
    for (int section = 0; section < 3; ++section)
        EXPECT_TRUE(list.isSectionOpen(section));
    // The third argument is the default, given back as it is while no toggle is recorded for the
    // group. The same question therefore gets both answers here.
    EXPECT_TRUE(list.isGroupOpen(1, "Dynamics", true));
    EXPECT_FALSE(list.isGroupOpen(1, "Dynamics", false));
}

TEST(PickerList, TogglingAHeaderOrGroupFlipsWhatTheRowShowed)
{
    struct Case
    {
        PickerListRow row;
        bool sectionOpenAfter;
        bool groupOpenAfter; // asked with the default the other way round
    };
    const Case cases[] = {
        {pickerTestRow(PickerListRow::header, "Mixer", 1, "", true), false, false},
        {pickerTestRow(PickerListRow::header, "Mixer", 1, "", false), true, false},
        {pickerTestRow(PickerListRow::group, "Dynamics", 1, "Dynamics", false), true, true},
        {pickerTestRow(PickerListRow::group, "Dynamics", 1, "Dynamics", true), true, false},
    };
    for (const auto& c : cases)
    {
        PickerList<PickerListRow, 3> list;
        // The new state is the opposite of the row's expanded flag, not of the stored state. In
        // the second case section 1 is already open but the row says closed, so the toggle leaves
        // it open.
        list.toggle(c.row);
        EXPECT_EQ(list.isSectionOpen(1), c.sectionOpenAfter) << c.row.text << " " << c.row.expanded;
        // Asking with the state from before the toggle proves that the answer was recorded: a
        // group shown closed is asked with default false and must still come back open. Header
        // rows ask with false and get false, as they record nothing for the group.
        const bool groupDefault = c.row.kind == PickerListRow::group ? c.row.expanded : false;
        EXPECT_EQ(list.isGroupOpen(1, "Dynamics", groupDefault), c.groupOpenAfter) << c.row.text;
        // Other sections and the same group name in another section keep their state.
        EXPECT_TRUE(list.isSectionOpen(0));
        EXPECT_TRUE(list.isGroupOpen(2, "Dynamics", true));
    }
}

TEST(PickerList, ResetOpensEverySectionAndForgetsGroups)
{
    PickerList<PickerListRow, 4> list;
    list.toggle(pickerTestRow(PickerListRow::header, "Pads", 0, "", true));
    list.toggle(pickerTestRow(PickerListRow::group, "Pad 1", 0, "Pad 1", false));
    // Both states must have left their starting values here, or a reset that did nothing would
    // pass the checks below.
    ASSERT_FALSE(list.isSectionOpen(0));
    ASSERT_TRUE(list.isGroupOpen(0, "Pad 1", false));
    list.reset();
    EXPECT_TRUE(list.isSectionOpen(0));
    EXPECT_FALSE(list.isGroupOpen(0, "Pad 1", false));
}

TEST(PickerList, LayoutStacksRowsAndFindsThemByKindTextAndPoint)
{
    PickerList<PickerListRow, 1> list;
    list.rows = {pickerTestRow(PickerListRow::header, "Effects", 0, "", true),
                 pickerTestRow(PickerListRow::group, "Delay", 0, "Delay", true),
                 pickerTestRow(PickerListRow::entry, "Echo", 0, "Delay", false)};
    juce::Viewport viewport;
    juce::Component rows;
    // Passing false keeps ownership with the test, as rows lives on the stack and must not be
    // deleted by the viewport.
    viewport.setViewedComponent(&rows, false);
    viewport.setScrollBarsShown(true, false);
    viewport.setBounds(0, 0, 300, 200);
    // Read from the viewport instead of assuming 300, because a vertical scroll bar may take part
    // of the width.
    const int inner = viewport.getMaximumVisibleWidth();
    // The fallback of 999 must not show up in any bounds, since this view has a width of its own.
    // Heights of 36, 44 and 44 put the row tops at 0, 36 and 80 and end the stack at 124.
    list.layout(viewport, rows, 999, [](const PickerListRow& row) { return row.kind == PickerListRow::header ? 36 : 44; });

    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].bounds, juce::Rectangle<int>(0, 0, inner, 36));
    EXPECT_EQ(list.rows[1].bounds, juce::Rectangle<int>(0, 36, inner, 44));
    EXPECT_EQ(list.rows[2].bounds, juce::Rectangle<int>(0, 80, inner, 44));
    // The list is at least as tall as the view.
    EXPECT_EQ(rows.getWidth(), inner);
    EXPECT_EQ(rows.getHeight(), 200);

    EXPECT_EQ(list.indexOf(PickerListRow::entry, "Echo"), 2);
    // Kind and text must both match: "Echo" exists, but as an entry.
    EXPECT_EQ(list.indexOf(PickerListRow::group, "Echo"), -1);
    EXPECT_EQ(list.indexAt({10, 40}), 1);
    // The last row covers y 80 to 123, so 124 is the first miss, although it still lies inside the
    // 200 px tall component.
    EXPECT_EQ(list.indexAt({10, 124}), -1);
    // Declared after the viewport, rows is destroyed before it, so the link is cut while both
    // still exist.
    viewport.setViewedComponent(nullptr, false);
}

TEST(PickerList, LayoutFallsBackToThePickersWidthWhileTheViewHasNone)
{
    PickerList<PickerListRow, 1> list;
    list.rows = {pickerTestRow(PickerListRow::note, "No matches", 0, "", true)};
    juce::Viewport viewport;
    juce::Component rows;
    viewport.setViewedComponent(&rows, false);
    // The viewport was never given bounds, so its width is 0 and the fallback applies.
    list.layout(viewport, rows, 420, [](const PickerListRow&) { return 44; });
    EXPECT_EQ(list.rows[0].bounds.getWidth(), 420);
    // A fallback of 3 comes out as 10, the least width a row gets here.
    list.layout(viewport, rows, 3, [](const PickerListRow&) { return 44; });
    EXPECT_EQ(list.rows[0].bounds.getWidth(), 10);
    viewport.setViewedComponent(nullptr, false);
}

TEST(PickerList, ATapIsAReleaseWithinTheToleranceOfThePress)
{
    struct Case
    {
        juce::Point<int> release;
        bool tap;
    };
    const Case cases[] = {
        // The distance counts in whole pixels: 5, 5 is 7.07 away, 4, 5 is 6.4.
        {{100, 100}, true}, {{106, 100}, true}, {{107, 100}, false}, {{104, 104}, true}, {{104, 105}, true},
        {{105, 105}, false}, {{100, 93}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::ui::isPickerTap(c.release, {100, 100}, 6), c.tap) << c.release.toString();
}

TEST(PickerList, EscapeLeavesHelpModeFirstThenDismisses)
{
    PickerTestHost host;
    juce::Component picker;
    host.addChildComponent(picker);
    int dismissed = 0;
    const std::function<void()> dismiss = [&] { ++dismissed; };

    host.helpMode.setHelpMode(true);
    // True means the key was taken. Leaving help mode uses up this press, so the picker stays open
    // until the next one.
    EXPECT_TRUE(ovra::ui::help::handlePickerEscape(picker, juce::KeyPress(juce::KeyPress::escapeKey), dismiss));
    EXPECT_FALSE(host.helpMode.isHelpMode());
    EXPECT_EQ(dismissed, 0);

    EXPECT_TRUE(ovra::ui::help::handlePickerEscape(picker, juce::KeyPress(juce::KeyPress::escapeKey), dismiss));
    EXPECT_EQ(dismissed, 1);

    // A modified Escape is taken but neither leaves help mode nor dismisses.
    host.helpMode.setHelpMode(true);
    EXPECT_TRUE(ovra::ui::help::handlePickerEscape(
        picker, juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), dismiss));
    EXPECT_TRUE(host.helpMode.isHelpMode());
    EXPECT_EQ(dismissed, 1);

    // Other keys are reported as not taken, even with help mode still on, so they can travel on to
    // other handlers.
    EXPECT_FALSE(ovra::ui::help::handlePickerEscape(picker, juce::KeyPress('a'), dismiss));

    // Without a help host around it, Escape dismisses at once.
    juce::Component alone;
    // False says there was no help mode to leave, which is why the next call goes straight to
    // dismissing.
    EXPECT_FALSE(ovra::ui::help::leavePickerHelpMode(alone));
    EXPECT_TRUE(ovra::ui::help::handlePickerEscape(alone, juce::KeyPress(juce::KeyPress::escapeKey), dismiss));
    EXPECT_EQ(dismissed, 2);
}

TEST(PickerList, SearchSitsBelowTheTitleBandAndTheListBelowIt)
{
    juce::TextEditor search;
    // The card's left edge 130 plus 12 gives 142, and 540 less 12 on both sides gives 516. The
    // band takes 44 px, so the search box runs from 94 to 128; after an 8 px gap the list runs
    // from 136 to 546, 4 px above the card's bottom.
    const auto below = ovra::ui::layoutPickerSearch({130, 50, 540, 500}, search);
    EXPECT_EQ(search.getBounds(), juce::Rectangle<int>(142, 94, 516, 34));
    EXPECT_EQ(below, juce::Rectangle<int>(142, 136, 516, 410));
    // A card too short for all of it gives the band first, then the search box.
    const auto tiny = ovra::ui::layoutPickerSearch({0, 0, 100, 60}, search);
    EXPECT_EQ(search.getBounds(), juce::Rectangle<int>(12, 44, 76, 4));
    // The list starts right at the search box's end, 44 + 4 = 48, without the gap, and its height
    // stops at 0.
    EXPECT_EQ(tiny, juce::Rectangle<int>(12, 48, 76, 0));
}
