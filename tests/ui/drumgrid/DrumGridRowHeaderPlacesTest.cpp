#include "ui/drumgrid/DrumGridRowHeaderPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace ovra::ui::drumgrid
{
namespace
{
const juce::Rectangle<int> placesHeaders{10, 60, 200, 400};
constexpr int placesSliderColumn = 14;

TEST(DrumGridRowHeaderPlaces, ButtonsLieAtTheHeadersRightInOrderAndTheTileBeforeThem)
{
    for (const int height : {7, 12, 20, 29, 30, 45, 80})
    {
        const juce::Rectangle<int> row{placesHeaders.getX(), 100, 500, height};
        const auto p = rowHeaderPlaces(row, placesHeaders, placesSliderColumn);
        SCOPED_TRACE(height);
        ASSERT_FALSE(p.clear.isEmpty());
        EXPECT_EQ(p.clear.getRight(), placesHeaders.getRight() - 4);
        EXPECT_EQ(p.solo.getRight() + 6, p.clear.getX());
        EXPECT_EQ(p.mute.getRight() + 4, p.solo.getX());
        for (const auto& button : {p.mute, p.solo})
        {
            EXPECT_EQ(button.getY(), p.clear.getY());
            EXPECT_EQ(button.getWidth(), p.clear.getWidth());
            EXPECT_EQ(button.getWidth(), button.getHeight());
        }
        EXPECT_TRUE(row.contains(p.clear));
        EXPECT_EQ(p.tile.getX(), placesHeaders.getX() + placesSliderColumn + 4);
        EXPECT_GE(p.tile.getHeight(), 8);
        EXPECT_LE(p.tile.getHeight(), std::max(8, height - 5));
        // Centred on the row (within the pixel the halving drops).
        EXPECT_LE(std::abs(p.tile.getCentreY() - row.getCentreY()), 1);
        if (height >= 30)
        {
            EXPECT_LE(p.tile.getRight(), p.mute.getX() - 6);
        }
    }
}

TEST(DrumGridRowHeaderPlaces, ATallRowsButtonsStopGrowingAndLeaveRoomForThePadsName)
{
    const auto tall = rowHeaderPlaces({placesHeaders.getX(), 100, 500, 80}, placesHeaders, placesSliderColumn);
    EXPECT_EQ(tall.clear.getWidth(), 24);
    EXPECT_EQ(tall.tile.getHeight(), 75);
    EXPECT_EQ(tall.tile.getRight(), tall.mute.getX() - 6);
    // The lamps lie below the buttons: the block of button and lamp is centred, not the button.
    EXPECT_LT(tall.clear.getCentreY(), 100 + 40);
}

TEST(DrumGridRowHeaderPlaces, LowRowsHaveATileOfEightPixelsAndNoButtonsAndNoRowHasNothing)
{
    const auto low = rowHeaderPlaces({placesHeaders.getX(), 100, 500, 6}, placesHeaders, placesSliderColumn);
    EXPECT_TRUE(low.clear.isEmpty());
    EXPECT_TRUE(low.solo.isEmpty());
    EXPECT_TRUE(low.mute.isEmpty());
    EXPECT_EQ(low.tile, juce::Rectangle<int>(placesHeaders.getX() + placesSliderColumn + 4, 99, 8, 8));
    const auto none = rowHeaderPlaces({placesHeaders.getX(), 100, 500, 0}, placesHeaders, placesSliderColumn);
    EXPECT_TRUE(none.tile.isEmpty());
    EXPECT_TRUE(none.clear.isEmpty());
}

TEST(DrumGridRowHeaderPlaces, ANotesDeleteButtonSitsInItsTopRightCornerWhileItFitsInTheGrid)
{
    const juce::Rectangle<int> grid{100, 50, 600, 300};
    struct Case
    {
        juce::Rectangle<float> note;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        // A tall note: the full 12 px button one pixel in from its top and right.
        {{200.0f, 100.0f, 40.0f, 30.0f}, {227, 101, 12, 12}},
        // A low note: the button as high as the note less two pixels, centred in it.
        {{200.0f, 100.0f, 40.0f, 10.0f}, {231, 101, 8, 8}},
        // A narrow note: six tenths of its width.
        {{200.0f, 100.0f, 10.0f, 30.0f}, {203, 101, 6, 6}},
        // Too small to carry one.
        {{200.0f, 100.0f, 8.0f, 30.0f}, {}},
        {{200.0f, 100.0f, 40.0f, 6.0f}, {}},
        // A note whose corner lies outside the grid.
        {{680.0f, 100.0f, 40.0f, 30.0f}, {}},
        {{200.0f, 45.0f, 40.0f, 30.0f}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noteDeleteButton(c.note, grid), c.expected) << c.note.toString();
}
} // namespace
} // namespace ovra::ui::drumgrid
