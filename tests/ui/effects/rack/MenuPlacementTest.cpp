// Where a menu opens so that it stays inside its window: a target near the right edge moves
// left by what the menu would cross, never past the left edge; the look sizes the menu.
#include "ui/effects/rack/MenuPlacement.h"

#include "ui/effects/rack/RackMenuLookAndFeel.h"

#include <gtest/gtest.h>

TEST(MenuPlacement, ATargetNearTheRightEdgeMovesLeftByWhatTheMenuWouldCross)
{
    const juce::Rectangle<int> window{100, 50, 894, 671}; // right edge 994
    const struct
    {
        int targetX;
        int menuWidth;
        int expectedX;
    } cases[] = {
        {200, 300, 200},  // fits as it is
        {838, 140, 838},  // just fits: 838 + 140 + 8 = 986
        {856, 140, 846},  // crosses by 10
        {856, 400, 586},  // a wide menu
        {300, 2000, 100}, // wider than the window: starts at its left edge
    };
    for (const auto& c : cases)
    {
        const juce::Rectangle<int> target{c.targetX, 130, 140, 26};
        const auto placed = ovra::ui::menuTargetInside(target, c.menuWidth, window);
        EXPECT_EQ(placed.getX(), c.expectedX) << c.targetX << " / " << c.menuWidth;
        EXPECT_EQ(placed.withX(target.getX()), target) << "only the left edge moves";
    }
    EXPECT_EQ(ovra::ui::menuTargetInside({900, 10, 40, 20}, 500, {}), juce::Rectangle<int>(900, 10, 40, 20));
}

TEST(MenuPlacement, TheMenuIsAsWideAsItsWidestEntryAsTheLookSizesIt)
{
    ovra::ui::RackMenuLookAndFeel look;
    const juce::PopupMenu::Options options;
    juce::PopupMenu shortMenu;
    shortMenu.addItem(1, "Save");
    juce::PopupMenu longMenu;
    longMenu.addItem(1, "Save");
    longMenu.addItem(2, "Delete \"A chain preset with a very long name indeed\"");
    const int shortWidth = ovra::ui::popupMenuWidth(shortMenu, look, options);
    const int longWidth = ovra::ui::popupMenuWidth(longMenu, look, options);
    int w = 0;
    int h = 0;
    look.getIdealPopupMenuItemSizeWithOptions("Delete \"A chain preset with a very long name indeed\"", false, 0, w, h,
                                              options);
    EXPECT_EQ(longWidth, w + 2 * look.getPopupMenuBorderSizeWithOptions(options));
    EXPECT_GT(longWidth, shortWidth + 200);
}
