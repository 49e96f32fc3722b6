/*
 * Presses, drags and hovers over the close button with a simulated pointer, and reads single
 * pixels of its snapshots to check its shape and colours. The pointer and hover tests put the
 * button on a grey stage, where the disc's translucency can be measured against a known colour.
 * The size test renders the bare button instead, so that alpha alone tells drawn from undrawn.
 */
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/kit/CloseAffordanceComponent.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::CloseAffordanceComponent;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// The close button on a stage of its own colour, so that the disc's translucency shows.
struct CloseStage : juce::Component
{
    CloseStage()
    {
        // The 44-pixel button has 20 pixels of grey on each side: 20 + 44 + 20 = 84.
        button.setBounds(20, 20, 44, 44);
        addAndMakeVisible(button);
        setSize(84, 84);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff808080)); }
    CloseAffordanceComponent button;
};

// Black at alpha a over mid grey.
juce::Colour discOverGrey(int alpha)
{
    // Alpha 0x8C (140) turns the grey 128 into about 58, and 0xB3 (179) into about 38, so the disc
    // darkens on hover. The casts choose the constructor with an 8-bit alpha over the one that
    // takes a float.
    return juce::Colour(0xff808080)
        .overlaidWith(juce::Colour(static_cast<juce::uint8>(0), 0, 0, static_cast<juce::uint8>(alpha)));
}

TEST(CloseAffordance, ActsOnThePressWhateverTheButtonAndDraggingOffDoesNotCancel)
{
    CloseStage stage;
    int clicks = 0;
    UiDriver driver(stage);
    driver.click(driver.centreOf(stage.button));
    EXPECT_EQ(clicks, 0) << "without onClick a press does nothing";
    stage.button.onClick = [&clicks] { ++clicks; };
    driver.press(driver.centreOf(stage.button));
    EXPECT_EQ(clicks, 1) << "on the press";
    // The button ends at 64, so the release lands outside it; the count neither rises nor falls
    // back.
    driver.dragTo({80, 80});
    driver.release({80, 80});
    EXPECT_EQ(clicks, 1);
    driver.rightClick(driver.centreOf(stage.button));
    EXPECT_EQ(clicks, 2);
}

TEST(CloseAffordance, DrawsADiscOf34AndACrossFrom12To32AndBrightensWhileHovered)
{
    CloseStage stage;
    UiDriver driver(stage);
    // The pointer rests on the stage's corner, off the button, for the unhovered picture.
    driver.move({2, 2});
    auto image = ComponentSnapshot::renderAndWrite(stage, "turntable-close");
    // Takes the button's coordinates and adds its offset of 20. The image is captured by
    // reference, so after the second snapshot the same calls read the hovered picture.
    const auto at = [&](int x, int y) { return ComponentSnapshot::colourAt(image, {20 + x, 20 + y}); };
    EXPECT_TRUE(ovra::test::closeColour(at(22, 7), discOverGrey(0x8C), 3)) << "inside the disc near its top";
    EXPECT_TRUE(ovra::test::closeColour(at(22, 3), juce::Colour(0xff808080), 1))
        << "above the disc's 5-pixel margin";
    EXPECT_TRUE(ovra::test::closeColour(at(22, 41), juce::Colour(0xff808080), 1)) << "below it (5 + 34 = 39)";
    EXPECT_GT(at(16, 16).getBrightness(), 0.75f) << "on the cross";
    EXPECT_GT(at(30, 30).getBrightness(), 0.75f);
    // This point is near the disc's rim, where the grey stage may show through; its brightness of
    // 0.5 still passes.
    EXPECT_LT(at(34, 34).getBrightness(), 0.55f) << "the cross ends at 32";
    // Kept as a value, because image is replaced before the comparison.
    const auto restingCross = at(22, 22);

    driver.move(driver.centreOf(stage.button));
    EXPECT_TRUE(stage.button.isHovered());
    image = ComponentSnapshot::renderAndWrite(stage, "turntable-close-hovered");
    EXPECT_TRUE(ovra::test::closeColour(at(22, 7), discOverGrey(0xB3), 3));
    EXPECT_GT(at(22, 22).getBrightness(), restingCross.getBrightness());
    driver.move({2, 2});
    EXPECT_FALSE(stage.button.isHovered());
}

// With 5 pixels of margin on each side, a 20-pixel box would leave a disc of 10; the disc stays at
// 14, as in a box of 24.
TEST(CloseAffordance, ABoxUnder24KeepsAFourteenPixelDisc)
{
    CloseAffordanceComponent button;
    button.setSize(20, 20);
    const auto image = ComponentSnapshot::render(button);
    EXPECT_GT(image.getPixelAt(12, 12).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(6, 12).getAlpha(), 0) << "the disc runs from 5 to 19";
    EXPECT_EQ(image.getPixelAt(2, 12).getAlpha(), 0);
}
} // namespace
