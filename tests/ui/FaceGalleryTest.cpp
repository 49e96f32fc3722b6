#include "support/FaceGallery.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
using test::ComponentSnapshot;
using test::UiDriver;

TEST(FaceGallery, TheControlsWorkTogetherOnOneBoard)
{
    test::LoadedFaceAssets assets;
    test::FaceGallery gallery;
    UiDriver driver(gallery);
    ComponentSnapshot::renderAndWrite(gallery, "face-gallery");
    ComponentSnapshot::renderAndWrite(gallery, "face-gallery-2x", 2.0f);

    // The grey button counts its presses on the LCD.
    driver.click(driver.centreOf(*gallery.buttons[0]));
    EXPECT_EQ(gallery.lcd.rowText(3).trim(), "PRESSES 1");
    // The bank selector steps A to D.
    for (int bank : {1, 2, 3, 0})
    {
        driver.click(driver.centreOf(gallery.bank.bankButton()));
        test::deliverQueuedMessages();
        EXPECT_TRUE(gallery.bank.lamp(bank).isLit()) << bank;
    }
    // The LCD follows hue, invert and glare.
    const auto lcdPoint = juce::Point<int>(60, 120);
    const auto before =
        ComponentSnapshot::colourAt(ComponentSnapshot::render(gallery), gallery, "lcd-display", lcdPoint);
    driver.click(driver.centreOf(*gallery.buttons[3]));
    const auto blue =
        ComponentSnapshot::colourAt(ComponentSnapshot::renderAndWrite(gallery, "face-gallery-blue-lcd"),
                                    gallery, "lcd-display", lcdPoint);
    EXPECT_GT(blue.getBlue(), before.getBlue() + 40);
    // Inverted: the glass stays (its picture is stored inverted), the characters turn light.
    const auto lcdArea = gallery.lcd.getBounds();
    const int darkBefore = ComponentSnapshot::countDiffering(ComponentSnapshot::render(gallery), lcdArea,
                                                             juce::Colours::black, 60);
    driver.click(driver.centreOf(*gallery.buttons[4]));
    const auto inverted = ComponentSnapshot::renderAndWrite(gallery, "face-gallery-inverted-lcd");
    EXPECT_TRUE(
        test::closeColour(ComponentSnapshot::colourAt(inverted, gallery, "lcd-display", lcdPoint), blue, 3));
    EXPECT_GT(ComponentSnapshot::countDiffering(inverted, lcdArea, juce::Colours::black, 60), darkBefore)
        << "fewer near-black character pixels";
    // Glare off changes the glass where the reflection lay.
    driver.click(driver.centreOf(*gallery.buttons[5]));
    ComponentSnapshot::renderAndWrite(gallery, "face-gallery-no-glare");
    // The copy/swap dialog opens over the board and answers.
    driver.click(driver.centreOf(*gallery.buttons[7]));
    EXPECT_TRUE(gallery.copySwap.isVisible());
    ComponentSnapshot::renderAndWrite(gallery, "face-gallery-copy-swap");
    driver.click(driver.centreOf(gallery.copySwap.copyButton()));
    EXPECT_EQ(gallery.lcd.rowText(3).trim(), "COPIED");
}
} // namespace
} // namespace ovra
