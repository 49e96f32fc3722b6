/*
 * Fits the console to a desk's pixel size and converts between the first shown strip and the
 * scroll bar's thumb. compute comes first: scrollBar reads the scale, slot count and strips area
 * it stored, and scrollIndexAt takes the bar that scrollBar built. The three agree only when given
 * the same channel count, which the layout itself doesn't store.
 */
#include "ui/mixer/MixerDeskLayout.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
MixerDeskLayout MixerDeskLayout::compute(int width, int height, int count)
{
    MixerDeskLayout layout;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Returning here keeps s above zero for the division by it below.
    if (w < 1.0f || height < headerHeight + 1)
        return layout;
    auto s = (h - static_cast<float>(headerHeight)) / consoleHeight;
    if (s * minimumWidth > w)
    {
        s = w / minimumWidth;
        layout.widthLimited = true;
    }
    layout.scale = s;
    // At 1200 x 889 s is 0.5, so floor((1200 - 221.5) / 149) gives 6 slots. When width limits the
    // scale the quotient is about 1, and the minimum stops rounding from making it 0.
    layout.slotCount = std::max(1, static_cast<int>(std::floor((w - fixedWidth * s) / (stripWidth * s))));
    const int channels = std::max(count, 0);
    layout.shownCount = std::min(channels, layout.slotCount);
    layout.overflowing = layout.slotCount < channels;

    const auto contentWidth = fixedWidth * s + static_cast<float>(layout.slotCount) * stripWidth * s;
    const auto contentHeight = consoleHeight * s + static_cast<float>(headerHeight);
    const auto ox = std::floor((w - contentWidth) * 0.5f);
    const auto oy = std::floor((h - contentHeight) * 0.5f);
    const auto y0 = oy + static_cast<float>(headerHeight);
    const auto console = consoleHeight * s;
    layout.headerArea = {0.0f, 0.0f, w, static_cast<float>(headerHeight)};
    layout.leftPanelArea = {ox, y0, leftPanelWidth * s, console};
    layout.masterArea = {ox + leftPanelWidth * s, y0, masterWidth * s, console};
    layout.stripsArea = {ox + (leftPanelWidth + masterWidth) * s, y0,
                         static_cast<float>(layout.slotCount) * stripWidth * s, console};
    // With no channels the right panel stands after the empty slots; otherwise it closes up to the
    // last shown strip, while stripsArea still spans every slot.
    const int n = channels == 0 ? layout.slotCount : layout.shownCount;
    layout.rightPanelArea = {layout.stripsArea.getX() + static_cast<float>(n) * stripWidth * s, y0,
                             rightPanelWidth * s, console};
    layout.runWidth = static_cast<float>(channels) * stripWidth * s;
    return layout;
}

MixerDeskLayout::ScrollBar MixerDeskLayout::scrollBar(int count, int scrollIndex) const
{
    ScrollBar result;
    const auto& area = stripsArea;
    if (!overflowing || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return result;
    const auto console = consoleHeight * scale;
    const auto inset = std::min(0.01f * area.getWidth(), 12.0f);
    const auto barWidth = std::max(area.getWidth() - 2.0f * inset, 1.0f);
    const auto barHeight = std::max(0.0115f * console, 3.0f);
    result.bar = {area.getX() + inset, area.getBottom() - 0.012f * console - barHeight, barWidth, barHeight};
    const int n = std::max(count, 1);
    const int v = slotCount <= 0 ? 1 : std::min(slotCount, n);
    result.thumbWidth = std::max(static_cast<float>(v) * barWidth / static_cast<float>(n), 3.0f * barHeight);
    // With 10 channels, 6 slots and index 2, t is 2 / 4 and the thumb sits midway.
    const auto t =
        std::clamp(static_cast<float>(scrollIndex) / static_cast<float>(std::max(n - v, 1)), 0.0f, 1.0f);
    result.thumbX = result.bar.getX() + (barWidth - result.thumbWidth) * t;
    return result;
}

int MixerDeskLayout::scrollIndexAt(const ScrollBar& bar, int count, float x) const
{
    // Undoes scrollBar's placement: x less half a thumb is the thumb's left edge, and its share of
    // the travel is rounded to the nearest index.
    const auto travel = std::max(bar.bar.getWidth() - bar.thumbWidth, 1.0f);
    const auto t = std::clamp((x - bar.bar.getX() - bar.thumbWidth / 2.0f) / travel, 0.0f, 1.0f);
    const int last = lastScrollIndex(count);
    return std::clamp(juce::roundToInt(static_cast<float>(last) * t), 0, last);
}
} // namespace ovra::ui
