/*
 * Checks the confirm dialog and the copy/swap dialog over a 600 x 400 stage, clicked through a
 * UiDriver and sent keys by direct calls to keyPressed. A test sets the dialog's callbacks, calls
 * show, answers, and then compares what the callbacks recorded. An answer hides the dialog and
 * drops its actions, so a test that wants another action to run must set it again first. The
 * dialog fills the stage and centres its card there, which is why positions can be checked to the
 * pixel.
 */
#include "ui/face/CopySwapPadDialog.h"
#include "ui/kit/ConfirmDialog.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
using test::ComponentSnapshot;
using test::UiDriver;

// A window-sized host with a dialog over it.
template <typename Dialog>
struct DialogRig
{
    DialogRig()
    {
        // Added without being made visible, so the dialog stays hidden until a test calls show.
        // The stage is declared first and so outlives its child.
        stage.addChildComponent(dialog);
        dialog.setBounds(stage.getLocalBounds());
    }
    test::FaceStage stage{600, 400};
    Dialog dialog;
};

TEST(ConfirmDialog, LaysOutItsPanelAndAnswersOnceThenForgetsItsActions)
{
    DialogRig<ui::ConfirmDialog> rig;
    // The card is centred: (600 - 440) / 2 = 80 and (400 - 180) / 2 = 110. The confirm button ends
    // 20 pixels inside the card's right and bottom edges (at 500 and 270), and the cancel button
    // ends at 368, 12 pixels before it.
    EXPECT_EQ(rig.dialog.cardBounds(), juce::Rectangle<int>(80, 110, 440, 180));
    EXPECT_EQ(rig.dialog.confirmButton().getBounds(), juce::Rectangle<int>(380, 236, 120, 34));
    EXPECT_EQ(rig.dialog.cancelButton().getBounds(), juce::Rectangle<int>(248, 236, 120, 34));
    int confirms = 0, closes = 0;
    rig.dialog.onConfirm = [&] { ++confirms; };
    rig.dialog.onClose = [&] { ++closes; };
    UiDriver driver(rig.stage);
    rig.dialog.show("Load samples", "Load the stock samples into the empty pads?", "Load",
                    ui::ConfirmDialog::Confirming::keepsWork);
    EXPECT_TRUE(rig.dialog.isVisible());
    EXPECT_EQ(rig.dialog.confirmButton().getButtonText(), "Load");
    const auto image = ComponentSnapshot::renderAndWrite(rig.stage, "confirm-dialog");
    // This point lies outside the card, so the stage's grey shows through the translucent black:
    // 0x20 comes down to about 7.
    EXPECT_TRUE(test::closeColour(ComponentSnapshot::colourAt(image, {20, 20}),
                                  juce::Colour(0xFF202020).overlaidWith(juce::Colour(0xC8000000)), 1));
    // Inside the card but below the buttons, which end at y 270, so nothing but the card's own
    // colour can be here.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {300, 282}), juce::Colour(0xFF2A2A2A));

    driver.click(driver.centreOf(rig.dialog.confirmButton()));
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(rig.dialog.isVisible());
    EXPECT_FALSE(rig.dialog.onConfirm);

    rig.dialog.show("Again", "Nothing set this time", "OK", ui::ConfirmDialog::Confirming::keepsWork);
    driver.click(driver.centreOf(rig.dialog.confirmButton()));
    EXPECT_EQ(confirms, 1) << "an earlier question's action never runs again";
    EXPECT_FALSE(rig.dialog.isVisible());
}

TEST(ConfirmDialog, KeysAndClicksOutsideThePanel)
{
    DialogRig<ui::ConfirmDialog> rig;
    UiDriver driver(rig.stage);
    int confirms = 0, closes = 0;
    rig.dialog.onConfirm = [&] { ++confirms; };
    rig.dialog.onClose = [&] { ++closes; };
    rig.dialog.show("Q", "Sure?", "OK", ui::ConfirmDialog::Confirming::keepsWork);
    const auto ctrlReturn = juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0);
    EXPECT_TRUE(rig.dialog.keyPressed(ctrlReturn)) << "consumed";
    EXPECT_EQ(confirms, 0);
    EXPECT_TRUE(rig.dialog.isVisible());
    driver.click({300, 150}); // the panel's empty area
    EXPECT_TRUE(rig.dialog.isVisible());
    driver.click({10, 10}); // the dimmed backdrop
    EXPECT_FALSE(rig.dialog.isVisible());
    EXPECT_EQ(confirms, 0);
    EXPECT_EQ(closes, 1);

    // Set anew for the second question, so the count of 1 holds whether or not the dismissal
    // dropped the first action.
    rig.dialog.onConfirm = [&] { ++confirms; };
    rig.dialog.show("Q", "Sure?", "OK", ui::ConfirmDialog::Confirming::keepsWork);
    EXPECT_TRUE(rig.dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(confirms, 1);

    ui::ConfirmDialog narrow;
    // 40 pixels cannot hold even one 120-pixel button, so both collapse to width 0.
    narrow.setSize(40, 300);
    EXPECT_EQ(narrow.confirmButton().getWidth(), 0);
    EXPECT_EQ(narrow.cancelButton().getWidth(), 0);
}

TEST(CopySwapPadDialog, AsksAboutThePadsAndTakesEveryOtherKeyDoingNothing)
{
    DialogRig<ui::CopySwapPadDialog> rig;
    EXPECT_EQ(rig.dialog.cardBounds(), juce::Rectangle<int>(90, 115, 420, 170));
    EXPECT_EQ(rig.dialog.copyButton().getBounds(), juce::Rectangle<int>(258, 231, 110, 34));
    EXPECT_EQ(rig.dialog.swapButton().getBounds(), juce::Rectangle<int>(380, 231, 110, 34));
    UiDriver driver(rig.stage);
    int copies = 0, swaps = 0;
    rig.dialog.onCopy = [&] { ++copies; };
    rig.dialog.onSwap = [&] { ++swaps; };
    rig.dialog.show("A1", "B3");
    EXPECT_EQ(rig.dialog.message(), "Do you want to copy or swap pad A1 to pad B3?");
    EXPECT_EQ(rig.dialog.title().text, "Copy/Swap");
    ComponentSnapshot::renderAndWrite(rig.stage, "copy-swap-dialog");
    // Every key is the dialog's while it is up: a modified Return or a pad's letter answers
    // nothing and reaches nothing behind it.
    EXPECT_TRUE(rig.dialog.keyPressed(
        juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE(rig.dialog.keyPressed(juce::KeyPress('x')));
    EXPECT_TRUE(rig.dialog.isVisible());
    driver.click(driver.centreOf(rig.dialog.swapButton()));
    EXPECT_EQ(swaps, 1);
    EXPECT_FALSE(rig.dialog.isVisible());
}

TEST(CopySwapPadDialog, ShownAgainWithoutNewActionsRepeatsNothing)
{
    DialogRig<ui::CopySwapPadDialog> rig;
    UiDriver driver(rig.stage);
    std::vector<juce::String> done;
    rig.dialog.onCopy = [&] { done.push_back("copy A1 to B3"); };
    rig.dialog.onSwap = [&] { done.push_back("swap A1 and B3"); };
    rig.dialog.show("A1", "B3");
    // Return gives one answer; only the number of actions run is checked, not which of the two it
    // was.
    EXPECT_TRUE(rig.dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_EQ(done.size(), 1u);

    // A later drop whose owner did not set the actions again must not copy onto the old pad.
    rig.dialog.show("C2", "D4");
    // Each answer hides the dialog, so it is shown once per button. A leftover action behind
    // either one would raise the size above 1.
    driver.click(driver.centreOf(rig.dialog.copyButton()));
    rig.dialog.show("C2", "D4");
    driver.click(driver.centreOf(rig.dialog.swapButton()));
    EXPECT_EQ(done.size(), 1u);
    EXPECT_FALSE(rig.dialog.isVisible());
}
} // namespace
} // namespace ovra
