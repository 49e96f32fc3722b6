/*
 * Checks the lamp and the lamp button by what they leave behind: repaint rectangles, rendered
 * pixels and child bounds. The painted tests place lamps at fixed spots of a FaceStage, so the
 * expected areas can be worked out by hand. The lookup and layout tests use plain components
 * without a stage. The flat-disc test depends on shared state, since it holds only while no
 * machine assets are loaded.
 */
#include "ui/kit/LedButtonComponent.h"
#include "ui/kit/LedIndicatorComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using ovra::test::ComponentSnapshot;

TEST(LedIndicatorComponent, ALitLampRepaintsItsGlowAreaOfTheParentOnceOnly)
{
    ovra::test::FaceStage stage;
    ovra::ui::LedIndicatorComponent lamp;
    lamp.setBounds(50, 50, 12, 12);
    stage.addAndMakeVisible(lamp);
    ovra::test::UiDriver driver(stage);
    // Settling comes before the lamp is lit, so that the single repaint counted below is the one
    // from setLit and not the stage's first paint.
    stage.settle();
    lamp.setLit(true);
    const auto painted = stage.flushChildRepaints();
    ASSERT_EQ(painted.size(), 1u);
    // The glow reaches five pixels past each edge: 50 - 5 = 45, and 12 + 2 * 5 = 22.
    EXPECT_EQ(painted[0], juce::Rectangle<int>(45, 45, 22, 22));
    lamp.setLit(true);
    // Other windows on a shared display can still expose the stage: only the lamp's own glow
    // area tells a repaint the lamp asked for.
    const auto after = stage.flushRepaints();
    EXPECT_EQ(std::count(after.begin(), after.end(), juce::Rectangle<int>(45, 45, 22, 22)), 0)
        << "no change, no repaint";
}

TEST(LedIndicatorComponent, WithoutImagesLampsAreFlatDiscsTheLitOneWithAHalo)
{
    ASSERT_FALSE(ovra::ui::MachineAssets::isLoaded());
    ovra::test::FaceStage stage(80, 40);
    ovra::ui::LedIndicatorComponent unlit, lit;
    unlit.setComponentID("unlit");
    lit.setComponentID("lit");
    unlit.setBounds(10, 10, 20, 20);
    lit.setBounds(50, 10, 20, 20);
    lit.setLit(true);
    stage.addAndMakeVisible(unlit);
    stage.addAndMakeVisible(lit);
    const auto image = ComponentSnapshot::renderAndWrite(stage, "lamps-flat");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, stage, "unlit", {10, 10}), juce::Colour(0xFF777777));
    EXPECT_EQ(ComponentSnapshot::colourAt(image, stage, "lit", {4, 10}), juce::Colour(0xFFC42424));
    EXPECT_NE(ComponentSnapshot::colourAt(image, stage, "lit", {-4, 10}), juce::Colour(0xFF202020))
        << "the halo";
    // An unlit lamp leaves the stage background untouched outside its bounds; the same offset next
    // to the lit one must differ.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, stage, "unlit", {-4, 10}), juce::Colour(0xFF202020));
}

TEST(LedIndicatorComponent, FindsTheLampUnderAPointWithAFivePixelMargin)
{
    juce::Component panel;
    panel.setSize(100, 100);
    ovra::ui::LedIndicatorComponent a, hidden, nameless;
    a.setComponentID("led-a");
    hidden.setComponentID("led-hidden");
    a.setBounds(40, 40, 12, 12);
    hidden.setBounds(70, 40, 12, 12);
    nameless.setBounds(10, 40, 12, 12);
    panel.addAndMakeVisible(a);
    panel.addChildComponent(hidden);
    panel.addAndMakeVisible(nameless);
    EXPECT_EQ(ovra::ui::LedIndicatorComponent::findLedAt(panel, {36, 45}).id, "led-a");
    EXPECT_EQ(ovra::ui::LedIndicatorComponent::findLedAt(panel, {36, 45}).area, a.getBounds());
    // The lamp starts at x = 40, so 36 lies within the five pixel margin and 34 is six away. A
    // miss gives an empty id, as do a hidden lamp and one without a component ID.
    EXPECT_EQ(ovra::ui::LedIndicatorComponent::findLedAt(panel, {34, 45}).id, "");
    EXPECT_EQ(ovra::ui::LedIndicatorComponent::findLedAt(panel, {75, 45}).id, "");
    EXPECT_EQ(ovra::ui::LedIndicatorComponent::findLedAt(panel, {15, 45}).id, "");
}

TEST(LedButtonComponent, PlacesTheLampOnTopAndTheLargestSquareButtonBelow)
{
    ovra::ui::LedButtonComponent ledButton(ovra::ui::ButtonType::Standard);
    int clicks = 0;
    ledButton.onClick = [&] { ++clicks; };
    struct Case
    {
        int w, h;
        juce::Rectangle<int> lamp, button;
    };
    // The lamp is centred: (40 - 12) / 2 = 14. At height 60 the button starts at 24, leaving a
    // square of 36 centred at x = 2. At height 8 nothing is left, so the button is empty and the
    // lamp overhangs by two pixels.
    for (const auto& c :
         {Case{40, 60, {14, 0, 12, 12}, {2, 24, 36, 36}}, Case{40, 8, {14, -2, 12, 12}, {20, 8, 0, 0}}})
    {
        ledButton.setSize(c.w, c.h);
        EXPECT_EQ(ledButton.led->getBounds(), c.lamp) << c.h;
        EXPECT_EQ(ledButton.button.getBounds().withWidth(ledButton.button.getWidth()), c.button) << c.h;
    }
    ledButton.button.setLit(true, true);
    // A press made on the inner button must reach the outer onClick exactly once.
    EXPECT_EQ(clicks, 1);
}
} // namespace
