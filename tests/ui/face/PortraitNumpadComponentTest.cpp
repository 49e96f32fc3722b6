/*
 * Checks the portrait numpad on a 214 by 380 panel, by layout, by pixels and by mouse. The first
 * test lends it plain components as keys and reads back their bounds. The others put it on a
 * stage, which is rendered for colour checks or clicked through a driver. Columns are 60 pixels
 * apart and rows 78.
 */
#include "ui/face/PortraitNumpadComponent.h"
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;
} // namespace

TEST(PortraitNumpadComponent, LentKeysSitInATelephoneGrid)
{
    ovra::ui::PortraitNumpadComponent numpad;
    std::array<std::unique_ptr<juce::Component>, 10> keys;
    std::array<juce::Component*, 9> digits{};
    for (int i = 0; i < 10; ++i)
    {
        keys[static_cast<std::size_t>(i)] = std::make_unique<juce::Component>();
        numpad.addAndMakeVisible(*keys[static_cast<std::size_t>(i)]);
        // Digit n goes into slot n - 1, and key 0 is lent separately.
        if (i > 0)
            digits[static_cast<std::size_t>(i - 1)] = keys[static_cast<std::size_t>(i)].get();
    }
    digits[4] = nullptr; // an absent key is skipped
    numpad.setLentKeys(keys[0].get(), digits);
    numpad.setSize(214, 380);
    // Column and row steps give the rest: 28 + 60 = 88, 28 + 120 = 148, and digit 9 in the third
    // row at 82 + 2 * 78 = 238. Key 0 takes the middle of a fourth row, 82 + 3 * 78 = 316.
    EXPECT_EQ(digits[0]->getBounds(), juce::Rectangle<int>(28, 82, 48, 48));
    EXPECT_EQ(digits[1]->getX(), 88);
    EXPECT_EQ(digits[2]->getX(), 148);
    EXPECT_EQ(digits[8]->getY(), 238);
    EXPECT_EQ(keys[0]->getBounds(), juce::Rectangle<int>(88, 316, 48, 48));
    // Slot 4 was digit 5, so that key never receives bounds and keeps its empty ones.
    EXPECT_TRUE(keys[5]->getBounds().isEmpty());
    numpad.removeAllChildren();
}

TEST(PortraitNumpadComponent, PaintsItsFrameCrossAndLabelsWithoutKeys)
{
    ovra::test::FaceStage stage(214, 380);
    ovra::ui::PortraitNumpadComponent numpad;
    numpad.setBounds(0, 0, 214, 380);
    stage.addAndMakeVisible(numpad);
    const auto image = ComponentSnapshot::renderAndWrite(stage, "portrait-numpad");
    ComponentSnapshot::renderAndWrite(stage, "portrait-numpad-2x", 2.0f);
    EXPECT_TRUE(
        ovra::test::closeColour(ComponentSnapshot::colourAt(image, {12, 200}), juce::Colour(0xFF3A3A3A)))
        << "without the face texture the panel is plain";
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, {214 - 28, 32}),
                                        juce::Colour(0xFFE1E1E1), 6))
        << "the close cross";
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, {0, 0}), juce::Colour(0xFF202020)))
        << "the rounded corner shows the face behind";
    // The twelve labels: something light is drawn in each label box.
    const int cw = (214 - 34) / 3;
    for (int i = 0; i < 12; ++i)
    {
        // With cw = 60, label 4 has its box at x 82, y 138. Each box is 22 high and ends where its
        // row's key would begin, as 60 + 22 = 82.
        const juce::Rectangle<int> box(cw * (i % 3) + 22, 60 + 78 * (i / 3), cw, 22);
        EXPECT_GT(ComponentSnapshot::countDiffering(image, box, juce::Colour(0xFF3A3A3A), 40), 5)
            << "label " << i;
    }
}

TEST(PortraitNumpadComponent, OnlyAReleaseOnTheCrossCloses)
{
    ovra::test::FaceStage stage(214, 380);
    ovra::ui::PortraitNumpadComponent numpad;
    numpad.setBounds(0, 0, 214, 380);
    stage.addAndMakeVisible(numpad);
    int closes = 0;
    numpad.onClose = [&closes] { ++closes; };
    UiDriver driver(stage);
    // The cross area covers x 164 to 207 and y 8 to 51. These two clicks land one pixel past its
    // right edge and one below its bottom edge.
    driver.click({214 - 6, 20});
    driver.click({214 - 30, 52});
    EXPECT_EQ(closes, 0);
    // The last pixel inside, at 207, 51.
    driver.click({214 - 7, 51});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(numpad.helpTargetAt({214 - 28, 30}).id, "view.close");
    EXPECT_EQ(numpad.helpTargetAt({214 - 28, 30}).area, juce::Rectangle<int>(214 - 50, 8, 44, 44));
    EXPECT_EQ(numpad.helpTargetAt({20, 200}).id, "");
}
