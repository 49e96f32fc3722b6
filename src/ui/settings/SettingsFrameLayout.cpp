/*
 * Works out the settings screen's rectangles, page heights and column widths from plain sizes.
 * frameGeometry settles the header and sidebar first, because the tabs and the viewport are placed
 * from them. badgeArea starts from a help button's rectangle and controlColumnWidth from a label
 * column's width. Nothing is stored between calls.
 */
#include "ui/settings/SettingsFrameLayout.h"

#include <algorithm>

namespace ovra::ui::settingsframe
{
Geometry frameGeometry(int w, int h, int inset, int tabCount)
{
    Geometry g;
    g.header = std::min(h, headerMax);
    g.closeArea = {w - inset - 40, 8, cornerSide, cornerSide};
    g.helpButton = {w - inset - 80, 8, cornerSide, cornerSide};
    g.sidebar = std::min(w, sidebarMax);
    const int column = std::max(0, h - g.header - 16);
    int used = 0;
    for (int i = 0; i < tabCount; ++i)
    {
        // Tabs take their full height until the column runs out: with h = 200 the column is 140,
        // so the heights are 38, 38, 38, 26, then 0. A tab without room still gets an entry, which
        // keeps indices equal to sidebar positions.
        const int height = std::max(0, std::min(tabHeightMax, column - used));
        g.tabs.push_back({8, g.header + 8 + used, std::max(0, g.sidebar - 16), height});
        used += height;
    }
    g.viewport = {g.sidebar + 16, g.header + 12, std::max(0, w - g.sidebar - 32), std::max(0, h - g.header - 24)};
    return g;
}

juce::Rectangle<int> badgeArea(const juce::Rectangle<int>& helpButton, int textWidth)
{
    // The text width cancels out at the right edge, which stays 12 px left of the help button.
    return {helpButton.getX() - textWidth - 32, 12, textWidth + 20, 20};
}

int rowPageHeight(const std::vector<LayoutEntry>& entries, const bool shown[2])
{
    int height = 0;
    bool firstHeader = true;
    for (const auto& entry : entries)
    {
        if (!isGroupShown(entry.group, shown))
            continue;
        switch (entry.kind)
        {
            case sectionHeaderKind:
                // A hidden header is skipped before this point, so the smaller height goes to the
                // first header shown. Header, setting row, header gives 28 + 32 + 44, plus 12 at
                // the end: 116.
                height += firstHeader ? 28 : 44;
                firstHeader = false;
                break;
            case subHeaderKind:
                height += 35;
                break;
            default:
                height += 32;
                break;
        }
    }
    return height + 12;
}

int plainPageHeight(int rowLabels, bool hasFilesHeader)
{
    return 40 * rowLabels + (hasFilesHeader ? 40 : 0) + 12;
}

int labelColumnWidth(float widestLabel, int areaWidth)
{
    return std::min(juce::roundToInt(widestLabel) + 8, areaWidth * 55 / 100);
}

int controlColumnWidth(int areaWidth, int labelColumn)
{
    return std::min(areaWidth - labelColumn, 266) - 6;
}
} // namespace ovra::ui::settingsframe
