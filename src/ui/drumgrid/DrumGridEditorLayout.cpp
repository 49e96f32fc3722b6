/*
 * Turns the editor's window size into rectangles for its controls, working from the top down. One
 * rectangle of free space is passed along and shrunk: the fixed header rows come off the top, then
 * the tool bands, then the transport band off the bottom, and the rows region gets what remains.
 * That order decides who loses space first in a low window, so the steps can't be swapped freely.
 * The results are plain integer rectangles, gathered in a single EditorPlaces returned by value.
 */
#include "ui/drumgrid/DrumGridEditorLayout.h"

#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridRowHeights.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra::ui::drumgrid
{
namespace
{
// Cuts the strip off band itself, so successive calls walk rightwards. Once the band runs out, the
// strip comes back narrower, down to zero width.
juce::Rectangle<int> takeLeft(juce::Rectangle<int>& band, int width)
{
    return band.removeFromLeft(std::min(band.getWidth(), width));
}

juce::Rectangle<int> takeRight(juce::Rectangle<int>& band, int width)
{
    return band.removeFromRight(std::min(band.getWidth(), width));
}

// A header control's place in its cluster: its area, its width and the gap after it.
struct HeaderToolSlot
{
    juce::Rectangle<int>* area;
    int width;
    int gapAfter;
};

// Sums widths and gaps. Without the trailing gap, the result is the distance to the last control's
// right edge: undo and redo give 64 instead of 78. The empty check keeps back() off an empty
// cluster.
int clusterWidth(const std::vector<HeaderToolSlot>& cluster, bool withTrailingGap)
{
    int total = 0;
    for (const auto& item : cluster)
        total += item.width + item.gapAfter;
    return withTrailingGap || cluster.empty() ? total : total - cluster.back().gapAfter;
}

// The tool and read-out bands, taken from the top of rest.
void layOutTools(HeaderAreas& a, juce::Rectangle<int>& rest, int w)
{
    // The controls, in clusters that keep together: one band with the read-outs at its right
    // when they all fit, else as many bands as it takes, each cluster where the last one ended
    // (the default window and an upright one show every tool).
    using Item = HeaderToolSlot;
    // The pointers lead into the header areas, so writing through a slot places the control. Table
    // order is left-to-right order.
    const std::vector<std::vector<Item>> tools = {
        {{&a.undo, 30, 4}, {&a.redo, 30, 14}},
        {{&a.segmentDown, 30, 4}, {&a.segmentReadout, 46, 4}, {&a.segmentUp, 30, 12}},
        {{&a.lengthDown, 30, 4}, {&a.lengthReadout, 46, 4}, {&a.lengthUp, 30, 10}},
        {{&a.zoomIn, 30, 24}, {&a.zoomOut, 30, 20}},
        {{&a.scroll, 30, 18}},
        {{&a.clear, 30, 14}},
        {{&a.copy, 30, 14}},
        {{&a.paste, 30, 14}},
        {{&a.select, 30, 0}}};
    // The one-band branch below repeats these widths and gaps from right to left, so both places
    // must change together.
    const std::vector<std::vector<Item>> readouts = {
        {{&a.bankReadout, 46, 6}, {&a.divisionReadout, 64, 14}, {&a.swingReadout, 60, 10}, {&a.tempoReadout, 66, 0}}};
    const auto widthOf = clusterWidth;
    int toolsWidth = 0;
    for (const auto& cluster : tools)
        toolsWidth += widthOf(cluster, true);
    int readoutsWidth = 0;
    for (const auto& cluster : readouts)
        readoutsWidth += widthOf(cluster, true);
    auto band = rest.removeFromTop(std::min(rest.getHeight(), 30));
    // The tools sum to 642 and the read-outs to 266, so with the spare 8 one band needs w to be at
    // least 916, a window 948 wide.
    if (toolsWidth + readoutsWidth + 8 <= w)
    {
        a.tempoReadout = takeRight(band, 66);
        takeRight(band, 10);
        a.swingReadout = takeRight(band, 60);
        takeRight(band, 14);
        a.divisionReadout = takeRight(band, 64);
        takeRight(band, 6);
        a.bankReadout = takeRight(band, 46);
        for (const auto& cluster : tools)
            for (const auto& item : cluster)
            {
                *item.area = takeLeft(band, item.width);
                takeLeft(band, item.gapAfter);
            }
    }
    else
    {
        const int gapBetweenClusters = 14;
        int x = 16;
        const auto place = [&](const std::vector<Item>& cluster)
        {
            // Tests the right edge without the trailing gap. With w at 600, paste would start at
            // 590 and end at 620, past 616, so it wraps. The first cluster in a band never wraps,
            // and a further band needs 8 + 18 + 30 = 56 of height; without it, clusters stay on
            // this band and are clipped.
            if (x > 16 && x + widthOf(cluster, false) > 16 + w && rest.getHeight() >= 56)
            {
                // A further band: a gap, its captions, its controls.
                rest.removeFromTop(8);
                rest.removeFromTop(18);
                band = rest.removeFromTop(30);
                x = 16;
            }
            for (const auto& item : cluster)
            {
                *item.area = juce::Rectangle<int>(x, band.getY(), item.width, band.getHeight())
                                 .getIntersection(juce::Rectangle<int>(16, band.getY(), w, band.getHeight()));
                x += item.width + item.gapAfter;
            }
            // Widens a trailing gap below 14 to 14 and keeps larger ones, such as the 20 after
            // zoomOut.
            x = std::max(x, x - cluster.back().gapAfter + gapBetweenClusters);
        };
        for (const auto& cluster : tools)
            place(cluster);
        for (const auto& cluster : readouts)
            place(cluster);
    }
    // A tool squeezed to no width becomes a wholly empty rectangle, with no leftover position or
    // height.
    for (auto* area : {&a.undo, &a.redo, &a.segmentDown, &a.segmentReadout, &a.segmentUp, &a.lengthDown,
                       &a.lengthReadout, &a.lengthUp, &a.zoomIn, &a.zoomOut, &a.scroll, &a.clear, &a.copy, &a.paste,
                       &a.select})
        if (area->getWidth() <= 0)
            *area = {};
}

// The row headers, the grid, the velocity strip and the scroll bars and slider beside them.
void layOutRows(EditorPlaces& places, juce::Rectangle<int> rest, int w, const LayoutInput& input,
                const RowHeights& heights)
{
    auto& layout = places.layout;
    // The rows region.
    rest.removeFromTop(std::min(rest.getHeight(), 8));
    const int y0 = rest.getY();
    const int hr = rest.getHeight();
    const int hw = std::min(w, 184);
    const int gap = std::min(w - hw, 6);
    // Headers take their width first: with w at 100 they get all of it, and the gap and grid width
    // are zero.
    const int gridX = 16 + hw + gap;
    const int gridWidth = std::max(0, w - hw - gap);
    layout.rowHeaders = {16, y0, hw, hr};

    int left = hr;
    if (input.timeZoomed)
    {
        const int sb = std::min(left, 24);
        left -= sb;
        const int bandTop = y0 + left;
        left -= std::min(left, 6);
        places.timeScrollBar = {gridX, bandTop + 2, gridWidth, std::max(sb - 4, 0)};
    }
    else
        places.timeScrollBar = {0, 2, 0, 0};

    int hint = 0;
    if (input.pianoRoll)
    {
        const int strip = std::min(left, 56);
        left -= strip;
        layout.velocityStrip = {gridX, y0 + left, gridWidth, strip};
        left -= std::min(left, 6);
        int gridHeight = left;
        if (left >= 1)
        {
            const int base = heights.base(true, left);
            // Trims the grid to whole rows: with 300 left and a base of 14 it becomes 294. It
            // keeps one row even when less is left, and base must be non-zero for the modulo.
            gridHeight = std::max(base, left - left % base);
            hint = roundHalfToEven(2.5 * heights.base(true, gridHeight));
        }
        layout.grid = {gridX, y0, gridWidth, gridHeight};
    }
    else
    {
        layout.velocityStrip = {};
        layout.grid = {gridX, y0, gridWidth, left};
        if (left >= 1)
            hint = roundHalfToEven(2.5 * heights.base(false, left));
    }

    const int c = sliderColumnWidth(heights);
    const int gh = layout.grid.getHeight();
    // Two and a half rows, held between 60 and 160, but never over half the grid. A grid of 294
    // with a hint of 35 gives a slider of 60 and a scroll bar of 230 above it.
    const int sh = std::min(std::max(60, std::min(hint, 160)), gh / 2);
    places.laneZoomSlider = {16, layout.grid.getY() + gh - sh, c, std::max(sh, 0)};
    places.rowScrollBar = {16, layout.grid.getY(), c, gh - sh >= 5 ? gh - sh - 4 : 0};
}
} // namespace

int sliderColumnWidth(const RowHeights& heights) noexcept
{
    return heights.hasMinimums() ? 18 : 12;
}

EditorPlaces layOutEditor(const LayoutInput& input, const RowHeights& heights)
{
    EditorPlaces places;
    const int w = std::max(0, input.width - 32);
    const int v = std::max(0, input.height - 32);
    auto& a = places.layout.header;
    // The right edge lands on the content's right edge, 16 + w, less the inset. Help and the mode
    // switch are chained leftwards from here.
    a.close = {w - 14 - input.closeInset, 8, 30, 30};
    a.help = {a.close.getX() - 40, 8, 30, 30};
    a.modeSwitch = {a.help.getX() - 114, 2, 46, 42};

    auto rest = juce::Rectangle<int>(16, 16, w, v);
    rest.removeFromTop(std::min(rest.getHeight(), 30));
    rest.removeFromTop(std::min(rest.getHeight(), 8));
    rest.removeFromTop(std::min(rest.getHeight(), 18));
    layOutTools(a, rest, w);

    // The transport band at the bottom.
    auto transport = rest.removeFromBottom(std::min(rest.getHeight(), 80));
    const int yb = transport.getY();
    // Leaves out the 16 margin; the buttons' offsets make up for it. Play and record together span
    // cx - 29 to cx + 62, centred near cx + 16, the middle of the content.
    const int cx = w / 2;
    a.play = {cx - 29, yb + 18, 44, 44};
    a.record = {cx + 29, yb + 24, 33, 32};
    a.playLamp = {cx - 12, yb + 4, 10, 10};
    a.recordLamp = {cx + 40, yb + 4, 10, 10};
    // Left of Run/Stop, at the height of its lamp, the "Song" caption under it as under the
    // buttons.
    a.songLamp = {cx - 90, yb + 4, 10, 10};

    layOutRows(places, rest, w, input, heights);
    return places;
}
} // namespace ovra::ui::drumgrid
