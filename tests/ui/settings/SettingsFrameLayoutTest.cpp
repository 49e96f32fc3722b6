// The settings screen's frame and row-page arithmetic at the sizes the screen meets.
#include "ui/settings/SettingsFrameLayout.h"

#include <gtest/gtest.h>

namespace
{
using namespace ovra::ui::settingsframe;

// Checks the settings screen's layout functions with plain numbers, without building a view. One
// group of tests feeds frame sizes, from normal to too small, and compares rectangles; the others
// check page heights and column widths. Sizes must shrink to zero, never below.
TEST(SettingsFrameLayout, TheInsetMovesTheCloseCornerAndTheHelpButton)
{
    const auto plain = frameGeometry(894, 671, 0, 11);
    EXPECT_EQ(plain.closeArea, juce::Rectangle<int>(854, 8, 28, 28));
    EXPECT_EQ(plain.helpButton, juce::Rectangle<int>(814, 8, 28, 28));
    const auto inset = frameGeometry(894, 671, 40, 11);
    EXPECT_EQ(inset.closeArea, juce::Rectangle<int>(894 - 80, 8, 28, 28));
    EXPECT_EQ(inset.helpButton, juce::Rectangle<int>(894 - 120, 8, 28, 28));
    // The badge is the 80 px text plus 20, ends 12 px left of the help button (662 + 100 = 762,
    // button at 774) and shares its vertical centre.
    EXPECT_EQ(badgeArea(inset.helpButton, 80), juce::Rectangle<int>(894 - 120 - 80 - 32, 12, 100, 20));
}

TEST(SettingsFrameLayout, ANarrowViewGivesTheSidebarEverything)
{
    const auto g = frameGeometry(120, 671, 0, 11);
    EXPECT_EQ(g.sidebar, 120);
    ASSERT_EQ(g.tabs.size(), 11u);
    // The tab keeps 8 px on both sides: 120 - 16 = 104.
    EXPECT_EQ(g.tabs.front(), juce::Rectangle<int>(8, 52, 104, 38));
    EXPECT_EQ(g.viewport.getWidth(), 0);
}

TEST(SettingsFrameLayout, AShortViewLeavesTabsWithoutRoom)
{
    const auto tiny = frameGeometry(894, 30, 0, 11);
    EXPECT_EQ(tiny.header, 30);
    EXPECT_EQ(tiny.viewport.getHeight(), 0);
    for (const auto& tab : tiny.tabs)
        EXPECT_EQ(tab.getHeight(), 0);

    // 200 px: a column of 140 holds three whole tabs and part of a fourth.
    const auto shortView = frameGeometry(894, 200, 0, 11);
    EXPECT_EQ(shortView.tabs[2].getHeight(), 38);
    EXPECT_EQ(shortView.tabs[3].getHeight(), 140 - 3 * 38);
    EXPECT_EQ(shortView.tabs[4].getHeight(), 0);
    // Tabs without room still stack at the end of the column.
    EXPECT_EQ(shortView.tabs[4].getY(), shortView.tabs[3].getBottom());
}

TEST(SettingsFrameLayout, ARowPageCountsOnlyItsShownLines)
{
    const std::vector<LayoutEntry> entries = {
        {sectionHeaderKind, 0, false, 0}, {settingRowKind, 0, false, 0}, {advancedButtonKind, 0, false, 0},
        {subHeaderKind, 1, false, 1},     {settingRowKind, 1, true, 1},  {sectionHeaderKind, 2, false, 0},
        {settingRowKind, 2, false, 0},
    };
    const bool collapsed[2] = {false, false};
    // The closed group's sub-header and row count for nothing, giving 180. Opening it adds 35 +
    // 32, giving 247. The first section header takes 28, a later one 44.
    EXPECT_EQ(rowPageHeight(entries, collapsed), 28 + 32 + 32 + 44 + 32 + 12);
    const bool open[2] = {true, false};
    EXPECT_EQ(rowPageHeight(entries, open), 28 + 32 + 32 + 35 + 32 + 44 + 32 + 12);
    EXPECT_EQ(plainPageHeight(5, false), 212);
    EXPECT_EQ(plainPageHeight(2, true), 132);
}

TEST(SettingsFrameLayout, TheLabelColumnIsTheWidestLabelWithinMoreThanHalf)
{
    EXPECT_EQ(labelColumnWidth(120.4f, 700), 128);
    // A label too wide for the page stops at 55 percent of it: 700 * 0.55 = 385.
    EXPECT_EQ(labelColumnWidth(600.0f, 700), 385);
    EXPECT_EQ(controlColumnWidth(700, 128), 260);
    // The narrow page leaves 300 - 128 - 6 = 166, below the 260 reached on the wide one.
    EXPECT_EQ(controlColumnWidth(300, 128), 166);
}
} // namespace
