// The drag hand is drawn here, never the framework's GIF: a light hand with a dark outline on
// a clear ground, its hot spot on the palm, at the size of a cursor and at twice that.
#include "ui/kit/DragHandCursor.h"

#include <gtest/gtest.h>

namespace
{
TEST(DragHandCursor, IsALightHandOutlinedOnAClearGroundWithItsHotSpotOnThePalm)
{
    for (const int size : {32, 64})
    {
        SCOPED_TRACE(size);
        const auto picture = ovra::ui::dragHandPicture(size);
        ASSERT_EQ(picture.getWidth(), size);
        ASSERT_EQ(picture.getHeight(), size);
        int light = 0;
        int dark = 0;
        int clear = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto pixel = picture.getPixelAt(x, y);
                if (pixel.getAlpha() < 16)
                    ++clear;
                else if (pixel.getAlpha() > 200 && pixel.getBrightness() > 0.9f)
                    ++light;
                else if (pixel.getAlpha() > 200 && pixel.getBrightness() < 0.2f)
                    ++dark;
            }
        const int area = size * size;
        EXPECT_GT(light, area / 5) << "the hand is filled";
        EXPECT_GT(dark, area / 20) << "the hand is outlined";
        EXPECT_GT(clear, area / 3) << "around the hand the screen shows through";
        for (const auto corner : {juce::Point<int>(0, 0), {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_LT(picture.getPixelAt(corner.x, corner.y).getAlpha(), 16);
        const auto hotSpot = picture.getPixelAt(size / 2, size / 2);
        EXPECT_GT(hotSpot.getAlpha(), 200);
        EXPECT_GT(hotSpot.getBrightness(), 0.9f) << "the hot spot is on the palm";
        // The fingers stand above the palm: the upper quarter holds some of the hand, and the
        // hand is wider than any one finger there.
        int upperHand = 0;
        for (int y = size / 8; y < size / 4; ++y)
            for (int x = 0; x < size; ++x)
                upperHand += picture.getPixelAt(x, y).getAlpha() > 200 ? 1 : 0;
        EXPECT_GT(upperHand, size * size / 40);
    }
}
} // namespace
