/*
 * Checks the about panel's fixed layout and texts, the placing of its word mark, and the life of
 * the dialog that shows it. The first two tests use a bare panel; the last opens it in a window,
 * finds its card through the list of boxes and presses OK.
 */
#include "ui/editor/AboutPanel.h"

#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/kit/ContentCard.h"

#include <gtest/gtest.h>

namespace
{
TEST(AboutPanel, NamesTheFrameworkInUseAndKeepsItsSize)
{
    ovra::ui::AboutPanel panel("3.0.0");
    EXPECT_EQ(panel.getWidth(), 460);
    EXPECT_EQ(panel.getHeight(), 520);
    EXPECT_EQ(ovra::ui::AboutPanel::frameworkLine(), "Built with JUCE 7.0.5");
    // Centred across the panel: 182 + 96 + 182 = 460.
    EXPECT_EQ(panel.okButton().getBounds(), juce::Rectangle<int>(182, 466, 96, 30));
    EXPECT_EQ(panel.okButton().getButtonText(), "OK");

    // The panel paints at its size and at a smaller one without trouble.
    juce::Image image(juce::Image::ARGB, 460, 520, true);
    juce::Graphics g(image);
    panel.paintEntireComponent(g, false);
    EXPECT_EQ(image.getPixelAt(2, 2), juce::Colour(0xFF1E1E1E));
    panel.setSize(300, 200);
    panel.paintEntireComponent(g, false);
}

TEST(AboutPanel, TheWordMarkRunsTouchAndTheMiddleStandsSixLower)
{
    ovra::ui::AboutPanel panel("3.0.0");
    const auto runs = panel.wordMarkRuns();
    EXPECT_EQ(runs[0].text, "O");
    EXPECT_EQ(runs[1].text, "vr");
    EXPECT_EQ(runs[2].text, "a");
    EXPECT_FLOAT_EQ(runs[1].x, runs[0].x + runs[0].width);
    EXPECT_FLOAT_EQ(runs[2].x, runs[1].x + runs[1].width);
    EXPECT_FLOAT_EQ(runs[1].y - runs[0].y, 6.0f);
    const float total = runs[0].width + runs[1].width + runs[2].width;
    // Centred in the 412 left between margins of 24 (24 + 412 + 24 = 460): runs 100 wide in total
    // would start at 180.
    EXPECT_NEAR(runs[0].x, 24.0f + (412.0f - total) / 2.0f, 0.01f);
}

TEST(AboutPanel, OkClosesTheBoxAndTheBoxDeletesThePanel)
{
    ovra::test::FaceStage window(894, 671);
    window.addToDesktop(0);
    window.setVisible(true);
    ovra::ui::AboutPanel::showDialog(window);
    ovra::ui::ContentCard* card = nullptr;
    for (const auto& entry : ovra::ui::boxes::all())
        if (entry.kind == ovra::ui::BoxKind::about)
            card = dynamic_cast<ovra::ui::ContentCard*>(entry.box);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getParentComponent(), &window) << "inside the window it is for";
    EXPECT_EQ(card->titleText(), "About Ovra");
    auto* panel = dynamic_cast<ovra::ui::AboutPanel*>(&card->panel());
    ASSERT_NE(panel, nullptr);
    // Both positions are in screen coordinates, so the difference is the panel's place within the
    // window.
    EXPECT_TRUE(window.getLocalBounds().contains(panel->getScreenBounds() - window.getScreenPosition()))
        << "the whole panel inside the window";
    // Turns null when the panel is deleted, so it must be taken before the click; the raw pointer
    // would not tell.
    juce::Component::SafePointer<ovra::ui::AboutPanel> watch(panel);
    panel->okButton().triggerClick();
    // The click is handled through the message loop, hence the pumping.
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return watch == nullptr; }, 60.0));
}
} // namespace
