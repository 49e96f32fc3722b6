#pragma once

#include "ui/drumgrid/DrumGridRowHeights.h"

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::drumgrid
{
// Which rows the view shows and where each lies: the grid's pad rows (a bank of eight or all 32)
// or the piano roll's lanes, each at its height, in the grid area under the row scroll. A row's
// key is its pad, or its lane in the piano roll. Made for one read of the editor's state; no window.
class RowLayout
{
public:
    struct View
    {
        bool pianoRoll = false;
        bool allPads = true;
        int bank = 0;
        juce::Rectangle<int> gridArea;
        int scroll = 0;
    };
    RowLayout(const View& view, const RowHeights& heights) noexcept
        : mView(view), mHeights(heights)
    {
    }

    int count() const noexcept;
    int padOf(int row) const noexcept;
    int keyOf(int row) const noexcept { return mView.pianoRoll ? row : padOf(row); }
    int baseHeight() const;
    int height(int row) const;
    // The offset of a row's top from the first row's (of the end for count()).
    int top(int row) const;
    // Every lane of the piano roll at the base height.
    bool uniformLanes() const;
    bool scaled() const;
    // The row at an offset from the first row's top, limited to the rows.
    int atOffset(int offset) const;
    // The row under a y in the grid area; -1 outside the rows.
    int at(int y) const;
    int atClamped(int y) const;
    juce::Rectangle<int> bounds(int row) const;
    int maxScroll() const;
    // The scroll that shows the row in the middle, the first row shown starting at the grid's top
    // edge; -1 for a row it cannot show.
    int scrollCentring(int row) const;

    // The point of the rows in the grid's middle: its row (-1 without a grid), how far down that
    // row it lies (0 to 1) and half the grid's height.
    struct MiddlePoint
    {
        int row = -1;
        double fraction = 0.0;
        int half = 0;
    };
    MiddlePoint middle() const;
    // The scroll that puts such a point back in the middle, at the rows' heights now.
    int scrollKeeping(const MiddlePoint& point) const;

private:
    View mView;
    const RowHeights& mHeights;
};
} // namespace ovra::ui::drumgrid
