/*
 * Drives the programming section through a stage in its landscape and portrait layouts. The
 * landscape test follows a screen mode from the manager to the lamps and the callback, and from a
 * click back to the manager. The others check the button callbacks, and what switching the layout
 * does to positions, labels and text scale.
 */
#include "ui/face/ProgrammingComponent.h"
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// Members are destroyed in reverse order, so the section goes before the stage it is a child of,
// and the assets outlive both.
struct ProgrammingStage
{
    ProgrammingStage(int width, int height)
        : stage(width, height)
    {
        section.setBounds(0, 0, width, height);
        stage.addAndMakeVisible(section);
    }
    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage;
    ovra::ui::ProgrammingComponent section;
};
} // namespace

TEST(ProgrammingComponent, LandscapeColumnsAndLampsFollowTheScreenMode)
{
    ProgrammingStage s(872, 130);
    EXPECT_EQ(s.section.button(0).getX(), 148) << "columns of 90 after the 120-pixel left column";
    EXPECT_EQ(s.section.button(0).getWidth(), 33);
    // Button 7 stands in the last column, at 120 + 630 + 28 = 778. The 28 centres a 33-pixel
    // button in 90, rounded down. Eight columns end at 120 + 720 = 840, the title's width.
    EXPECT_EQ(s.section.button(7).getX(), 120 + 7 * 90 + 28);
    EXPECT_EQ(s.section.title().getBounds(), juce::Rectangle<int>(0, 4, 840, 34));
    auto* songLed =
        dynamic_cast<ovra::ui::LedIndicatorComponent*>(ComponentSnapshot::findById(s.section, "led-song"));
    auto* segmentLed =
        dynamic_cast<ovra::ui::LedIndicatorComponent*>(ComponentSnapshot::findById(s.section, "led-segment"));
    ASSERT_NE(songLed, nullptr);
    ASSERT_NE(segmentLed, nullptr);
    EXPECT_TRUE(segmentLed->isLit());

    UiDriver driver(s.stage);
    const auto songButton = driver.centreOf(s.section.songSegmentButton());
    driver.click(songButton);
    EXPECT_TRUE(segmentLed->isLit()) << "no manager attached: nothing changes";

    ovra::frontpanel::ScreenModeManager screen;
    std::vector<bool> told;
    s.section.onSongModeChanged = [&told](bool song) { told.push_back(song); };
    // Toggled before it is attached, so the section has to read the mode on attaching instead of
    // waiting for a change.
    screen.toggleMode();
    s.section.setScreenModeManager(&screen);
    EXPECT_TRUE(songLed->isLit()) << "a manager in song mode lights the song lamp at once";
    EXPECT_FALSE(segmentLed->isLit());
    driver.click(songButton);
    EXPECT_EQ(screen.mode, ovra::frontpanel::ScreenModeManager::segmentMode);
    EXPECT_TRUE(segmentLed->isLit());
    // The true came from attaching the manager and the false from the click. The earlier click
    // without a manager came before the callback was set.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    const auto image = ComponentSnapshot::renderAndWrite(s.stage, "programming-landscape");
    // Both lamps are sampled at the same offset and only compared with each other, so no exact
    // lamp colour is fixed here.
    const auto lit = ComponentSnapshot::colourAt(image, s.stage, "led-segment", {6, 6});
    const auto unlit = ComponentSnapshot::colourAt(image, s.stage, "led-song", {6, 6});
    EXPECT_GT(lit.getBrightness(), unlit.getBrightness());
    ComponentSnapshot::renderAndWrite(s.stage, "programming-landscape-2x", 2.0f);

    EXPECT_EQ(s.section.helpTargetAt(songLed->getBounds().getCentre()).id, "led-song");
    // Two pixels from the top is above the title, which starts at y 4.
    EXPECT_EQ(s.section.helpTargetAt({400, 2}).id, "");
    // The manager is declared after the stage struct and is destroyed first, so the section must
    // let go of it while both still exist.
    s.section.setScreenModeManager(nullptr);
    EXPECT_EQ(screen.listenerCount(), 0u);
}

TEST(ProgrammingComponent, ButtonsReportTheirIndexOnPressAndRelease)
{
    ProgrammingStage s(872, 130);
    std::vector<std::string> events;
    s.section.onButtonPressed = [&events](int i) { events.push_back("press " + std::to_string(i)); };
    s.section.onButtonReleased = [&events](int i) { events.push_back("release " + std::to_string(i)); };
    UiDriver driver(s.stage);
    const auto centre = driver.centreOf(s.section.button(5));
    // Press and release are sent separately so that the list can be read in between. Comparing the
    // whole list also catches a report made twice.
    driver.press(centre);
    EXPECT_EQ(events, (std::vector<std::string>{"press 5"})) << "reported when the mouse goes down";
    driver.release(centre);
    EXPECT_EQ(events, (std::vector<std::string>{"press 5", "release 5"}));
}

TEST(ProgrammingComponent, PortraitHidesTheSongColumnAndShortensSegLength)
{
    ProgrammingStage s(400, 120);
    // The constructor has already set the size, so the switch itself must lay the buttons out
    // again for the positions below to hold.
    s.section.setPortraitLayout(true);
    EXPECT_FALSE(s.section.songSegmentButton().isVisible());
    EXPECT_FALSE(ComponentSnapshot::findById(s.section, "led-song")->isVisible());
    // 400 / 8 gives columns of 50, which leaves 3 pixels on each side of a 44-pixel button.
    EXPECT_EQ(s.section.button(0).getX(), (50 - 44) / 2) << "the eight buttons share the full width";
    EXPECT_EQ(s.section.button(0).getWidth(), 44);
    EXPECT_EQ(s.section.lowerLabelShown(4), "SegLen");
    EXPECT_FLOAT_EQ(s.section.title().textScale, 1.25f);
    ComponentSnapshot::renderAndWrite(s.stage, "programming-portrait");

    // Still in portrait here: turning the label scale off brings the title to 1.0 although the
    // layout had set 1.25. Entering portrait again then restores 1.25.
    s.section.setLabelScale(true);
    s.section.setLabelScale(false);
    EXPECT_FLOAT_EQ(s.section.title().textScale, 1.0f) << "the label switch alone sets the scale";
    s.section.setPortraitLayout(false);
    s.section.setPortraitLayout(true);
    EXPECT_FLOAT_EQ(s.section.title().textScale, 1.25f);
    s.section.setPortraitLayout(false);
    EXPECT_EQ(s.section.lowerLabelShown(4), "Seg Length");
    EXPECT_TRUE(s.section.songSegmentButton().isVisible());
}
