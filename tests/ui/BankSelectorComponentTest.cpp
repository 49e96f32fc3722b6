/*
 * Checks the bank selector against a real PadManager: its button steps the active bank, its four
 * lamps show it, and its places, help targets and assign address are as expected. A press changes
 * the bank at once, but the lamps follow through queued notices, so messages are delivered before
 * the lamps are read.
 */
#include "ui/face/BankSelectorComponent.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;

struct BankRig
{
    BankRig()
    {
        selector.setBounds(0, 0, 80, 100);
        stage.addAndMakeVisible(selector);
    }
    // Gives the index of the one lit lamp, -1 when none is lit and -2 when several are. With lamps
    // 1 and 3 lit, the result goes from -1 to 1 and then to -2, so a lamp left on cannot pass as a
    // valid bank.
    int litBank() const
    {
        int lit = -1;
        for (int i = 0; i < 4; ++i)
            if (const_cast<ovra::ui::BankSelectorComponent&>(selector).lamp(i).isLit())
                lit = lit == -1 ? i : -2;
        return lit;
    }
    // The order matters: the manager is built on the tree and the selector on the manager, and the
    // selector is destroyed first, before the stage it sits on.
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::test::FaceStage stage{120, 100};
    ovra::ui::BankSelectorComponent selector{pads};
};

TEST(BankSelectorComponent, FourPressesStepBCDAndTheLampsFollowTheNotices)
{
    BankRig rig;
    ovra::test::UiDriver driver(rig.stage);
    EXPECT_EQ(rig.litBank(), 0);
    // The last press wraps from bank 3 back to 0.
    for (int expected : {1, 2, 3, 0})
    {
        driver.click(driver.centreOf(rig.selector.bankButton()));
        EXPECT_EQ(rig.pads.getActiveBank(), expected);
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(rig.litBank(), expected);
    }
    rig.pads.setActiveBank(2);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.litBank(), 2) << "a change made elsewhere";
    ComponentSnapshot::renderAndWrite(rig.stage, "bank-selector-c");
}

TEST(BankSelectorComponent, LandscapeAndPortraitPlacesAndLampHelpTargets)
{
    BankRig rig;
    EXPECT_EQ(rig.selector.bankButton().getBounds(), juce::Rectangle<int>(5, 34, 33, 32));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rig.selector.lamp(i).getBounds(), juce::Rectangle<int>(49, 6 + 25 * i, 12, 12)) << i;
    const auto c = rig.selector.lamp(2).getBounds();
    // Three pixels left of the lamp still finds its help: the help area is larger than the
    // 12-pixel lamp.
    EXPECT_EQ(rig.selector.helpTargetAt({c.getX() - 3, c.getCentreY()}).id, "led-bank-c");
    EXPECT_EQ(rig.selector.helpTargetAt(rig.selector.bankButton().getBounds().getCentre()).id, "");
    EXPECT_EQ(rig.selector.bankButton().getComponentID(), "button-bank");

    rig.selector.setPortraitLayout(true);
    // The size changes after the layout is switched, so the places are worked out in portrait.
    // Lamp 3 then lies at x 101, beyond the landscape width of 80.
    rig.selector.setSize(300, 300);
    EXPECT_EQ(rig.selector.bankButton().getBounds(), juce::Rectangle<int>(0, 23, 44, 42));
    EXPECT_EQ(rig.selector.lamp(3).getBounds(), juce::Rectangle<int>(101, 29, 12, 12));
}

TEST(BankSelectorComponent, BindsItsButtonToTheFirstPositionalButton)
{
    ovra::test::AssignRig chain; // outlives the selector, which detaches from it
    BankRig rig;
    rig.selector.setMidiAssignController(&chain.controller);
    const auto& address = rig.selector.bankButton().assignState().address();
    EXPECT_EQ(address, ovra::ControlAddress::positional(ovra::ControlFamily::button, 0));
    EXPECT_EQ(rig.selector.bankButton().assignState().badgeText(), "") << "no badge work while assign mode is off";
    chain.controller.setAssignMode(true);
    // Nothing in this test registers a control for the address, so the badge says so instead of
    // naming a binding.
    EXPECT_EQ(rig.selector.bankButton().assignState().badgeText(), "no target yet");
}
} // namespace
