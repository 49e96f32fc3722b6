/*
 * Converts between row numbers and pixels for the pad grid and the piano roll. Offsets count from
 * the first row's top; adding the grid's y and taking off the scroll gives screen positions, and
 * the lookups by y reverse that. While nothing is scaled, tops and lookups use the base height
 * alone; otherwise they add up the rows one by one. The heights are held by reference, so they
 * must outlive the layout.
 */
#include "ui/drumgrid/DrumGridRowLayout.h"

#include "model/PadNumbering.h"
#include "ui/drumgrid/DrumGridGeometry.h"

#include <algorithm>

namespace ovra::ui::drumgrid
{
int RowLayout::count() const noexcept
{
    if (mView.pianoRoll)
        return laneCount;
    return mView.allPads ? numPads : padsPerBank;
}

int RowLayout::padOf(int row) const noexcept
{
    if (mView.pianoRoll)
        return -1;
    const int pad = mView.allPads ? row : padNumber(mView.bank, row);
    return row >= 0 && row < count() && isValidPadNumber(pad) ? pad : -1;
}

int RowLayout::baseHeight() const
{
    return mHeights.base(mView.pianoRoll, mView.gridArea.getHeight());
}

int RowLayout::height(int row) const
{
    if (mView.gridArea.getHeight() <= 0 || row < 0 || row >= count())
        return 0;
    return mHeights.height(mView.pianoRoll, keyOf(row), mView.gridArea.getHeight());
}

int RowLayout::top(int row) const
{
    if (row <= 0 || mView.gridArea.getHeight() <= 0)
        return 0;
    const int last = std::min(row, count());
    if (!scaled())
        return last * baseHeight();
    int sum = 0;
    for (int i = 0; i < last; ++i)
        sum += height(i);
    return sum;
}

bool RowLayout::uniformLanes() const
{
    if (!mView.pianoRoll || mHeights.zoom() != 1.0f)
        return false;
    for (int i = 0; i < laneCount; ++i)
        if (mHeights.scaled(true, i))
            return false;
    return true;
}

bool RowLayout::scaled() const
{
    if (mView.pianoRoll)
        return !uniformLanes();
    if (mHeights.zoom() != 1.0f)
        return true;
    for (int r = 0; r < count(); ++r)
        if (mHeights.scaled(false, padOf(r)))
            return true;
    return false;
}

int RowLayout::atOffset(int offset) const
{
    if (offset < 0)
        return 0;
    const int rows = count();
    if (mView.gridArea.getHeight() <= 0)
        return rows - 1;
    if (!scaled())
        return std::min(offset / std::max(1, baseHeight()), rows - 1);
    int sum = 0;
    for (int i = 0; i < rows; ++i)
    {
        sum += height(i);
        // The comparison is strict, so an offset on an edge belongs to the row below it: with
        // heights 20 and 30, offset 20 gives row 1.
        if (sum > offset)
            return i;
    }
    return rows - 1;
}

int RowLayout::at(int y) const
{
    const auto& grid = mView.gridArea;
    if (y < grid.getY() || y >= grid.getY() + grid.getHeight())
        return -1;
    const int o = y - grid.getY() + mView.scroll;
    if (o < 0 || o >= top(count()))
        return -1;
    return atOffset(o);
}

int RowLayout::atClamped(int y) const
{
    if (mView.gridArea.getHeight() <= 0)
        return 0;
    return std::clamp(atOffset(y + mView.scroll - mView.gridArea.getY()), 0, count() - 1);
}

juce::Rectangle<int> RowLayout::bounds(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const auto& grid = mView.gridArea;
    return {grid.getX(), grid.getY() + top(row) - mView.scroll, grid.getWidth(), height(row)};
}

int RowLayout::maxScroll() const
{
    const int h = mView.gridArea.getHeight();
    if (h <= 0)
        return 0;
    if (uniformLanes())
    {
        const int base = baseHeight();
        // Keeps the limit a whole number of lanes. With a base of 20 and a grid of 510, 25 lanes
        // fit and the limit is 20 * (laneCount - 25); the plain difference would be 10 less and
        // cut the top lane.
        return std::max(0, base * (laneCount - h / base));
    }
    return std::max(0, top(count()) - h);
}

int RowLayout::scrollCentring(int row) const
{
    const int h = mView.gridArea.getHeight();
    if (row >= count() || h <= 0)
        return -1;
    if (uniformLanes())
    {
        const int base = baseHeight();
        const int k = row - (h / base) / 2;
        return k < 1 ? 0 : base * k;
    }
    // Limited first, then moved up to the start of the row it falls in, so a row begins at the
    // grid's top edge.
    const int wanted = std::clamp(top(row) - h / 2 + height(row) / 2, 0, maxScroll());
    return top(atOffset(wanted));
}
RowLayout::MiddlePoint RowLayout::middle() const
{
    const int h = mView.gridArea.getHeight();
    if (h < 1)
        return {};
    const int c = h / 2 + mView.scroll;
    const int row = atOffset(c);
    const int rowHeight = std::max(1, height(row));
    return {row, std::clamp(static_cast<double>(c - top(row)) / rowHeight, 0.0, 1.0), h / 2};
}

int RowLayout::scrollKeeping(const MiddlePoint& point) const
{
    // The default point from middle() has row -1, for which top and height are 0, so it gives 0.
    // The result is not limited to the scroll range here.
    return top(point.row) + roundHalfToEven(point.fraction * height(point.row)) - point.half;
}
} // namespace ovra::ui::drumgrid
