/*
 * Checks the connect prompt without a MIDI device: a test hands it a device name, a message and
 * whether a mapping can be loaded, then reads the layout or answers it by key, button or mouse.
 * Answers come back through onOutcome and pile up in the rig, so a test can tell one report from
 * two. setDevice opens a new question; an answer or withdraw hides it. Button clicks arrive
 * through the message queue, which has to be delivered before the answers are read.
 */
#include "ui/midi/MidiConnectPromptComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using PromptOutcome = ovra::ui::MidiConnectPromptComponent::Outcome;

struct PromptAnswer
{
    PromptOutcome outcome;
    bool dontAskAgain;
};

// Members are built in declaration order, so the assets are loaded before the prompt exists. The
// callback captures this, so a rig has to stay where it was built.
struct PromptRig
{
    PromptRig(int width, int height)
    {
        prompt.setSize(width, height);
        prompt.onOutcome = [this](PromptOutcome outcome, bool dontAsk) {
            answers.push_back({outcome, dontAsk});
        };
    }
    ovra::test::LoadedFaceAssets assets;
    ovra::ui::MidiConnectPromptComponent prompt;
    std::vector<PromptAnswer> answers;
};
} // namespace

TEST(MidiConnectPrompt, ButtonsFitTheWidthInOneOrTwoRows)
{
    struct Case
    {
        int width;
        bool canLoad;
        int rows;
        int buttonWidth;
        int cardWidth;
    };
    // The card is the view less 32, capped at 560. The button widths agree with 20 pixels of
    // margin at each side and gaps of 8: four in two rows give (468 - 40 - 8) / 2 = 210, three in
    // one row (468 - 40 - 16) / 3 = 137, rounded down.
    for (const auto& c : {Case{500, true, 2, 210, 468}, Case{500, false, 1, 137, 468},
                          Case{1000, true, 1, 124, 560}, Case{1000, false, 1, 168, 560}})
    {
        PromptRig rig(c.width, 700);
        rig.prompt.setDevice("TestPad", "\"TestPad\" is connected.", c.canLoad);
        EXPECT_EQ(rig.prompt.buttonRows(), c.rows) << c.width;
        EXPECT_EQ(rig.prompt.cardBounds().getWidth(), c.cardWidth) << c.width;
        EXPECT_EQ(rig.prompt.visibleButtons().size(), c.canLoad ? 4u : 3u);
        for (const auto* button : rig.prompt.visibleButtons())
        {
            EXPECT_EQ(button->getWidth(), c.buttonWidth) << c.width << " " << button->getButtonText();
            EXPECT_TRUE(rig.prompt.cardBounds().contains(button->getBounds()));
        }
        EXPECT_EQ(rig.prompt.loadButton().isVisible(), c.canLoad);
        // The first button is the answer Return gives, and it is the green one.
        EXPECT_EQ(rig.prompt.visibleButtons().front()->findColour(juce::TextButton::buttonColourId),
                  juce::Colour(0xFF10AC84));
    }
}

TEST(MidiConnectPrompt, TheCardNeverOutgrowsTheViewAndTheButtonsGoLast)
{
    for (const int height : {700, 300, 200, 100, 40, 10})
    {
        PromptRig rig(600, height);
        // repeatedString is static, so the message is exactly 80 words (400 characters), long
        // enough to compete with the buttons for height.
        rig.prompt.setDevice("TestPad", juce::String("word ").repeatedString("word ", 80), true);
        const auto card = rig.prompt.cardBounds();
        EXPECT_LE(card.getHeight(), juce::jmax(0, height - 32)) << height;
        EXPECT_GE(card.getHeight(), 0);
        EXPECT_GE(rig.prompt.loadButton().getHeight(), 0);
        if (height == 200)
        {
            // The message gave its height up first; the buttons keep theirs.
            EXPECT_EQ(rig.prompt.loadButton().getHeight(), 44);
            EXPECT_EQ(rig.prompt.dontAskAgainToggle().getHeight(), 44);
        }
    }
}

TEST(MidiConnectPrompt, EachQuestionHasOneAnswerWithTheToggleState)
{
    PromptRig rig(800, 600);
    rig.prompt.setDevice("TestPad", "no mapping", false);
    EXPECT_TRUE(rig.prompt.isVisible());
    EXPECT_TRUE(rig.prompt.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(rig.prompt.isVisible());
    EXPECT_TRUE(rig.prompt.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "handled, not answered";
    ASSERT_EQ(rig.answers.size(), 1u);
    // Load is not offered for this question, so Return falls to Map it, the first of the visible
    // buttons.
    EXPECT_EQ(rig.answers[0].outcome, PromptOutcome::mapIt);

    rig.prompt.setDevice("TestPad", "has a mapping", true);
    EXPECT_FALSE(rig.prompt.dontAskAgainToggle().getToggleState())
        << "every question starts with the toggle off";
    // Set without a notification, so the true expected below has to come from the toggle's state
    // at the moment of the answer.
    rig.prompt.dontAskAgainToggle().setToggleState(true, juce::dontSendNotification);
    // A modified Return is the prompt's too, and answers nothing.
    EXPECT_TRUE(rig.prompt.keyPressed(
        juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(rig.prompt.isVisible());
    // Each click is posted; both are delivered.
    rig.prompt.loadButton().triggerClick();
    rig.prompt.loadButton().triggerClick();
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(rig.answers.size(), 2u) << "a double click reports once";
    EXPECT_EQ(rig.answers[1].outcome, PromptOutcome::load);
    EXPECT_TRUE(rig.answers[1].dontAskAgain);

    // The backdrop and the close cross answer "Not now"; a press on the card does nothing.
    ovra::test::UiDriver driver(rig.prompt);
    // Each pass asks again and gets one Not now, which takes the count from two to four.
    for (const bool onCross : {false, true})
    {
        rig.prompt.setDevice("TestPad", "again", true);
        driver.click(rig.prompt.cardBounds().getCentre());
        EXPECT_TRUE(rig.prompt.isVisible());
        driver.click(onCross ? rig.prompt.closeBounds().getCentre() : juce::Point<int>(2, 2));
        EXPECT_FALSE(rig.prompt.isVisible());
        EXPECT_EQ(rig.answers.back().outcome, PromptOutcome::notNow);
    }
    EXPECT_EQ(rig.answers.size(), 4u);

    // A withdrawn question reports nothing, whatever comes after.
    rig.prompt.setDevice("TestPad", "withdrawn", true);
    rig.prompt.withdraw();
    EXPECT_FALSE(rig.prompt.isVisible());
    rig.prompt.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    rig.prompt.notNowButton().triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.answers.size(), 4u);
}
