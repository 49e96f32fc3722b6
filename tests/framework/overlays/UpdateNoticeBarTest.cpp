/*
 * Places the update notice bar in a stage of 700 by 24 pixels and checks its layout, texts and
 * clicks. The bar is laid out from the right: dismiss button, action button, then the message in
 * what remains. Changing a text moves the neighbours, so positions are checked relative to each
 * other. The stage counts the two callbacks, and rendered pixels confirm background and focus
 * ring.
 */
#include "framework/overlays/UpdateNoticeBar.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

struct BarStage : juce::Component
{
    BarStage()
    {
        addAndMakeVisible(bar);
        setSize(700, 24);
    }
    void resized() override { bar.setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    int downloads = 0;
    int dismissals = 0;
    // Declared after the counters that its callbacks change, so they exist for as long as the bar
    // does.
    qoru::ui::UpdateNoticeBar bar{[this] { ++downloads; }, [this] { ++dismissals; }};
};

TEST(UpdateNoticeBar, LaysOutItsTextAndButtonsFromTheRight)
{
    BarStage stage;
    auto& bar = stage.bar;
    EXPECT_EQ(bar.actionButton().getButtonText(), "Download");
    EXPECT_FALSE(bar.actionButton().isEnabled());
    EXPECT_EQ(bar.dismissButton().getButtonText(), "x");
    // A bare "x" says little to a screen reader, so the title reads "Close"; any worded text used
    // here serves as its own title.
    EXPECT_EQ(bar.dismissButton().getTitle(), "Close");
    EXPECT_EQ(bar.getTitle(), "Update notice");
    EXPECT_EQ(bar.dismissButton().getRight(), 700 - 8);
    EXPECT_GE(bar.dismissButton().getWidth(), 20);
    EXPECT_EQ(bar.actionButton().getWidth(), 84);
    EXPECT_EQ(bar.actionButton().getRight(), bar.dismissButton().getX() - 4);
    // With the action button shown, the message ends 8 pixels before it.
    EXPECT_EQ(bar.message().getRight(), bar.actionButton().getX() - 8);

    bar.setDismissText("Dismiss");
    EXPECT_EQ(bar.dismissButton().getTitle(), "Dismiss");
    EXPECT_GT(bar.dismissButton().getWidth(), 20);
    // An empty action text hides the button, and the message grows up to 4 pixels before the
    // dismiss button.
    bar.setActionText({});
    EXPECT_FALSE(bar.actionButton().isVisible());
    EXPECT_EQ(bar.message().getRight(), bar.dismissButton().getX() - 4);
    bar.setDismissText("x");
    EXPECT_EQ(bar.dismissButton().getTitle(), "Close");

    // Very narrow: the dismiss button takes the space first.
    stage.setSize(30, 24);
    // 30 pixels less a margin of 8 on both sides leave 14, below the usual minimum of 20, and
    // nothing for the message.
    EXPECT_EQ(bar.dismissButton().getWidth(), 14);
    EXPECT_EQ(bar.message().getWidth(), 0);
}

TEST(UpdateNoticeBar, ButtonsActOnRealClicksOnlyWhenEnabled)
{
    BarStage stage;
    UiDriver ui(stage);
    auto& bar = stage.bar;
    bar.setMessage("Ovra 3.0.1 is available.");
    bar.setDismissText("Dismiss");
    bar.setFocusRingEnabled(true);
    // The action button starts disabled, so a click on its centre must not reach the callback.
    ui.click(ui.centreOf(bar.actionButton()));
    EXPECT_EQ(stage.downloads, 0);
    auto image = ComponentSnapshot::renderAndWrite(stage, "update-bar-no-link");
    // The sample sits near the left edge at mid height, away from the buttons, and shows the bar's
    // own fill over the black stage.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {3, 12}), juce::Colour(0xFF262626));

    bar.setActionEnabled(true);
    ui.click(ui.centreOf(bar.actionButton()));
    EXPECT_EQ(stage.downloads, 1);
    ui.click(ui.centreOf(bar.dismissButton()));
    EXPECT_EQ(stage.dismissals, 1);

    bar.actionButton().grabKeyboardFocus();
    image = ComponentSnapshot::renderAndWrite(stage, "update-bar-focused");
    // The ring runs one pixel outside the button, so the bounds grow by 1 and the sample is taken
    // in the middle of their top row.
    const auto ring = bar.actionButton().getBounds().expanded(1);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {ring.getCentreX(), ring.getY()}), juce::Colour(0xFF2796DD));
}
} // namespace
