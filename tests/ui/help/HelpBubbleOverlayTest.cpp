#include "support/ComponentSnapshot.h"
#include "ui/UiWaits.h"
#include "ui/help/HelpBubbleOverlay.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/HelpTargetProvider.h"

#include <gtest/gtest.h>

namespace
{
using namespace ovra::ui::help;
using ovra::ui::HelpTarget;
using ovra::ui::HelpTargetProvider;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// Draws two lamps itself and names them through the help target interface.
struct LampPanel : juce::Component, HelpTargetProvider
{
    HelpTarget helpTargetAt(juce::Point<int> p) const override
    {
        const juce::Rectangle<int> tune(10, 10, 12, 12);
        if (tune.expanded(5).contains(p))
            return {"led-tune", tune};
        return {};
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
};

// A stand-in editor: controls with help ids under a help bubble overlay, all in one window.
struct HelpStage : juce::Component
{
    HelpStage()
    {
        fader.setComponentID("fader-3");
        fader.setSliderStyle(juce::Slider::LinearVertical);
        addAndMakeVisible(fader);
        bank.setComponentID("button-bank");
        bank.onClick = [this] { ++bankClicks; };
        addAndMakeVisible(bank);
        lamps.setComponentID("lamps");
        addAndMakeVisible(lamps);
        name.setComponentID("mixer.strip.name");
        name.setText("Kick", juce::dontSendNotification);
        name.setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(name);
        helpButton.setViewModel(&model);
        addAndMakeVisible(helpButton);
        overlay.contextProvider = [this] { return context; };
        addAndMakeVisible(overlay);
        setSize(600, 420);
    }

    void resized() override
    {
        fader.setBounds(60, 200, 40, 160);
        bank.setBounds(200, 300, 80, 30);
        lamps.setBounds(300, 40, 100, 60);
        name.setBounds(300, 200, 200, 24);
        helpButton.setBounds(540, 10, 36, 36);
        overlay.setBounds(getLocalBounds());
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF101010)); }

    HelpModeViewModel model;
    HelpContext context;
    juce::Slider fader;
    juce::TextButton bank{"Bank"};
    int bankClicks = 0;
    LampPanel lamps;
    juce::Label name;
    HelpToggleButton helpButton;
    HelpBubbleOverlay overlay{model};
};

TEST(HelpBubbleOverlay, BubbleShowsAfterARestAndAClickStillReachesTheControl)
{
    HelpStage stage;
    UiDriver ui(stage);
    // The window may open under the display's pointer (where an earlier test left it): the
    // pointer's entry comes through before the test moves it.
    ASSERT_TRUE(ovra::test::waitForWindowArrival(stage));
    stage.model.setHelpMode(true);

    // Not shown at once but pending (checked when the move was handled in time: a loaded
    // machine can stall a sanitizer build past the bubble's 300 ms while it delivers the move).
    ui.move({20, 20}); // from a place without help, wherever the last test left the pointer
    const auto moveStart = juce::Time::getMillisecondCounterHiRes();
    ui.move(ui.centreOf(stage.fader));
    if (juce::Time::getMillisecondCounterHiRes() - moveStart < 250.0)
    {
        EXPECT_FALSE(stage.overlay.shownBubble().has_value());
        ASSERT_TRUE(stage.overlay.pendingBubble().has_value());
    }
    // A small move over the same control keeps the bubble coming; it comes after the rest.
    ui.move(ui.centreOf(stage.fader) + juce::Point<int>(2, 3));
    EXPECT_TRUE(stage.overlay.pendingBubble().has_value() || stage.overlay.shownBubble().has_value());
    ASSERT_TRUE(ovra::test::waitUntil([&] { return stage.overlay.shownBubble().has_value(); }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(stage.overlay.shownBubble()->id, "fader-3");
    EXPECT_EQ(stage.overlay.shownBubble()->title, "Fader 3: level");
    EXPECT_EQ(stage.model.getCurrentTargetId(), "fader-3");
    EXPECT_EQ(stage.model.getCurrentTargetArea(), stage.fader.getBounds());

    const auto bubble = stage.overlay.shownGeometry();
    EXPECT_EQ(bubble.bounds.getWidth(), 340);
    EXPECT_TRUE(bubble.arrowShown);
    const auto image = ComponentSnapshot::renderAndWrite(stage, "help-bubble-fader-3");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, bubble.bounds.getCentre() + juce::Point<int>(0, 20)),
              juce::Colour(0xFF262626));
    // The outline along the top edge is the accent blue (blended with the fill at its half pixel).
    for (int x = bubble.bounds.getX() + 20; x < bubble.bounds.getRight() - 20; x += 7)
    {
        const auto edge = image.getPixelAt(x, bubble.bounds.getY());
        EXPECT_GT(static_cast<int>(edge.getBlue()) - static_cast<int>(edge.getRed()), 80) << x;
    }

    // The state changes: the next refresh replaces the text at once.
    stage.context.faderMode = 1;
    stage.overlay.refresh();
    EXPECT_EQ(stage.overlay.shownBubble()->title, "Fader 3: tune");

    ui.click(ui.centreOf(stage.bank));
    EXPECT_EQ(stage.bankClicks, 1);
    EXPECT_FALSE(stage.overlay.shownBubble().has_value());
    EXPECT_TRUE(stage.model.getCurrentTargetId().isEmpty());
}

TEST(HelpBubbleOverlay, FollowsTheControlUnderThePointer)
{
    HelpStage stage;
    UiDriver ui(stage);
    // The window may open under the display's pointer (where an earlier test left it): the
    // pointer's entry comes through before the test moves it.
    ASSERT_TRUE(ovra::test::waitForWindowArrival(stage));
    stage.model.setHelpMode(true);

    ui.move({20, 20}); // from a place without help, wherever the last test left the pointer
    ui.move({316, 56});
    ASSERT_TRUE(ovra::test::waitUntil([&] { return stage.overlay.shownBubble().has_value(); }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(stage.overlay.shownBubble()->id, "led-tune");
    EXPECT_EQ(stage.overlay.shownBubble()->anchorArea, juce::Rectangle<int>(310, 50, 12, 12));

    // To another control: the bubble goes at once, the next one comes after a rest.
    ui.move(ui.centreOf(stage.name));
    EXPECT_FALSE(stage.overlay.shownBubble().has_value());
    ASSERT_TRUE(ovra::test::waitUntil([&] { return stage.overlay.shownBubble().has_value(); }, ovra::test::uiWaitLimitMs));
    const auto area = stage.overlay.shownBubble()->anchorArea;
    EXPECT_EQ(area.getX(), 300);
    EXPECT_LT(area.getWidth(), 100); // as wide as "Kick", not the whole label

    // Nothing with help: nothing shown. Dragging shows nothing either.
    ui.move({20, 20});
    EXPECT_FALSE(stage.overlay.shownBubble().has_value());
    EXPECT_FALSE(stage.overlay.pendingBubble().has_value());
    ui.press(ui.centreOf(stage.fader));
    ui.dragTo(ui.centreOf(stage.fader) + juce::Point<int>(0, 10));
    // A rest begun by the drag would have ended before a timer of the rest's length started now.
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(HelpBubbleOverlay::restDelayMs));
    EXPECT_FALSE(stage.overlay.shownBubble().has_value());
    ui.release(ui.centreOf(stage.fader) + juce::Point<int>(0, 10));

    // Help off: no listener, no bubbles.
    stage.model.setHelpMode(false);
    ui.move(ui.centreOf(stage.bank));
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(HelpBubbleOverlay::restDelayMs));
    EXPECT_FALSE(stage.overlay.shownBubble().has_value());
}

TEST(HelpBubbleOverlay, SuppressionHidesAndHoldsBackBubbles)
{
    HelpStage stage;
    UiDriver ui(stage);
    // The window may open under the display's pointer (where an earlier test left it): the
    // pointer's entry comes through before the test moves it.
    ASSERT_TRUE(ovra::test::waitForWindowArrival(stage));
    stage.model.setHelpMode(true);
    // The bubble comes after its 300 ms rest (a loaded machine may take longer to get there).
    const auto shownAfterTheRest = [&]
    { return ovra::test::waitUntil([&] { return stage.overlay.shownBubble().has_value(); }, ovra::test::uiWaitLimitMs); };
    // From a place without help (the window may open where the last test left the pointer, and
    // a pointer that does not move tells nothing).
    ui.move({20, 20});
    ui.move(ui.centreOf(stage.bank));
    ASSERT_TRUE(shownAfterTheRest());
    stage.overlay.setSuppressed(true);
    EXPECT_FALSE(stage.overlay.shownBubble().has_value());
    ui.move(ui.centreOf(stage.fader));
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(HelpBubbleOverlay::restDelayMs));
    EXPECT_FALSE(stage.overlay.shownBubble().has_value());
    stage.overlay.setSuppressed(false);
    ui.move(ui.centreOf(stage.fader) + juce::Point<int>(0, 5));
    EXPECT_TRUE(shownAfterTheRest());
}

TEST(HelpBubbleOverlay, IntroPointsAtTheHelpButtonAndTakesOnlyItsOwnClicks)
{
    HelpStage stage;
    UiDriver ui(stage);
    // The window may open under the display's pointer (where an earlier test left it): the
    // pointer's entry comes through before the test moves it.
    ASSERT_TRUE(ovra::test::waitForWindowArrival(stage));
    int dismissed = 0;
    stage.overlay.onIntroDismissed = [&]
    {
        ++dismissed;
        stage.overlay.hideIntro();
    };

    juce::Component empty;
    EXPECT_FALSE(stage.overlay.showIntro(&empty, true, HelpBubbleOverlay::pointerWording));
    EXPECT_FALSE(stage.overlay.showIntro(nullptr, true, HelpBubbleOverlay::pointerWording));
    ASSERT_TRUE(stage.overlay.showIntro(&stage.helpButton, true, HelpBubbleOverlay::pointerWording));
    auto* intro = stage.overlay.introBubble();
    ASSERT_NE(intro, nullptr);
    EXPECT_LT(intro->getRight(), stage.helpButton.getX());
    ComponentSnapshot::renderAndWrite(stage, "help-intro");

    // Clicks beside the intro go to the controls; "Got it" dismisses it.
    ui.click(ui.centreOf(stage.bank));
    EXPECT_EQ(stage.bankClicks, 1);
    auto* gotIt = ComponentSnapshot::findById(*intro, "helpIntroGotIt");
    ASSERT_NE(gotIt, nullptr);
    ui.click(stage.getLocalPoint(gotIt, gotIt->getLocalBounds().getCentre()));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(stage.overlay.introBubble(), nullptr);
}

TEST(HelpToggleButton, ShowsAndSwitchesHelpMode)
{
    HelpStage stage;
    UiDriver ui(stage);
    // The window may open under the display's pointer (where an earlier test left it): the
    // pointer's entry comes through before the test moves it.
    ASSERT_TRUE(ovra::test::waitForWindowArrival(stage));
    const auto ringPoint = juce::Point<int>(558, 10 + 2);
    auto image = ComponentSnapshot::renderAndWrite(stage, "help-toggle-off");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, ringPoint), juce::Colour(0xFF101010));

    ui.click(ui.centreOf(stage.helpButton));
    EXPECT_TRUE(stage.model.isHelpMode());
    EXPECT_TRUE(stage.helpButton.getToggleState());
    ui.move({20, 20});
    image = ComponentSnapshot::renderAndWrite(stage, "help-toggle-on");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, ringPoint), juce::Colour(0xFF2796DD));

    stage.model.setHelpMode(false);
    EXPECT_FALSE(stage.helpButton.getToggleState());

    HelpToggleButton loose;
    loose.setBounds(0, 0, 30, 30);
    loose.triggerClick(); // the click is posted
    ovra::test::deliverQueuedMessages();
    EXPECT_FALSE(loose.getToggleState());

    HelpModeViewModel on;
    on.setHelpMode(true);
    HelpToggleButton attached;
    attached.setViewModel(&on);
    EXPECT_TRUE(attached.getToggleState());
}
} // namespace
