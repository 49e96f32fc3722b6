#include "ui/face/ButtonComponent.h"
#include "ui/face/ShortcutHints.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
using test::ComponentSnapshot;
using test::UiDriver;

// The framework reports no touch input on this platform: the test's button takes the events of
// the driver as touches while touching is set.
class TouchableButton : public ButtonComponent
{
public:
    using ButtonComponent::ButtonComponent;
    bool touching = false;

protected:
    bool isTouchInput(const juce::MouseEvent&) const override { return touching; }
};

struct ButtonRig
{
    explicit ButtonRig(ButtonType type = ButtonType::Standard)
        : button(type)
    {
        button.setComponentID("button-under-test");
        button.setBounds(60, 50, 100, 100);
        stage.addAndMakeVisible(button);
        button.onPress = [this] { presses.push_back(juce::Time::getMillisecondCounterHiRes()); };
        button.onRelease = [this] { ++releases; };
    }
    juce::Point<int> centre() const { return {110, 100}; }

    test::FaceStage stage;
    TouchableButton button;
    std::vector<double> presses;
    int releases = 0;
};

TEST(ButtonComponent, ARedButtonWithoutImagesIsAFlatRoundedRectAndShrinksWhenPressed)
{
    ASSERT_FALSE(MachineAssets::isLoaded());
    ButtonRig rig(ButtonType::Red);
    auto idle = ComponentSnapshot::renderAndWrite(rig.stage, "button-red-flat");
    EXPECT_EQ(ComponentSnapshot::colourAt(idle, rig.stage, "button-under-test", {50, 50}),
              juce::Colour(0xFFAA3333));
    EXPECT_EQ(ComponentSnapshot::colourAt(idle, rig.stage, "button-under-test", {1, 50}),
              juce::Colour(0xFFAA3333));
    EXPECT_NE(ComponentSnapshot::colourAt(idle, rig.stage, "button-under-test", {0, 0}),
              juce::Colour(0xFFAA3333))
        << "rounded corner";

    rig.button.setLit(true, false);
    auto pressed = ComponentSnapshot::renderAndWrite(rig.stage, "button-red-flat-pressed");
    EXPECT_TRUE(
        test::closeColour(ComponentSnapshot::colourAt(pressed, rig.stage, "button-under-test", {50, 50}),
                          juce::Colour(0xFFAA3333).overlaidWith(juce::Colour(0x30000000)), 1));
    EXPECT_EQ(ComponentSnapshot::colourAt(pressed, rig.stage, "button-under-test", {0, 50}),
              juce::Colour(0xFF202020))
        << "97 % of the size about the centre leaves the edge uncovered";
}

TEST(ButtonComponent, HeldWithAutoRepeatPressesAtOnceAfter400AndThenEvery60ms)
{
    ButtonRig rig;
    rig.button.setAutoRepeat(true, 400, 60);
    UiDriver driver(rig.stage);
    const double start = juce::Time::getMillisecondCounterHiRes();
    driver.press(rig.centre());
    ASSERT_EQ(rig.presses.size(), 1u);
    EXPECT_TRUE(rig.button.isLit());
    // Enough repeats that a late first tick of the 60 ms timer weighs little in the average.
    ASSERT_TRUE(test::waitUntil([&] { return rig.presses.size() >= 20; }, test::uiWaitLimitMs));
    driver.release(rig.centre());
    // The message thread's timers never run early (only late): the first repeat comes no sooner
    // than 400 ms after the press, and the repeats, which catch up after a late tick, no closer
    // than 60 ms apart on average.
    EXPECT_GE(rig.presses[1] - start, 395.0);
    const double averageGap = (rig.presses.back() - rig.presses[1]) / double(rig.presses.size() - 2);
    EXPECT_GE(averageGap, 50.0);
    EXPECT_EQ(rig.releases, 1);
    const auto count = rig.presses.size();
    // Had the repeat timer gone on, it would have run before a 60 ms timer started now.
    ASSERT_TRUE(test::waitForOwnTimerTicks(60, 2));
    EXPECT_EQ(rig.presses.size(), count) << "nothing repeats after the release";
}

TEST(ButtonComponent, DraggingFarStopsTheRepeatButKeepsTheButtonHeld)
{
    ButtonRig rig;
    rig.button.setAutoRepeat(true, 400, 60);
    UiDriver driver(rig.stage);
    driver.press(rig.centre());
    driver.dragTo(rig.centre() + juce::Point<int>(8, 0));
    driver.dragTo(rig.centre() + juce::Point<int>(20, 0));
    // The repeat's first tick, had it stayed armed, runs before a 400 ms timer started now.
    ASSERT_TRUE(test::waitForOwnTimerTicks(400));
    EXPECT_EQ(rig.presses.size(), 1u);
    EXPECT_TRUE(rig.button.isLit());
    driver.release(rig.centre());
    EXPECT_EQ(rig.releases, 1);
}

TEST(ButtonComponent, WithALongPressHandlerTheSecondaryClickIsTheLongPress)
{
    ButtonRig rig;
    int longPresses = 0;
    rig.button.onLongPress = [&] { ++longPresses; };
    UiDriver driver(rig.stage);
    struct Case
    {
        const char* name;
        int kind; // 0 left, 1 right, 2 control-left
        size_t presses;
        int longs;
    };
    for (const auto& c : {Case{"left", 0, 1, 0}, Case{"right", 1, 0, 1}, Case{"control-left", 2, 0, 1}})
    {
        rig.presses.clear();
        rig.releases = 0;
        longPresses = 0;
        if (c.kind == 0)
            driver.click(rig.centre());
        else if (c.kind == 1)
            driver.rightClick(rig.centre());
        else
            driver.ctrlClick(rig.centre());
        EXPECT_EQ(rig.presses.size(), c.presses) << c.name;
        EXPECT_EQ(longPresses, c.longs) << c.name;
        EXPECT_EQ(rig.releases, 1) << c.name;
    }
}

TEST(ButtonComponent, ATouchHeldHalfASecondIsALongPressAShortOnePressesAtTheRelease)
{
    ButtonRig rig;
    int longPresses = 0;
    rig.button.onLongPress = [&] { ++longPresses; };
    UiDriver driver(rig.stage);
    rig.button.touching = true;
    driver.press(rig.centre());
    ASSERT_TRUE(test::waitUntil([&] { return longPresses == 1; }, test::uiWaitLimitMs));
    driver.release(rig.centre());
    EXPECT_EQ(longPresses, 1);
    EXPECT_TRUE(rig.presses.empty());
    EXPECT_EQ(rig.releases, 1);

    // The press's own messages delivered, and released long before the 500 ms.
    driver.press(rig.centre());
    EXPECT_TRUE(rig.presses.empty()) << "the press waits for the release";
    driver.release(rig.centre());
    EXPECT_EQ(rig.presses.size(), 1u);
    EXPECT_EQ(longPresses, 1);
}

TEST(ButtonComponent, PressedInCodeAndHiddenWhileHeld)
{
    ButtonRig rig;
    rig.button.setLit(true, false);
    EXPECT_TRUE(rig.presses.empty());
    rig.button.setLit(false, false);
    EXPECT_EQ(rig.releases, 1) << "every release reports";
    rig.button.setLit(true, true);
    rig.button.setLit(true, true);
    EXPECT_EQ(rig.presses.size(), 1u);

    UiDriver driver(rig.stage);
    rig.button.setLit(false, false);
    driver.press(rig.centre());
    ASSERT_TRUE(rig.button.isLit());
    const int releasesBefore = rig.releases;
    rig.button.setVisible(false);
    EXPECT_FALSE(rig.button.isLit());
    EXPECT_EQ(rig.releases, releasesBefore + 1);
}

TEST(ButtonComponent, AFlashShowsThePressedPictureForItsTime)
{
    test::LoadedFaceAssets assets;
    ButtonRig rig;
    UiDriver driver(rig.stage);
    const auto idle = ComponentSnapshot::renderAndWrite(rig.stage, "button-grey");
    // Long enough to outlast the snapshots below on a busy machine.
    rig.button.flashPressed(1500);
    EXPECT_TRUE(rig.button.isFlashing());
    const auto flashed = ComponentSnapshot::renderAndWrite(rig.stage, "button-grey-flash");
    const auto idleCentre = ComponentSnapshot::colourAt(idle, rig.stage, "button-under-test", {50, 30});
    const auto flashCentre = ComponentSnapshot::colourAt(flashed, rig.stage, "button-under-test", {50, 30});
    EXPECT_LT(flashCentre.getBrightness(), idleCentre.getBrightness() - 0.05f)
        << "the pressed picture is darker";
    // The idle button casts its shadow away from the light (to the right and down here).
    EXPECT_LT(ComponentSnapshot::colourAt(idle, {165, 110}).getBrightness(),
              ComponentSnapshot::colourAt(flashed, {165, 110}).getBrightness() + 0.001f);
    EXPECT_TRUE(test::waitUntil([&] { return !rig.button.isFlashing(); }, test::uiWaitLimitMs))
        << "the flash ends by itself";
    EXPECT_TRUE(rig.presses.empty());
}

TEST(ButtonComponent, TheKeyHintShowsWhileThePointerRestsWhenHintsAreOn)
{
    test::LoadedFaceAssets assets;
    ButtonRig rig;
    rig.button.keyHint.key = 55; // keypad 3
    UiDriver driver(rig.stage);
    ui::shortcutHintsEnabled = false;
    driver.move(rig.centre());
    EXPECT_FALSE(rig.button.keyHint.visible);
    driver.move({5, 5});
    ui::shortcutHintsEnabled = true;
    driver.move(rig.centre());
    EXPECT_TRUE(rig.button.keyHint.visible);
    EXPECT_EQ(rig.button.keyHint.text, "NUM 3");
    const auto shown = ComponentSnapshot::renderAndWrite(rig.stage, "button-key-hint");
    // The dark box is centred; left of its text it darkens the grey cap.
    EXPECT_LT(ComponentSnapshot::colourAt(shown, rig.stage, "button-under-test", {28, 50}).getBrightness(),
              0.3f);
    EXPECT_GT(ComponentSnapshot::colourAt(shown, rig.stage, "button-under-test", {50, 20}).getBrightness(),
              0.45f);
    driver.move({5, 5});
    EXPECT_FALSE(rig.button.keyHint.visible);
    ui::shortcutHintsEnabled = false;
}
} // namespace
} // namespace ovra
