/*
 * Checks where a help bubble goes beside its anchor, how its text is split and how large it
 * becomes. The placement numbers follow from a 6 pixel margin at the area's edges and a 9 pixel
 * gap to the anchor.
 */
#include "ui/help/HelpBubbleGeometry.h"

#include <gtest/gtest.h>

namespace
{
using namespace ovra::ui::help;

TEST(HelpBubbleGeometry, PlacesBesideTheAnchorInsideTheMargins)
{
    const juce::Rectangle<int> area(0, 0, 400, 300);
    // Just fits above: 115 - 9 - 100 = 6, exactly the margin.
    auto g = placeBubble(area, {100, 115, 40, 20}, 200, 100, BubbleSide::above);
    EXPECT_EQ(g.side, BubbleSide::above);
    EXPECT_EQ(g.bounds.getY(), 6);
    EXPECT_TRUE(g.arrowShown);
    EXPECT_EQ(g.arrowTip, juce::Point<int>(120, 115));

    // One pixel higher leaves 5, under the margin, so the bubble flips below.
    g = placeBubble(area, {100, 114, 40, 20}, 200, 100, BubbleSide::above);
    EXPECT_EQ(g.side, BubbleSide::below);
    EXPECT_EQ(g.bounds.getY(), 114 + 20 + 9);

    // Centring on x = 10 would start at -90, so the bubble moves to 6; the arrow stays 14 inside
    // its edge, at 20.
    g = placeBubble(area, {0, 200, 20, 20}, 200, 40, BubbleSide::above);
    EXPECT_EQ(g.bounds.getX(), 6);
    EXPECT_EQ(g.arrowTip.x, 20);

    // Neither above nor below: right, then left.
    g = placeBubble(area, {10, 10, 20, 280}, 100, 100, BubbleSide::above);
    EXPECT_EQ(g.side, BubbleSide::right);
    g = placeBubble(area, {300, 10, 90, 280}, 100, 100, BubbleSide::above);
    EXPECT_EQ(g.side, BubbleSide::left);

    // Too tall for the area: the top of the usable box, no arrow.
    g = placeBubble(area, {100, 100, 20, 20}, 200, 290, BubbleSide::above);
    // The usable height is 300 - 2 * 6 = 288, less than 290.
    EXPECT_FALSE(g.arrowShown);
    EXPECT_EQ(g.bounds.getY(), 6);

    // A narrow bubble points from its own centre.
    g = placeBubble(area, {100, 150, 60, 20}, 20, 30, BubbleSide::above);
    EXPECT_EQ(g.arrowTip.x, g.bounds.getCentreX());

    // The anchor is cut to the area first.
    g = placeBubble(area, {-50, 200, 100, 20}, 100, 40, BubbleSide::above);
    // Cut to 0..50, the anchor has its centre at 25; uncut it would be 0.
    EXPECT_EQ(g.arrowTip.x, 25);
}

TEST(HelpBubbleGeometry, IntroPrefersTheLeftSide)
{
    const auto g = placeBubble({0, 0, 800, 600}, {700, 10, 36, 36}, 340, 150, BubbleSide::left);
    EXPECT_EQ(g.side, BubbleSide::left);
    EXPECT_EQ(g.bounds.getRight(), 700 - 9);
}

TEST(HelpBubbleGeometry, SplitsAfterTheFirstSentenceOrColon)
{
    // A full stop after a single letter or digit does not split, nor does one ending the text.
    const struct
    {
        const char* text;
        const char* split;
    } cases[] = {
        {"Swing screen: shifts notes.", "Swing screen:\nshifts notes."},
        {"Use it e.g. on drums. Then more.", "Use it e.g. on drums.\nThen more."},
        {"Step 1. Then go. Then C.", "Step 1. Then go.\nThen C."},
        {"Plan A. Done.", "Plan A. Done."},
        {"ab", "ab"},
        {"One sentence only.", "One sentence only."},
        {"A (i.e. this) works. Yes.", "A (i.e. this) works.\nYes."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitFirstSentence(c.text), juce::String(c.split)) << c.text;
}

TEST(HelpBubbleGeometry, BubbleWidthFollowsTheOverlay)
{
    // The width is the overlay's less 12, capped at 340: 300 gives 288, and 352 just reaches the
    // cap.
    EXPECT_EQ(helpBubbleSize("Short text.", 300).x, 288);
    EXPECT_EQ(helpBubbleSize("Short text.", 352).x, 340);
    EXPECT_EQ(helpBubbleSize("Short text.", 1200).x, 340);
    const auto oneLine = helpBubbleSize("Short.", 1200).y;
    const auto twoSentences = helpBubbleSize("Short. And a second sentence.", 1200).y;
    EXPECT_GT(twoSentences, oneLine);
}
} // namespace
