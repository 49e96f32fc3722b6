/*
 * Paints the lists and section titles of the plug-ins page and turns a click on a star into a
 * favourite toggle. Rows are not components of their own: painting and hit testing both work out a
 * row's place from its index and the 40 px row height, so the two must agree. Whether an entry is
 * a favourite is not stored here but asked through isFavourite during painting, and changed
 * through toggleFavourite.
 */
#include "ui/plugins/PluginsSettingsRows.h"

#include "ui/kit/PluginUiStyle.h"

namespace ovra::ui
{
void shadePluginRows(juce::Graphics& g, int rows, int width)
{
    g.setColour(pluginui::surface.withAlpha((juce::uint8)0x59));
    // The literal 40 has to stay equal to rowHeight of both row components, or the bands drift off
    // the text.
    for (int i = 1; i < rows; i += 2)
        g.fillRect(0, 40 * i, width, 40);
}

void PluginStarRowsComponent::setRows(std::vector<KnownPluginEntry> rows)
{
    mRows = std::move(rows);
    repaint();
}

juce::Rectangle<int> PluginStarRowsComponent::starBox(int row) const
{
    // The box is centred on the point where paint() draws the star: 24 px from the right edge, 20
    // px below the row's top.
    return {getWidth() - 40, rowHeight * row + 4, 32, 32};
}

void PluginStarRowsComponent::paint(juce::Graphics& g)
{
    const int w = getWidth();
    shadePluginRows(g, (int)mRows.size(), w);
    // Splits the width left of the star into name, maker and format. At w = 400: m = 8, t = 346,
    // name 173, maker 103, format 70. Below 54 px t is 0 and all three columns are empty.
    const int m = std::min(w - 46, 8);
    const int t = w - 46 - m;
    const int n = std::min(t, t / 2);
    const int r = t - n;
    const int v = std::min(r, r * 6 / 10);
    for (int i = 0; i < (int)mRows.size(); ++i)
    {
        const auto& row = mRows[(size_t)i];
        const auto star = pluginui::starPath({(float)(w - 24), (float)(rowHeight * i + 20)});
        if (isFavourite && isFavourite(row))
        {
            g.setColour(pluginui::favourite);
            g.fillPath(star);
        }
        else
        {
            g.setColour(pluginui::dimText);
            g.strokePath(
                star, juce::PathStrokeType(1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
        g.setColour(pluginui::text);
        g.setFont(uiFont(14.0f));
        g.drawText(row.name, m, rowHeight * i, n, rowHeight, juce::Justification::centredLeft, true);
        g.setColour(pluginui::dimText);
        g.setFont(uiFont(12.5f));
        g.drawText(row.vendor, m + n, rowHeight * i, v, rowHeight, juce::Justification::centredLeft,
                   true);
        g.drawText(row.format, m + n + v, rowHeight * i, r - v, rowHeight,
                   juce::Justification::centredRight, true);
    }
}

void PluginStarRowsComponent::mouseDown(const juce::MouseEvent& e)
{
    mPressedRow = -1;
    const int row = e.y / rowHeight;
    if (row >= 0 && row < (int)mRows.size() && starBox(row).contains(e.getPosition()))
        mPressedRow = row;
}

void PluginStarRowsComponent::mouseUp(const juce::MouseEvent& e)
{
    const int r = mPressedRow;
    mPressedRow = -1;
    if (r < 0)
        return;
    // A click counts only if the pointer moved no more than about 6 px and is released in the star
    // box it was pressed in.
    if (juce::roundToInt(e.mouseDownPosition.getDistanceFrom(e.position)) > 6)
        return;
    if (!starBox(r).contains(e.getPosition()))
        return;
    if (r < (int)mRows.size() && toggleFavourite)
    {
        toggleFavourite(mRows[(size_t)r]);
        repaint();
    }
}

juce::Rectangle<int> PluginTextRowsComponent::textArea(int row) const
{
    // At width 400 with 196 px reserved the text gets 188 px; the inner and outer max keep a
    // narrow component from giving a negative width.
    return {8, rowHeight * row, std::max(std::max(getWidth() - 16, 0) - mRightReserve, 0), rowHeight};
}

void PluginTextRowsComponent::paint(juce::Graphics& g)
{
    shadePluginRows(g, mRows.size(), getWidth());
    g.setColour(pluginui::text);
    g.setFont(uiFont(13.0f));
    for (int i = 0; i < mRows.size(); ++i)
        g.drawText(mRows[i], textArea(i), juce::Justification::centredLeft, true);
}

void PluginSectionHeader::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto font = uiBoldFont(17.0f);
    g.setColour(pluginui::text);
    g.setFont(font);
    g.drawText(mTitle, 0, 0, w, std::max(h - 4, 0), juce::Justification::centredLeft, true);
    const int tw = (int)font.getStringWidthFloat(mTitle);
    g.setColour(pluginui::accent);
    g.fillRect(0, h - 2, std::max(tw, 1), 2);
}
} // namespace ovra::ui
