/*
 * Checks the arithmetic that places the machine, its launcher, the browser panel, the numpad
 * column and the full-screen views in a view of a given size, along with two small value
 * conversions. The functions are called with plain numbers and no component is created, so a
 * failure points at a formula. Full-screen placements pair whole-number bounds in unscaled units
 * with a transform onto the view, while the machine fits give float rectangles already in view
 * coordinates. Rounding of those bounds explains the one-pixel tolerances after a transform. Panel
 * widths from sidePanelWidth are fed into the fits, so the two are also tested as a chain.
 */
#include "ui/mainview/MachineViewLayout.h"

#include "ui/kit/HexColour.h"

#include <gtest/gtest.h>

using namespace ovra::ui::mainview;

TEST(MachineViewLayout, BrowserWidthsAreKeptBetweenTheirLimits)
{
    struct Case
    {
        int requested, view, expected;
    };
    // The minimum wins when a view is too narrow for both limits: 900 is cut to 580 in a view of
    // 1000, but to 200 in one of 500. The upper limit is no fixed share of the view, since 58 % of
    // 500 would have allowed 290.
    for (const auto& c : {Case{150, 1000, 200}, Case{900, 1000, 580}, Case{200, 500, 200},
                          Case{900, 500, 200}, Case{300, 1317, 300}})
        EXPECT_EQ(browserPanelWidth(c.requested, c.view), c.expected) << c.requested << " in " << c.view;
}

// No side here is under 600, so nothing is scaled. 600 x 1600 sits exactly on the limit and must
// still give the identity.
TEST(MachineViewLayout, FullScreenViewsTakeTheWholeViewLandscapeAndUpright)
{
    // 894 x 647: the default window under its menu bar.
    for (const auto& [w, h] : {std::pair{894, 671}, std::pair{894, 647}, std::pair{700, 1000}, std::pair{671, 894},
                               std::pair{1317, 839}, std::pair{1920, 1080}, std::pair{600, 1600}})
    {
        const auto placement = fullScreenPlacement(w, h);
        EXPECT_EQ(placement.bounds, juce::Rectangle<int>(0, 0, w, h)) << w << "x" << h;
        EXPECT_TRUE(placement.transform.isIdentity()) << w << "x" << h;
    }
}

TEST(MachineViewLayout, AViewThatNeedsAWiderToolbarIsScaledToANarrowWindowsWidthAndFillsIt)
{
    // The third argument raises the minimum width to 894. At 700 the scale is 700 / 894 = 0.783,
    // and the height has to grow to about 1000 / 0.783 = 1277 units for the scaled view to reach
    // the bottom.
    const auto upright = fullScreenPlacement(700, 1000, toolbarViewMinWidth);
    EXPECT_FLOAT_EQ(upright.scale, 700.0f / 894.0f);
    EXPECT_EQ(upright.bounds.getWidth(), 894);
    const auto covered = upright.bounds.toFloat().transformedBy(upright.transform);
    EXPECT_NEAR(covered.getWidth(), 700.0f, 1.0f);
    EXPECT_NEAR(covered.getHeight(), 1000.0f, 1.0f);
    // A width equal to the minimum is wide enough and must not be scaled.
    const auto whole = fullScreenPlacement(894, 671, toolbarViewMinWidth);
    EXPECT_EQ(whole.bounds, juce::Rectangle<int>(0, 0, 894, 671));
    EXPECT_TRUE(whole.transform.isIdentity());
}

TEST(MachineViewLayout, BelowTheirMinimumFullScreenViewsAreScaledUniformlyAndStillFillTheView)
{
    struct Case
    {
        int width, height;
        float scale;
    };
    // The scale is the smaller of width / 600 and height / 600, so that both minimums hold. For
    // 400 x 300 that is min(0.667, 0.5) = 0.5, giving 800 x 600 units; scaling by the width would
    // leave a height of 450, under the minimum.
    for (const auto& c : {Case{800, 500, 500.0f / 600.0f}, Case{560, 860, 560.0f / 600.0f},
                          Case{400, 300, 300.0f / 600.0f}})
    {
        const auto placement = fullScreenPlacement(c.width, c.height);
        const auto where = juce::String(c.width) + "x" + juce::String(c.height);
        EXPECT_NEAR(placement.scale, c.scale, 1e-4f) << where;
        EXPECT_GE(placement.bounds.getWidth(), fullScreenMinWidth) << where;
        EXPECT_GE(placement.bounds.getHeight(), fullScreenMinHeight) << where;
        const auto covered = placement.bounds.toFloat().transformedBy(placement.transform);
        EXPECT_NEAR(covered.getX(), 0.0f, 1e-3f) << where;
        EXPECT_NEAR(covered.getY(), 0.0f, 1e-3f) << where;
        EXPECT_NEAR(covered.getWidth(), static_cast<float>(c.width), 1.0f) << where;
        EXPECT_NEAR(covered.getHeight(), static_cast<float>(c.height), 1.0f) << where;
    }
}

TEST(MachineViewLayout, TheMixerDeskTakesTheWholeViewAndKeepsItsHeadersWidthWhenUpright)
{
    // 1200 x 400 shows that the desk has a minimum width but, unlike the other full-screen views,
    // is not scaled for a height under 600.
    for (const auto& [w, h] : {std::pair{894, 671}, std::pair{1317, 839}, std::pair{1200, 400}})
    {
        const auto whole = mixerDeskPlacement(w, h);
        EXPECT_EQ(whole.bounds, juce::Rectangle<int>(0, 0, w, h));
        EXPECT_TRUE(whole.transform.isIdentity());
    }
    const auto upright = mixerDeskPlacement(560, 860);
    EXPECT_FLOAT_EQ(upright.scale, 560.0f / 894.0f);
    // 860 / 0.6264 = 1372.9 is rounded down. A height of 1373 would end at 860.04, past the edge
    // of the view, while 1372 ends at 859.4.
    EXPECT_EQ(upright.bounds, juce::Rectangle<int>(0, 0, 894, 1372));
    const auto corner = juce::Point<float>(894.0f, 1372.0f).transformedBy(upright.transform);
    EXPECT_NEAR(corner.x, 560.0f, 1e-3f);
    EXPECT_LE(corner.y, 860.0f);
    EXPECT_GT(corner.y, 859.0f) << "as tall as the view";
}

TEST(MachineViewLayout, TheMachineSitsRightOfTheLauncherOrAgainstABrowser)
{
    // Default ratios mean no strips around the frame, so the machine keeps its own 1117.4 x 839
    // proportions.
    const StripRatios none;
    const auto beside = fitMachine(none, 1317, 839, 0);
    // The launcher takes 188.018 at this height, then come a gap of 12 and a right margin of 18.
    // The 1098.98 left would allow a scale of 0.984, but the height allows 803 / 839 = 0.957, so
    // the height decides.
    const auto space = 1317.0f - 188.018f - 12.0f - 18.0f;
    EXPECT_FLOAT_EQ(beside.scale, std::min(space / 1117.4f, (839.0f - 36.0f) / 839.0f));
    // At that scale the machine is 1069.4 wide. The 29.5 left over is split evenly, which puts the
    // left edge at 200.018 + 14.8 = 214.8.
    EXPECT_NEAR(beside.machineBounds.getX(), 200.018f + (space - 1117.4f * beside.scale) / 2.0f, 1e-3f);
    EXPECT_NEAR(beside.machineBounds.getY(), (839.0f - 839.0f * beside.scale) / 2.0f, 1e-3f);

    // With a panel the launcher's space is not reserved: the machine starts at the panel's edge
    // without a gap, still centred on the height.
    const auto against = fitMachine(none, 1000, 839, 300);
    EXPECT_NEAR(against.machineBounds.getX(), 300.0f, 1e-3f);
    EXPECT_NEAR(against.machineBounds.getCentreY(), 839.0f / 2.0f, 0.5f);
}

TEST(MachineViewLayout, TheMachineKeepsItsMarginAtEverySize)
{
    const StripRatios none;
    for (const auto& size :
         {juce::Point<int>(560, 396), juce::Point<int>(894, 647), juce::Point<int>(1000, 676),
          juce::Point<int>(1200, 776), juce::Point<int>(1920, 1056), juce::Point<int>(2234, 1654),
          juce::Point<int>(1317, 839)})
        for (const int panel : {0, 300})
        {
            const auto fit = fitMachine(none, size.x, size.y, panel);
            // The margin of 18 does not shrink with the window. The left side is open here because
            // the launcher or the panel bounds it, which is checked below.
            const auto inside = juce::Rectangle<float>(0.0f, 18.0f, static_cast<float>(size.x) - 18.0f,
                                                       static_cast<float>(size.y) - 36.0f);
            EXPECT_TRUE(inside.expanded(1e-3f).contains(fit.machineBounds))
                << size.toString() << " panel " << panel << ": " << fit.machineBounds.toString();
            // The launcher's width follows the view's height: 188.018 at 839, but 188.018 * 396 /
            // 839 = 88.7 in the 560 x 396 view. The panel's width is in view pixels and is not
            // scaled.
            const auto left =
                panel > 0 ? static_cast<float>(panel) : 188.018f * static_cast<float>(size.y) / 839.0f;
            EXPECT_GE(fit.machineBounds.getX(), left - 1e-3f) << size.toString();
        }
}

TEST(MachineViewLayout, UprightTheNumpadAndLauncherColumnStandsBesideTheScaledMachine)
{
    struct Case
    {
        int width, height, panel;
    };
    // Height over width runs from about 1.4 to nearly 3, and the design size that fitPortrait
    // returns must stay within its limits across that range.
    for (const auto& c : {Case{700, 1026, 0}, Case{800, 1176, 0}, Case{560, 1654, 0}, Case{1100, 1654, 0},
                          Case{421, 600, 0}})
    {
        const auto fit = fitPortrait(c.width, c.height, c.panel);
        const auto where = juce::String(c.width) + "x" + juce::String(c.height);
        const auto inside = juce::Rectangle<float>(static_cast<float>(c.panel) + 18.0f, 18.0f,
                                                   static_cast<float>(c.width - c.panel) - 36.0f,
                                                   static_cast<float>(c.height) - 36.0f)
                                .expanded(1e-2f);
        EXPECT_TRUE(inside.contains(fit.machineBounds)) << where << fit.machineBounds.toString();
        EXPECT_TRUE(inside.contains(fit.column)) << where << fit.column.toString();
        EXPECT_FALSE(fit.column.intersects(fit.machineBounds)) << where;
        EXPECT_GE(fit.designWidth, portraitFaceMinWidth) << where;
        EXPECT_LE(fit.designWidth, portraitFaceMaxWidth) << where;
        EXPECT_GE(fit.designHeight, portraitMinHeight) << where;
        EXPECT_LE(fit.designHeight, portraitMaxHeight) << where;
        // One scale for the face and the column; the numpad fits the column's width.
        EXPECT_NEAR(fit.machineBounds.getWidth(), static_cast<float>(fit.designWidth) * fit.scale, 1e-2f)
            << where;
        EXPECT_NEAR(fit.machineBounds.getHeight(), static_cast<float>(fit.designHeight) * fit.scale, 1e-2f)
            << where;
        EXPECT_NEAR(fit.column.getWidth(), static_cast<float>(portraitColumnWidth) * fit.scale, 1e-2f)
            << where;
        EXPECT_NEAR(fit.column.getHeight(), fit.machineBounds.getHeight(), 1e-2f) << where;
        // The column stands to the left of the machine, and the gap between them shrinks with the
        // same scale.
        EXPECT_NEAR(fit.machineBounds.getX() - fit.column.getRight(),
                    static_cast<float>(portraitGap) * fit.scale, 1e-2f)
            << where;
    }
}

TEST(MachineViewLayout, ABrowserTakesABoundedShareSoThatTheMachineStaysReadable)
{
    // Landscape: the panel takes what the machine leaves free beside the launcher, or a quarter of
    // the view, whichever is more; never less than its minimum.
    struct Case
    {
        int requested, width, height, expected;
    };
    // 300 in 894 x 671 is cut to a quarter, 894 / 4 = 223. In 1920 x 1080 the machine is 1117.4 *
    // 1044 / 839 = 1390.4 wide, so 1920 - 1390.4 - 18 leaves 511, more than the quarter of 480. In
    // 500 x 400 the quarter is 125 and the minimum of 200 wins.
    for (const auto& c : {Case{300, 894, 671, 223}, Case{150, 894, 671, 200}, Case{300, 1920, 1080, 300},
                          Case{900, 1920, 1080, 511}, Case{300, 500, 400, 200}})
        EXPECT_EQ(sidePanelWidth(c.requested, c.width, c.height, false), c.expected)
            << c.requested << " in " << c.width << "x" << c.height;

    const StripRatios none;
    for (const auto& [w, h] : {std::pair{894, 671}, std::pair{1000, 676}, std::pair{1317, 839}})
    {
        const auto beside = fitMachine(none, w, h, 0);
        const auto panel = sidePanelWidth(300, w, h, false);
        const auto against = fitMachine(none, w, h, panel);
        // A browser may cost the machine at most 12 % of its scale. At 1317 x 839 it goes from
        // 0.957 to (1317 - 300 - 18) / 1117.4 = 0.894, which keeps 93 %.
        EXPECT_GE(against.scale, 0.88f * beside.scale) << w << "x" << h << " panel " << panel;
        EXPECT_GE(against.machineBounds.getX(), static_cast<float>(panel) - 1e-3f) << w << "x" << h;
    }
}

TEST(MachineViewLayout, UprightABrowserTakesTheColumnAndTheMachineKeepsItsSize)
{
    for (const auto& [w, h] : {std::pair{700, 1000}, std::pair{671, 894}, std::pair{1000, 1400}})
    {
        const auto where = juce::String(w) + "x" + juce::String(h);
        // The fit without a browser is the yardstick for the size that the machine has to keep
        // once the panel is open.
        const auto alone = fitPortrait(w, h, 0);
        const auto panel = sidePanelWidth(300, w, h, true);
        EXPECT_GE(panel, browserMinWidth) << where;
        const auto fit = fitPortrait(w, h, panel);
        const auto inside = juce::Rectangle<float>(18.0f, 18.0f, static_cast<float>(w) - 36.0f,
                                                   static_cast<float>(h) - 36.0f)
                                .expanded(1e-2f);
        EXPECT_TRUE(inside.contains(fit.machineBounds)) << where << fit.machineBounds.toString();
        EXPECT_TRUE(inside.contains(fit.column)) << where << fit.column.toString();
        EXPECT_FALSE(fit.column.intersects(fit.machineBounds)) << where;
        // The column must be as wide as the panel and as the scaled numpad column, whichever is
        // more, so that neither is squeezed.
        EXPECT_GE(fit.column.getWidth(), static_cast<float>(panel) - 1e-2f) << where;
        EXPECT_GE(fit.column.getWidth(), static_cast<float>(portraitColumnWidth) * fit.scale - 1e-2f) << where;
        EXPECT_GE(fit.scale, 0.95f * alone.scale) << where;
        EXPECT_GE(fit.machineBounds.getWidth(), 0.95f * alone.machineBounds.getWidth()) << where;
        EXPECT_NEAR(fit.machineBounds.getX() - fit.column.getRight(),
                    static_cast<float>(portraitGap) * fit.scale, 1e-2f)
            << where;
    }
}

TEST(MachineViewLayout, StripsKeepTheirProportionsAroundTheMachine)
{
    const StripRatios ratios{0.02f, 0.03f, 0.01f, 0.01f};
    // The strips are sized from the outer frame, which includes the strips themselves, so width
    // and height depend on each other. Taking 0.02 of the bare 1117.4, which is 22.3, would come
    // out too thin.
    const auto insets = frameStripInsets(ratios, 1117.4f, 839.0f);
    const auto outerWidth = 1117.4f + insets.left + insets.right;
    const auto outerHeight = 839.0f + insets.top + insets.bottom;
    EXPECT_NEAR(insets.top, 0.02f * outerWidth, 1e-3f);
    EXPECT_NEAR(insets.left, 0.01f * outerHeight, 1e-3f);
    const auto empty = frameStripInsets({}, 1117.4f, 839.0f);
    EXPECT_EQ(empty.left + empty.top + empty.right + empty.bottom, 0.0f);
}

TEST(MachineViewLayout, MixKnobFollowsTheMasterGain)
{
    struct Case
    {
        float gain;
        int knob;
    };
    // Up to unity the knob is 64 * gain, so 0.5 gives 32. Above it the other 63 steps spread
    // linearly up to a gain of 3.981, or +12 dB: 2.0 gives 64 + 63 / 2.981 = 85. Gains outside
    // that range stop at 0 and 127.
    for (const auto& c : {Case{1.0f, 64}, Case{3.9810717f, 127}, Case{10.0f, 127}, Case{0.0f, 0},
                          Case{-1.0f, 0}, Case{2.0f, 85}, Case{0.5f, 32}})
        EXPECT_EQ(mixKnobFromGain(c.gain), c.knob) << c.gain;
}

TEST(MachineViewLayout, ColourSettingsParseOnlyPlainHexDigits)
{
    // Surrounding spaces are trimmed, and six digits get the opaque alpha FF. Eight digits carry
    // their own alpha in front.
    EXPECT_EQ(ovra::ui::parseHexColour("  FF8000 "), std::optional<std::uint32_t>(0xFFFF8000u));
    EXPECT_EQ(ovra::ui::parseHexColour("80112233"), std::optional<std::uint32_t>(0x80112233u));
    for (const auto* bad : {"#FF8000", "F80", "GG0000", "", "FF80001"})
        EXPECT_FALSE(ovra::ui::parseHexColour(bad).has_value()) << bad;
}
