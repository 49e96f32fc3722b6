/*
 * Computes pixel geometry, side-panel choice and knob position from plain numbers, keeping no
 * state, so the functions can be called in any order and give the same result for the same input.
 * A usual path runs from a requested browser width through sidePanelWidth, whose result can then
 * go to fitMachine or fitPortrait as the panel width. Both fits find one uniform scale, the
 * smaller of what width and height allow, and derive the positions from it. The full-screen
 * placements work the other way round: they enlarge the layout area and shrink it by a transform.
 */
#include "ui/mainview/MachineViewLayout.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::mainview
{
StripInsets frameStripInsets(const StripRatios& ratios, float w, float h)
{
    // Top and bottom strips depend on the outer width, left and right ones on the outer height,
    // and each outer side includes the other pair. Substituting one equation into the other gives
    // the division by k. With w 100, h 50 and all ratios 0.1, k is 0.96, the outer height 72.9 and
    // the outer width 114.6; 50 + 0.2 * 114.6 gives 72.9 again.
    const auto vertical = ratios.top + ratios.bottom;
    const auto horizontal = ratios.left + ratios.right;
    const auto k = 1.0f - vertical * horizontal;
    // At k of zero or below the two equations have no positive finite solution, so the plain
    // height stands in and the division is avoided.
    const auto outerHeight = k > 0.0f ? (h + vertical * w) / k : h;
    const auto outerWidth = w + horizontal * outerHeight;
    return {ratios.left * outerHeight, ratios.top * outerWidth, ratios.right * outerHeight,
            ratios.bottom * outerWidth};
}

int browserPanelWidth(int requested, int viewWidth)
{
    if (requested < browserMinWidth)
        return browserMinWidth;
    // The floor of 620 keeps the upper limit at 200 or more, so it never falls below
    // browserMinWidth. A view 1000 wide allows up to 580.
    return std::min(requested, std::max(viewWidth, 620) - 420);
}

int sidePanelWidth(int requested, int viewWidth, int viewHeight, bool portrait)
{
    const auto panel = browserPanelWidth(requested, viewWidth);
    const auto w = static_cast<float>(std::max(viewWidth, 0));
    auto limit = w / 4.0f;
    if (!portrait && viewHeight > 0)
    {
        // The room the machine leaves unused right of the launcher at its launcher-side scale.
        const auto h = static_cast<float>(viewHeight);
        const auto reserve = launcherReserve * h / static_cast<float>(machineHeight);
        const auto margin = static_cast<float>(machineMargin);
        const auto space = std::max(w - reserve - static_cast<float>(launcherGap) - margin, 1.0f);
        const auto room = std::max(h - 2.0f * margin, 1.0f);
        const auto scale = std::min(space / machineFitWidth, room / static_cast<float>(machineHeight));
        // In a 1600 x 875 view the height holds the scale at 1, so the machine leaves 1600 - 18 -
        // 1117.4 = 464.6, which beats the quarter of 400; the panel may then be 464 wide.
        limit = std::max(limit, w - margin - machineFitWidth * scale);
    }
    return std::min(panel, std::max(browserMinWidth, static_cast<int>(std::floor(limit))));
}

int sidePanelMode(bool fullScreenShowing, bool libraryShown, bool pluginBrowserShown)
{
    if (fullScreenShowing)
        return 0;
    // The library wins when both browsers are flagged as shown.
    if (libraryShown)
        return 3;
    return pluginBrowserShown ? 2 : 1;
}

MachineFit fitMachine(const StripRatios& ratios, int viewWidth, int viewHeight, int panelWidth)
{
    // Strip thickness grows in proportion to the machine, so it is solved once at design size and
    // scaled with everything else.
    const auto design = frameStripInsets(ratios, machineFitWidth, static_cast<float>(machineHeight));
    const auto designWidth = machineFitWidth + design.left + design.right;
    const auto designHeight = static_cast<float>(machineHeight) + design.top + design.bottom;
    const auto w = static_cast<float>(viewWidth);
    const auto h = static_cast<float>(viewHeight);
    const auto margin = static_cast<float>(machineMargin);
    const auto room = std::max(h - 2.0f * margin, 1.0f);

    MachineFit fit;
    float outerX = 0.0f;
    if (panelWidth > 0)
    {
        const auto p = static_cast<float>(panelWidth);
        // The floors of 1 here and in room keep the scale above zero in a view too small for its
        // margins.
        fit.scale = std::min(std::max(w - p - margin, 1.0f) / designWidth, room / designHeight);
        outerX = p;
    }
    else
    {
        const auto reserve = launcherReserve * h / static_cast<float>(machineHeight);
        const auto space = std::max(w - reserve - static_cast<float>(launcherGap) - margin, 0.0f);
        fit.scale = std::min(std::max(space, 1.0f) / designWidth, room / designHeight);
        // When height limits the scale, the spare width is split evenly on both sides; when width
        // limits it, the last term is about zero.
        outerX = reserve + static_cast<float>(launcherGap) + (space - designWidth * fit.scale) / 2.0f;
    }
    const auto outerY = (h - designHeight * fit.scale) / 2.0f;
    fit.origin = {outerX + design.left * fit.scale, outerY + design.top * fit.scale};
    fit.machineBounds = {fit.origin.x, fit.origin.y, static_cast<float>(machineWidth) * fit.scale,
                         static_cast<float>(machineHeight) * fit.scale};
    return fit;
}

PortraitFit fitPortrait(int viewWidth, int viewHeight, int panelWidth)
{
    const auto margin = static_cast<float>(machineMargin);
    const auto panel = static_cast<float>(std::max(panelWidth, 0));
    const auto width = std::max(static_cast<float>(viewWidth) - 2.0f * margin, 1.0f);
    const auto height = std::max(static_cast<float>(viewHeight) - 2.0f * margin, 1.0f);
    const auto columnDesign = static_cast<float>(portraitColumnWidth);
    const auto gap = static_cast<float>(portraitGap);
    const auto faceMin = static_cast<float>(portraitFaceMinWidth);

    PortraitFit fit;
    // The column is the numpad's width at the machine's scale, or the panel's when that is wider.
    auto byWidth = width / (columnDesign + gap + faceMin);
    // A panel wider than the scaled numpad column has a fixed pixel width, so only gap and face
    // still scale. With width 876 the first scale is 1 and the column 264; a panel of 300 leaves
    // 576 / 612, about 0.94.
    if (columnDesign * byWidth < panel)
        byWidth = std::max(width - panel, 1.0f) / (gap + faceMin);
    fit.scale = std::min(height / static_cast<float>(portraitMinHeight), byWidth);
    const auto columnWidth = std::max(columnDesign * fit.scale, panel);
    // Width left over when height limits the scale goes to the face before any centring. In a 1036
    // x 1061 view without a panel the scale is 1, and 1000 - 264 - 12 gives a face 724 wide.
    fit.designWidth = std::clamp(static_cast<int>((width - columnWidth) / fit.scale - gap), portraitFaceMinWidth,
                                 portraitFaceMaxWidth);
    fit.designHeight = std::clamp(static_cast<int>(height / fit.scale), portraitMinHeight, portraitMaxHeight);
    const auto groupWidth = columnWidth + (gap + static_cast<float>(fit.designWidth)) * fit.scale;
    const auto groupHeight = static_cast<float>(fit.designHeight) * fit.scale;
    const auto x = margin + (width - groupWidth) / 2.0f;
    const auto y = margin + (height - groupHeight) / 2.0f;
    fit.column = {x, y, columnWidth, groupHeight};
    fit.origin = {x + columnWidth + gap * fit.scale, y};
    fit.machineBounds = {fit.origin.x, fit.origin.y, static_cast<float>(fit.designWidth) * fit.scale,
                         groupHeight};
    return fit;
}

ScaledPlacement fullScreenPlacement(int viewWidth, int viewHeight, int minWidth)
{
    const int w = std::max(viewWidth, 0);
    const int h = std::max(viewHeight, 0);
    minWidth = std::max(minWidth, 1);
    const auto s = std::min({1.0f, static_cast<float>(w) / static_cast<float>(minWidth),
                             static_cast<float>(h) / static_cast<float>(fullScreenMinHeight)});
    // A zero side gives s = 0, which must leave here because the layout below divides by s.
    if (s >= 1.0f || s <= 0.0f)
        return {{0, 0, w, h}, {}, 1.0f};
    // Laid out as large as the window at that scale, so that it covers the window once scaled.
    const auto laidOut = [s](int side, int minimum)
    { return std::max(minimum, static_cast<int>(std::ceil(static_cast<float>(side) / s - 1e-3f))); };
    // A 400 x 900 view with minimum width 600 has s = 2/3 and is laid out at 600 x 1350. Sides
    // round up so no edge stays uncovered, and the small subtraction stops float noise from adding
    // a pixel.
    return {{0, 0, laidOut(w, minWidth), laidOut(h, fullScreenMinHeight)},
            juce::AffineTransform::scale(s), s};
}

ScaledPlacement mixerDeskPlacement(int viewWidth, int viewHeight)
{
    if (viewWidth >= mixerDeskMinWidth || viewWidth <= 0)
        return {{0, 0, std::max(viewWidth, 0), std::max(viewHeight, 0)}, {}, 1.0f};
    const auto s = static_cast<float>(viewWidth) / static_cast<float>(mixerDeskMinWidth);
    // Half the minimum width, 447, gives s = 0.5, so a view 800 high holds a desk 1600 high.
    const int height = static_cast<int>(std::floor(static_cast<float>(std::max(viewHeight, 0)) / s));
    return {{0, 0, mixerDeskMinWidth, height}, juce::AffineTransform::scale(s), s};
}

int mixKnobFromGain(float gain)
{
    if (gain < 0.0f)
        return 0;
    constexpr float maxGain = 3.9810717f;
    const auto g = std::min(gain, maxGain);
    // Two straight segments meet at 64: gain 0.5 gives 32, and gain 2 gives 64 + 63 / 2.98,
    // rounded to 85.
    const auto k = g <= 1.0f ? 64.0f * g : 64.0f + 63.0f * (g - 1.0f) / (maxGain - 1.0f);
    return std::clamp(static_cast<int>(std::lround(k)), 0, 127);
}
} // namespace ovra::ui::mainview
