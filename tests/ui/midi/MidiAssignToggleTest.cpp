/*
 * Checks the overlay shown during MIDI assignment: where its banner and cross sit, what it draws,
 * and that clicks pass through it. The overlay follows the assign controller, so the tests change
 * the mode there and look at the overlay, and a click on the cross travels back the other way to
 * end the mode. ToggleRig supplies a real window with a button beneath the overlay for the drawing
 * and click tests; the layout tests need only a controller and the overlay.
 */
#include "ui/midi/MidiAssignToggle.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// Counts its layouts, so a repeated inset shows whether it laid out again.
struct CountingToggle final : ovra::ui::MidiAssignToggle
{
    using MidiAssignToggle::MidiAssignToggle;
    void resized() override
    {
        ++layouts;
        // The count comes on top of the real layout, so the overlay behaves as it does in the
        // program.
        MidiAssignToggle::resized();
    }
    int layouts = 0;
};

// The overlay over a stage with a button under it, on a window of the test display.
struct ToggleRig
{
    explicit ToggleRig(int width = 600, int height = 400)
        : stage(width, height)
    {
        // Added before the overlay, which therefore lies in front and covers the button
        // completely.
        stage.addAndMakeVisible(under);
        under.setBounds(20, 300, 120, 40);
        under.onClick = [this] { ++underClicks; };
        stage.addAndMakeVisible(overlay);
        overlay.setBounds(stage.getLocalBounds());
        stage.addToDesktop(0);
        stage.setVisible(true);
        // The driver is made once the stage is on the desktop and visible, so that it has a window
        // to click in.
        driver = std::make_unique<UiDriver>(stage);
        stage.settle();
    }
    // Runs before any member is destroyed, so the window closes while the overlay, the button and
    // the driver still exist.
    ~ToggleRig() { stage.removeFromDesktop(); }

    // The order of the members matters: the assets come before the stage that draws with them, and
    // the controller before the overlay that is built on it. The driver comes last and so goes
    // first.
    ovra::test::LoadedFaceAssets assets;
    ovra::test::AssignRig assign;
    ovra::test::FaceStage stage;
    juce::TextButton under{"Under"};
    int underClicks = 0;
    CountingToggle overlay{assign.controller};
    std::unique_ptr<UiDriver> driver;
};
} // namespace

TEST(MidiAssignToggle, TheBannerIsCentredAtTheTopInsetAndTheCrossSitsAtItsRightEnd)
{
    struct Case
    {
        int width;
        int inset;
        int bannerX;
        int topInset;
    };
    ovra::test::AssignRig assign;
    ovra::ui::MidiAssignToggle overlay(assign.controller);
    // The banner stays 240 wide and is centred by whole pixels: (600 - 240) / 2 = 180, while a
    // width of 200 gives -20 and lets it hang over both sides. At 239 the half of -1 becomes 0. A
    // negative inset counts as 0.
    for (const auto& c :
         {Case{600, 30, 180, 30}, Case{200, 0, -20, 0}, Case{239, -5, 0, 0}, Case{240, 12, 0, 12}})
    {
        overlay.setBounds(0, 0, c.width, 300);
        overlay.setTopInset(c.inset);
        EXPECT_EQ(overlay.topInset(), c.topInset) << c.width;
        EXPECT_EQ(overlay.bannerBounds(), juce::Rectangle<int>(c.bannerX, c.topInset + 10, 240, 52))
            << c.width;
        // 192 + 40 leaves 8 pixels to the banner's right edge, and 16 - 10 = 6 centres the cross
        // in the height of 52.
        EXPECT_EQ(overlay.closeButton().getBounds(),
                  juce::Rectangle<int>(c.bannerX + 192, c.topInset + 16, 40, 40))
            << c.width;
    }
    EXPECT_EQ(overlay.closeButton().getName(), "midi-assign-close");
}

TEST(MidiAssignToggle, TheSameInsetTwiceLaysOutOnce)
{
    ovra::test::AssignRig assign;
    CountingToggle overlay(assign.controller);
    overlay.setBounds(0, 0, 400, 300);
    // Taken after setBounds(), which may lay out by itself, so that only the insets are counted.
    const int before = overlay.layouts;
    overlay.setTopInset(20);
    overlay.setTopInset(20);
    EXPECT_EQ(overlay.layouts, before + 1);
}

TEST(MidiAssignToggle, AssignModeShowsTintFrameBannerAndCrossAndOtherwiseNothing)
{
    ToggleRig rig;
    rig.overlay.setTopInset(20);
    const auto off = ComponentSnapshot::renderAndWrite(rig.stage, "midi_assign_overlay_off");
    EXPECT_FALSE(rig.overlay.closeButton().isVisible());
    // With the inset of 20 the banner would span 180 to 420 across and 30 to 82 down, so this
    // point is its centre; the one at 1, 1 lies in the frame.
    EXPECT_EQ(ComponentSnapshot::colourAt(off, {300, 56}), juce::Colour(0xFF202020)) << "draws nothing";
    EXPECT_EQ(ComponentSnapshot::colourAt(off, {1, 1}), juce::Colour(0xFF202020));

    // Switched on elsewhere in the program: the overlay follows at once.
    rig.assign.controller.setAssignMode(true);
    EXPECT_TRUE(rig.overlay.closeButton().isVisible());
    EXPECT_EQ(rig.overlay.titleText(), "MIDI LEARN");
    const auto on = ComponentSnapshot::renderAndWrite(rig.stage, "midi_assign_overlay_on");
    const auto banner = rig.overlay.bannerBounds();
    EXPECT_EQ(ComponentSnapshot::colourAt(on, banner.getTopLeft() + juce::Point<int>(30, 46)),
              juce::Colour(0xff232323))
        << "banner body";
    EXPECT_EQ(ComponentSnapshot::colourAt(on, {1, 200}), juce::Colour(0xfff0a030)) << "frame";
    // This point is clear of the banner above and the button below, so only the tint changes the
    // background's red of 0x20. A range is checked, not an exact blend.
    const auto tinted = ComponentSnapshot::colourAt(on, {300, 250});
    EXPECT_GT(tinted.getRed(), 0x20) << "the orange tint";
    EXPECT_LT(tinted.getRed(), 0x40);
    EXPECT_EQ(ComponentSnapshot::colourAt(on, banner.getTopLeft() + juce::Point<int>(21, 26)),
              juce::Colour(0xfff0a030))
        << "dot";
    // The strip between the dot and the cross; differing pixels there show that text was drawn,
    // while titleText() checks which.
    EXPECT_GT(ComponentSnapshot::countDiffering(on, {banner.getX() + 38, banner.getY() + 8, 146, 20},
                                                juce::Colour(0xff232323)),
              20)
        << "title drawn";

    rig.assign.controller.beginMacroAssign(3);
    EXPECT_EQ(rig.overlay.titleText(), "MACRO 3");
    ComponentSnapshot::renderAndWrite(rig.stage, "midi_assign_overlay_macro");
}

TEST(MidiAssignToggle, ClicksReachTheControlsUnderneathAndTheCrossLeavesAssignMode)
{
    ToggleRig rig;
    rig.assign.controller.setAssignMode(true); // the overlay hears of it at once
    ovra::test::deliverQueuedMessages();
    rig.driver->click(rig.driver->centreOf(rig.under));
    EXPECT_EQ(rig.underClicks, 1) << "the overlay takes no click itself";

    // The overlay lets clicks through but its child, the cross, still takes them.
    rig.driver->click(rig.driver->centreOf(rig.overlay.closeButton()));
    EXPECT_FALSE(rig.assign.controller.isAssignMode());
    EXPECT_FALSE(rig.overlay.closeButton().isVisible());
}

TEST(MidiAssignToggle, TheCrossEndsAMacroAssignmentAndReturnsToTheModeBeforeIt)
{
    for (const bool before : {false, true})
    {
        ToggleRig rig;
        // The mode is set before the macro assignment begins, because that is the mode the cross
        // has to bring back. From off, one click hides the overlay; from on, the macro ends but
        // assign mode and the cross stay.
        rig.assign.controller.setAssignMode(before);
        rig.assign.controller.beginMacroAssign(3);
        ovra::test::deliverQueuedMessages();
        ASSERT_TRUE(rig.overlay.closeButton().isVisible());
        rig.driver->click(rig.driver->centreOf(rig.overlay.closeButton()));
        // 0 means that no macro is waiting for an assignment.
        EXPECT_EQ(rig.assign.controller.pendingMacro(), 0);
        EXPECT_EQ(rig.assign.controller.isAssignMode(), before);
        EXPECT_EQ(rig.overlay.closeButton().isVisible(), before);
    }
}
