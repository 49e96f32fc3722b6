#include "ui/kit/ButtonComponent.h"
#include "ui/kit/ShortcutHints.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace ovra
{
namespace
{
using test::ComponentSnapshot;
using test::UiDriver;

// The framework reports no touch input on this platform: the test's button takes the events of
// the driver as touches while touching is set.
class TouchableButton : public ui::ButtonComponent
{
public:
    using ui::ButtonComponent::ButtonComponent;
    bool touching = false;

protected:
    bool isTouchInput(const juce::MouseEvent&) const override { return touching; }
};

struct ButtonRig
{
    explicit ButtonRig(ui::ButtonType type = ui::ButtonType::Standard)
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
    ASSERT_FALSE(ui::MachineAssets::isLoaded());
    ButtonRig rig(ui::ButtonType::Red);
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

// Pixels of a picture, counting how often a drawing reads them.
class ReadCountedPixels : public juce::ImagePixelData
{
public:
    ReadCountedPixels(juce::Image inner, int& reads)
        : juce::ImagePixelData(inner.getFormat(), inner.getWidth(), inner.getHeight()),
          mInner(std::move(inner)),
          mReads(reads)
    {
    }
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return mInner.getPixelData()->createLowLevelContext();
    }
    juce::ImagePixelData::Ptr clone() override { return new ReadCountedPixels(mInner.createCopy(), mReads); }
    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }
    void initialiseBitmapData(juce::Image::BitmapData& data, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        ++mReads;
        mInner.getPixelData()->initialiseBitmapData(data, x, y, mode);
    }

private:
    juce::Image mInner;
    int& mReads;
};

// A large icon with soft edges and a pattern, as the rack's arrows are, its reads counted.
juce::Image countedIcon(int& reads, juce::Colour colour)
{
    juce::Image icon(juce::Image::ARGB, 120, 96, true);
    {
        juce::Graphics g(icon);
        g.setColour(colour);
        g.fillEllipse(6.0f, 4.0f, 108.0f, 88.0f);
        g.setColour(juce::Colours::white.withAlpha(0.7f));
        for (int x = 10; x < 110; x += 9)
            g.drawLine((float)x, 8.0f, (float)(x + 30), 90.0f, 3.0f);
    }
    return juce::Image(new ReadCountedPixels(icon, reads));
}

// The stage as a fresh button would show it with the icon drawn straight from its picture.
juce::Image drawnWithIconDirectly(juce::Image withoutIcon, const ui::ButtonComponent& button,
                                  const juce::Image& icon, float scale)
{
    withoutIcon = withoutIcon.createCopy();
    juce::Graphics g(withoutIcon);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.setOrigin(button.getPosition());
    const auto area = button.getLocalBounds().toFloat();
    g.drawImage(icon, area.reduced(area.getWidth() * 0.22f, area.getHeight() * 0.22f),
                juce::RectanglePlacement::centred);
    return withoutIcon;
}

// How two pictures of one size differ: in how many pixels, and by how many levels at most in
// any channel.
struct PictureDifference
{
    int pixels = 0;
    int levels = 0;
};

PictureDifference differenceOf(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return {a.getWidth() * a.getHeight() + 1, 255};
    PictureDifference difference;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            if (p == q)
                continue;
            ++difference.pixels;
            difference.levels = std::max({difference.levels, std::abs(p.getRed() - q.getRed()),
                                          std::abs(p.getGreen() - q.getGreen()), std::abs(p.getBlue() - q.getBlue()),
                                          std::abs(p.getAlpha() - q.getAlpha())});
        }
    return difference;
}

// Whether a picture shows the icon as drawn straight from its picture. The framework's resampling
// rounds by the place of the pixels in the image it draws into, so the same icon drawn directly
// into repaints of areas that start elsewhere differs by a level in a few pixels (up to 13 of the
// cases below); the kept icon may differ by as much, never more.
::testing::AssertionResult looksAsDrawnDirectly(const juce::Image& shown, const juce::Image& direct,
                                                const ui::ButtonComponent& button, float scale)
{
    const auto difference = differenceOf(shown, direct);
    const float iconPixels = 0.56f * 0.56f * (float)button.getWidth() * (float)button.getHeight() * scale * scale;
    if (difference.levels <= 1 && (float)difference.pixels <= 0.05f * iconPixels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference.pixels << " pixels differ, by up to " << difference.levels
                                         << " levels";
}

// A button's icon (the rack's row arrows) is resampled once for the size and place it shows at,
// not at every paint; what is shown is the icon drawn straight from its picture at every scale,
// size and state, and repaints show it pixel for pixel as first drawn; a new icon or size is
// drawn anew.
TEST(ButtonComponent, AnIconIsResampledOnceForItsSizeAndLooksAsDrawnFromItsPicture)
{
    test::LoadedFaceAssets assets;
    struct Case
    {
        ui::ButtonType type;
        juce::Rectangle<int> bounds;
        float scale;
        bool lit;
    };
    const Case cases[] = {
        {ui::ButtonType::Standard, {60, 50, 28, 27}, 1.0f, false}, {ui::ButtonType::Standard, {60, 50, 28, 27}, 2.0f, false},
        {ui::ButtonType::Red, {61, 47, 28, 27}, 2.0f, false},      {ui::ButtonType::Red, {61, 47, 28, 27}, 1.5f, false},
        {ui::ButtonType::Standard, {33, 41, 77, 59}, 1.25f, false}, {ui::ButtonType::Standard, {60, 50, 28, 27}, 2.0f, true},
        {ui::ButtonType::Red, {61, 47, 28, 27}, 1.0f, true},
    };
    int reads = 0;
    int otherReads = 0;
    const auto icon = countedIcon(reads, juce::Colour(0xFF3070C0));
    const auto otherIcon = countedIcon(otherReads, juce::Colour(0xFFC05030));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.scale) + "x " + c.bounds.toString() + (c.lit ? " lit" : ""));
        ButtonRig rig(c.type);
        rig.button.setUseTintedImages(false);
        rig.button.setBounds(c.bounds);
        rig.button.setLit(c.lit, false);
        UiDriver driver(rig.stage);
        const auto withoutIcon = ComponentSnapshot::render(rig.stage, c.scale);

        rig.button.setIcon(icon);
        const auto shown = ComponentSnapshot::render(rig.stage, c.scale);
        EXPECT_TRUE(looksAsDrawnDirectly(shown, drawnWithIconDirectly(withoutIcon, rig.button, icon, c.scale),
                                         rig.button, c.scale));
        const int readsAfterFirst = reads;
        EXPECT_GE(readsAfterFirst, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(differenceOf(ComponentSnapshot::render(rig.stage, c.scale), shown).pixels, 0);
        EXPECT_EQ(reads, readsAfterFirst) << "repaints copy the icon as first drawn";

        rig.button.setIcon(otherIcon);
        EXPECT_TRUE(looksAsDrawnDirectly(ComponentSnapshot::render(rig.stage, c.scale),
                                         drawnWithIconDirectly(withoutIcon, rig.button, otherIcon, c.scale),
                                         rig.button, c.scale))
            << "another icon";
        reads = 0;
        otherReads = 0;
    }

    // Through the program's window: the first paint draws the icon, the next ones copy it.
    ButtonRig rig(ui::ButtonType::Standard);
    rig.button.setUseTintedImages(false);
    rig.button.setBounds(60, 50, 28, 27);
    rig.button.setIcon(icon);
    UiDriver driver(rig.stage);
    rig.stage.settle();
    const int readsShown = reads;
    EXPECT_GE(readsShown, 1);
    for (int i = 0; i < 3; ++i)
    {
        rig.button.repaint();
        EXPECT_FALSE(rig.stage.flushRepaints().empty());
    }
    EXPECT_EQ(reads, readsShown);
    rig.button.setBounds(60, 50, 40, 38);
    rig.stage.settle();
    EXPECT_GT(reads, readsShown) << "a new size draws the icon anew";
}
} // namespace
} // namespace ovra
