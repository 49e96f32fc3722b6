#include "ui/mainview/MachineViewLayout.h"

#include <algorithm>
#include <cmath>

namespace ovra::mainview
{
StripInsets frameStripInsets(const StripRatios& ratios, float w, float h)
{
    const auto vertical = ratios.top + ratios.bottom;
    const auto horizontal = ratios.left + ratios.right;
    const auto k = 1.0f - vertical * horizontal;
    const auto outerHeight = k > 0.0f ? (h + vertical * w) / k : h;
    const auto outerWidth = w + horizontal * outerHeight;
    return {ratios.left * outerHeight, ratios.top * outerWidth, ratios.right * outerHeight,
            ratios.bottom * outerWidth};
}

int browserPanelWidth(int requested, int viewWidth)
{
    if (requested < browserMinWidth)
        return browserMinWidth;
    return std::min(requested, std::max(viewWidth, 620) - 420);
}

int sidePanelMode(bool fullScreenShowing, bool libraryShown, bool pluginBrowserShown)
{
    if (fullScreenShowing)
        return 0;
    if (libraryShown)
        return 3;
    return pluginBrowserShown ? 2 : 1;
}

MachineFit fitMachine(const StripRatios& ratios, int viewWidth, int viewHeight, int panelWidth)
{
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
        fit.scale = std::min(std::max(w - p - margin, 1.0f) / designWidth, room / designHeight);
        outerX = p;
    }
    else
    {
        const auto reserve = launcherReserve * h / static_cast<float>(machineHeight);
        const auto space = std::max(w - reserve - static_cast<float>(launcherGap) - margin, 0.0f);
        fit.scale = std::min(std::max(space, 1.0f) / designWidth, room / designHeight);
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
    const auto left = static_cast<float>(std::max(panelWidth, 0)) + margin;
    const auto width = std::max(static_cast<float>(viewWidth) - left - margin, 1.0f);
    const auto height = std::max(static_cast<float>(viewHeight) - 2.0f * margin, 1.0f);
    const auto column = static_cast<float>(portraitColumnWidth + portraitGap);

    PortraitFit fit;
    fit.scale = std::min(height / static_cast<float>(portraitMinHeight),
                         width / (column + static_cast<float>(portraitFaceMinWidth)));
    fit.designWidth =
        std::clamp(static_cast<int>(width / fit.scale - column), portraitFaceMinWidth, portraitFaceMaxWidth);
    fit.designHeight = std::clamp(static_cast<int>(height / fit.scale), portraitMinHeight, portraitMaxHeight);
    const auto groupWidth = (column + static_cast<float>(fit.designWidth)) * fit.scale;
    const auto groupHeight = static_cast<float>(fit.designHeight) * fit.scale;
    const auto x = left + (width - groupWidth) / 2.0f;
    const auto y = margin + (height - groupHeight) / 2.0f;
    fit.column = {x, y, static_cast<float>(portraitColumnWidth) * fit.scale, groupHeight};
    fit.origin = {x + column * fit.scale, y};
    fit.machineBounds = {fit.origin.x, fit.origin.y, static_cast<float>(fit.designWidth) * fit.scale,
                         groupHeight};
    return fit;
}

ScaledPlacement fullScreenPlacement(int viewWidth, int viewHeight)
{
    const auto s = std::min(static_cast<float>(viewWidth) / static_cast<float>(fullScreenWidth),
                            static_cast<float>(viewHeight) / static_cast<float>(fullScreenHeight));
    if (s >= 1.0f)
        return {{0, 0, viewWidth, viewHeight}, {}, 1.0f};
    const auto x = (static_cast<float>(viewWidth) - static_cast<float>(fullScreenWidth) * s) / 2.0f;
    const auto y = (static_cast<float>(viewHeight) - static_cast<float>(fullScreenHeight) * s) / 2.0f;
    return {{0, 0, fullScreenWidth, fullScreenHeight}, juce::AffineTransform::scale(s).translated(x, y), s};
}

ScaledPlacement mixerDeskPlacement(int viewWidth, int viewHeight)
{
    if (viewWidth >= fullScreenWidth || viewWidth <= 0)
        return {{0, 0, std::max(viewWidth, 0), std::max(viewHeight, 0)}, {}, 1.0f};
    const auto s = static_cast<float>(viewWidth) / static_cast<float>(fullScreenWidth);
    const int height = static_cast<int>(std::floor(static_cast<float>(std::max(viewHeight, 0)) / s));
    return {{0, 0, fullScreenWidth, height}, juce::AffineTransform::scale(s), s};
}

int mixKnobFromGain(float gain)
{
    if (gain < 0.0f)
        return 0;
    constexpr float maxGain = 3.9810717f;
    const auto g = std::min(gain, maxGain);
    const auto k = g <= 1.0f ? 64.0f * g : 64.0f + 63.0f * (g - 1.0f) / (maxGain - 1.0f);
    return std::clamp(static_cast<int>(std::lround(k)), 0, 127);
}

std::optional<std::uint32_t> parseHexColour(const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto length = trimmed.length();
    if (length != 6 && length != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (auto c : trimmed)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return length == 6 ? (value | 0xFF000000u) : value;
}
} // namespace ovra::mainview
