/*
 * Pins down how the pad selector's popup menu looks, first by direct calls into the look and then
 * through a real menu on screen. The direct tests draw into small transparent images and compare
 * them by pixel or by summed alpha, so they depend on relations between two drawings rather than
 * on stored pictures. The look is measured against its base classes, whose versions are reached
 * with qualified calls. The last test needs a focused window and a running message queue, and
 * closes its menu before the look goes away.
 */
#include "ui/kit/WaveformPadSelectorLookAndFeel.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"
#include "ui/kit/MachineAssets.h"

#include <gtest/gtest.h>

#include <algorithm>

using ovra::ui::WaveformPadSelectorLookAndFeel;

namespace
{
// Starts from a cleared transparent image, so alpha above zero marks a pixel the callback drew.
// The size equals the text area used by the tests, which lets image columns be read as text
// positions.
juce::Image drawn(const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image image(juce::Image::ARGB, 200, 26, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    draw(g);
    return image;
}

// Walks the size of the first image, so a larger second one would not be noticed. The callers pass
// two images from drawn(), which have the same size.
bool sameImage(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// How much ink (alpha) lies in a column range.
int inkIn(const juce::Image& image, int from, int to)
{
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = from; x < to; ++x)
            ink += image.getPixelAt(x, y).getAlpha();
    return ink;
}
} // namespace

TEST(PadSelectorLook, RowsAreLowerAndTheMenuHasNoBorder)
{
    // Declared before the look, so the assets are still loaded when the look is destroyed.
    ovra::test::LoadedFaceAssets assets;
    WaveformPadSelectorLookAndFeel look;
    ovra::ui::PadMenuLookAndFeel padMenus(false);
    int width = 0;
    int height = 0;
    look.getIdealPopupMenuItemSize("A1 - Kick", false, 20, width, height);
    EXPECT_EQ(height, 26);
    padMenus.getIdealPopupMenuItemSize("A1 - Kick", false, 20, width, height);
    EXPECT_EQ(height, 34);
    int baseWidth = 0;
    int baseHeight = 0;
    // The qualified call skips the overrides in between and gives the plain V4 height for a
    // separator, the value the look has to match.
    look.juce::LookAndFeel_V4::getIdealPopupMenuItemSize({}, true, 20, baseWidth, baseHeight);
    look.getIdealPopupMenuItemSize({}, true, 20, width, height);
    EXPECT_EQ(height, baseHeight) << "a separator keeps the base height";
    EXPECT_EQ(look.getPopupMenuBorderSize(), 0);
    EXPECT_EQ(padMenus.getPopupMenuBorderSize(), 10);
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 17.0f);
}

TEST(PadSelectorLook, ThePadPartIsBoldAndTheRestRegular)
{
    ovra::test::LoadedFaceAssets assets;
    WaveformPadSelectorLookAndFeel look;
    const auto font = look.getPopupMenuFont();
    const juce::Rectangle<int> area(0, 0, 200, 26);

    // Without " - " the text is drawn exactly as the base look draws it.
    const auto plain = drawn([&](juce::Graphics& g) { look.drawMenuItemText(g, "Bank A", area, font, juce::Justification::centred); });
    // The qualified call goes past the selector's own override to the one it inherits, with the
    // same text, area and font.
    const auto base = drawn([&](juce::Graphics& g)
                            { look.PadMenuLookAndFeel::drawMenuItemText(g, "Bank A", area, font, juce::Justification::centred); });
    EXPECT_TRUE(sameImage(plain, base));

    // "A1" in bold carries more ink than the same letters drawn regular; the rest starts right after.
    const auto item = drawn([&](juce::Graphics& g) { look.drawMenuItemText(g, "A1 - Kick", area, font, juce::Justification::centred); });
    const auto regular = drawn([&](juce::Graphics& g)
                               {
                                   g.setFont(font);
                                   g.drawText("A1 - Kick", area, juce::Justification::centredLeft, false);
                               });
    const auto bold = ovra::ui::MachineAssets::boldFont(font.getHeight());
    // Column where the regular part begins: the bold width of "A1", rounded, plus one pixel. The
    // ink comparison stops one column earlier, so the start of the next part cannot tip it.
    const int column = juce::roundToInt(bold.getStringWidthFloat("A1")) + 1;
    EXPECT_GT(inkIn(item, 0, column - 1), inkIn(regular, 0, column - 1));
    EXPECT_GT(inkIn(item, column, 200), 0);
    EXPECT_EQ(inkIn(item, 190, 200), 0) << "left aligned whatever was asked for";

    // A leading " - ": an empty bold part of 1 px, everything regular from there.
    const auto leading = drawn([&](juce::Graphics& g) { look.drawMenuItemText(g, " - Kick", area, font, juce::Justification::centred); });
    // The bold part is empty here, so its width is 0 and the same sum gives 0 + 1 = 1. The
    // expected picture is therefore the whole text, regular, in the area trimmed by one pixel.
    const auto shifted = drawn([&](juce::Graphics& g)
                               {
                                   g.setFont(font);
                                   g.drawFittedText(" - Kick", area.withTrimmedLeft(1), juce::Justification::centredLeft, 1);
                               });
    EXPECT_TRUE(sameImage(leading, shifted));
}

// The current pad's row carries a tick: the tick has a column of its own, left of the text,
// and every row's text starts after it, ticked or not.
TEST(PadSelectorLook, TheTickOfTheCurrentPadLiesLeftOfItsName)
{
    ovra::test::LoadedFaceAssets assets;
    WaveformPadSelectorLookAndFeel look;
    const juce::Rectangle<int> area(0, 0, 200, 26);
    const auto row = [&](bool ticked)
    {
        return drawn([&](juce::Graphics& g)
                     { look.drawPopupMenuItem(g, area, false, true, false, ticked, false, "A1 - Kick", {}, nullptr, nullptr); });
    };
    const auto plain = row(false);
    const auto ticked = row(true);
    // The start values stand for "nothing found": a left edge at the full width and a right edge
    // at -1. The two asserts below rely on them to tell a missing tick or text from a misplaced
    // one.
    int textLeft = area.getWidth();
    int tickLeft = area.getWidth();
    int tickRight = -1;
    for (int x = 0; x < area.getWidth(); ++x)
        for (int y = 0; y < area.getHeight(); ++y)
        {
            // The text's left edge is taken from the unticked row, since in the ticked one the
            // tick itself would be the leftmost ink.
            if (plain.getPixelAt(x, y).getAlpha() > 0)
                textLeft = std::min(textLeft, x);
            // The tick is whatever differs between the two rows. If a tick also shifted the name,
            // the differing columns would reach into the text and the last check would fail.
            if (ticked.getPixelAt(x, y) != plain.getPixelAt(x, y))
            {
                tickLeft = std::min(tickLeft, x);
                tickRight = std::max(tickRight, x);
            }
        }
    ASSERT_GE(tickRight, 0) << "no tick drawn";
    ASSERT_LT(textLeft, area.getWidth()) << "no text drawn";
    EXPECT_LT(tickRight, textLeft) << "the tick (x " << tickLeft << "-" << tickRight << ") runs into the name";
}

TEST(PadSelectorLook, AMenuInTheLookHasRowsOf26PixelsAndNoBorder)
{
    ovra::test::LoadedFaceAssets assets;
    WaveformPadSelectorLookAndFeel look;
    // Menus close at once while no window of the program has the focus.
    ovra::test::FaceStage stage{300, 200};
    ovra::test::UiDriver driver(stage);
    stage.toFront(true);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return stage.getPeer()->isFocused(); }, 30.0));
    ASSERT_TRUE(ovra::test::waitForWindowSystem());

    juce::PopupMenu menu;
    // The menu does not own the look, so the look has to outlive the menu's window.
    menu.setLookAndFeel(&look);
    menu.addItem(1, "A1 - Kick");
    menu.addItem(2, "A2 - Snare");
    menu.addItem(3, "A3 - Hat");
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(stage.localAreaToGlobal(juce::Rectangle<int>(50, 50, 1, 1))));
    juce::Component* window = nullptr;
    // showMenuAsync returns before the menu is up. Its window becomes the modal component, so that
    // is polled until it shows; a timeout is caught by the assert that follows.
    ovra::test::pumpMessagesUntil(
        [&]
        {
            window = juce::Component::getCurrentlyModalComponent();
            return window != nullptr && window->isShowing();
        },
        30.0);
    ASSERT_NE(window, nullptr);
    ovra::test::ComponentSnapshot::renderAndWrite(*window, "waveform-pad-selector-menu");
    // Three rows of 26 make 78 pixels; a border above or below would add to that.
    EXPECT_EQ(window->getHeight(), 3 * 26);
    // Waits until the menu has really gone, because the look and the stage are destroyed at the
    // end of this scope.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(ovra::test::waitForMenusClosed());
}
