/*
 * Drives the header and the footer on a stage with no plugin behind them and checks them through
 * layout numbers, component state and rendered pixels. A header test changes the layout or the
 * readout through the header's setters, then reads the child positions, lamps, help targets or
 * repaint count that result. The expected x positions belong to a header 1200 pixels wide. State
 * carries on from step to step within a test, so the order of the calls matters.
 */
#include "ui/face/FooterComponent.h"
#include "ui/face/HeaderComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// Puts a header over the whole of a stage of the given size. The members are built in the order
// they are declared: the assets are loaded before the header exists, and the header is destroyed
// before the stage it was added to.
struct HeaderStage
{
    HeaderStage(int w, int h)
    {
        stage.setSize(w, h);
        header.setBounds(0, 0, w, h);
        stage.addAndMakeVisible(header);
    }
    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage{1200, 64};
    ovra::ui::HeaderComponent header;
};
} // namespace

TEST(HeaderComponent, PortraitAndLandscapePlaceTheirButtonsAndLamps)
{
    HeaderStage rig(1200, 64);
    EXPECT_EQ(rig.header.settingsButton.getX(), 1156);
    EXPECT_EQ(rig.header.helpButton.getX(), 1068);
    EXPECT_FALSE(rig.header.menuButton.isVisible());
    // Handing over a handler is what shows the menu button. Asking for the views button then takes
    // the menu button away again, though the handler is still set.
    rig.header.setMenuHandler([] {});
    EXPECT_TRUE(rig.header.menuButton.isVisible());
    rig.header.setViewsButtonWanted(true);
    EXPECT_TRUE(rig.header.viewsButton.isVisible());
    EXPECT_FALSE(rig.header.menuButton.isVisible());
    rig.header.setViewsButtonWanted(false);
    ComponentSnapshot::renderAndWrite(rig.stage, "header-landscape");

    // The same 1200 pixel width is laid out anew: the settings button moves 10 pixels left, from
    // 1156 to 1146. The views button shows here although it was just switched off for landscape.
    rig.header.setPortraitLayout(true);
    EXPECT_EQ(rig.header.settingsButton.getX(), 1146);
    EXPECT_EQ(rig.header.songLed.getX(), 1074);
    EXPECT_EQ(rig.header.segSongButton->getX(), 1028);
    EXPECT_EQ(rig.header.segLed.getX(), 1010);
    EXPECT_FALSE(rig.header.helpButton.isVisible());
    EXPECT_TRUE(rig.header.viewsButton.isVisible());
    EXPECT_TRUE(rig.header.segLed.isLit());
    rig.header.setSongModeLamps(true);
    EXPECT_TRUE(rig.header.songLed.isLit());
    EXPECT_FALSE(rig.header.segLed.isLit());

    int toggles = 0;
    rig.header.onSegSongClicked = [&toggles] { ++toggles; };
    UiDriver driver(rig.stage);
    // A click at the button's centre on the stage has to find its way to the callback, so this
    // also covers hit testing in the portrait layout.
    driver.click(driver.centreOf(*rig.header.segSongButton));
    EXPECT_EQ(toggles, 1);
    ComponentSnapshot::renderAndWrite(rig.stage, "header-portrait");
}

TEST(HeaderComponent, TheReadoutRepaintsOnlyOnChangesAndAnswersHelpOverItsArea)
{
    HeaderStage rig(1200, 64);
    rig.header.setRemReadout("12.0s / 10.0s", juce::Colour(0xFFE53935), 1.0f);
    rig.header.setRemReadout("12.0s / 10.0s", juce::Colour(0xFFE53935), 1.0f);
    EXPECT_EQ(rig.header.readoutRepaints(), 1) << "the same readout twice repaints once";
    const auto meter = rig.header.meterArea();
    // The meter ends 8 pixels left of the help button, whose x is 1068 at this width, so its right
    // edge is 1060.
    EXPECT_FLOAT_EQ(meter.getRight(), 1068.0f - 8.0f);
    const auto target = rig.header.helpTargetAt(meter.getCentre().toInt());
    EXPECT_EQ(target.id, "header.rem");
    EXPECT_EQ(rig.header.helpTargetAt({5, 5}).id, "");
    const auto image = ComponentSnapshot::renderAndWrite(rig.stage, "header-readout");
    // Beside the words, which lie on a dark ground of their own.
    const auto fill = ComponentSnapshot::colourAt(image, meter.getCentre().toInt().translated(78, 8));
    // The status colour 0xFFE53935 has red 229 and green 57, a gap of 172. The margin of 60 leaves
    // room for shading and still fails on a grey fill.
    EXPECT_GT(fill.getRed(), fill.getGreen() + 60) << "the meter is filled with the status colour";

    rig.header.clearRemReadout();
    EXPECT_EQ(rig.header.helpTargetAt(meter.getCentre().toInt()).id, "");
    rig.header.clearRemReadout();
    // The count covers the whole test: one repaint for the first readout and one for the first
    // clear. Clearing an empty readout adds none.
    EXPECT_EQ(rig.header.readoutRepaints(), 2);
}

TEST(FooterComponent, PaintsTheNamePlateWithSquareTopAndRoundBottomCorners)
{
    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage(600, 56);
    ovra::ui::FooterComponent footer;
    footer.setBounds(stage.getLocalBounds());
    stage.addAndMakeVisible(footer);
    const auto image = ComponentSnapshot::renderAndWrite(stage, "footer");
    EXPECT_EQ(footer.getComponentID(), "footer");
    const juce::Colour ground(0xFF202020);
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, {0, 55}), ground, 6))
        << "the bottom-left corner is rounded away";
    EXPECT_FALSE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, {0, 0}), ground, 6))
        << "the top-left corner stays square";
    // The reference colour is taken from the plate itself at x 400, well right of the searched
    // area, which ends at x 232. The check thus holds whatever the plate's shade is.
    EXPECT_GT(ComponentSnapshot::countDiffering(image, {32, 10, 200, 36},
                                                ComponentSnapshot::colourAt(image, {400, 28}), 24),
              100)
        << "the maker's name is drawn";
}
