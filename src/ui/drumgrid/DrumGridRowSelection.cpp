/*
 * Keeps a flag for each pad and each lane, and one anchor key that both views share. A click
 * arrives as a row number, is turned into a key through the list the view passes in, and changes
 * flags by key, so a selection does not depend on which rows are shown. Keys out of range read as
 * unselected and are ignored when set.
 */
#include "ui/drumgrid/DrumGridRowSelection.h"

#include <algorithm>

namespace ovra::ui::drumgrid
{
bool RowSelection::isSelected(Rows rows, int key) const noexcept
{
    if (rows == Rows::pads)
        return key >= 0 && key < padKeys && mPads[static_cast<size_t>(key)];
    return key >= 0 && key < laneKeys && mLanes[static_cast<size_t>(key)];
}

bool RowSelection::any(Rows rows) const noexcept
{
    const auto on = [](bool b) { return b; };
    return rows == Rows::pads ? std::any_of(mPads.begin(), mPads.end(), on) : std::any_of(mLanes.begin(), mLanes.end(), on);
}

void RowSelection::select(Rows rows, int key, bool on) noexcept
{
    if (rows == Rows::pads && key >= 0 && key < padKeys)
        mPads[static_cast<size_t>(key)] = on;
    else if (rows == Rows::lanes && key >= 0 && key < laneKeys)
        mLanes[static_cast<size_t>(key)] = on;
}

void RowSelection::clear(Rows rows) noexcept
{
    if (rows == Rows::pads)
        mPads.fill(false);
    else
        mLanes.fill(false);
}

void RowSelection::clearAll() noexcept
{
    mPads.fill(false);
    mLanes.fill(false);
    mAnchor = -1;
}

bool RowSelection::click(Rows rows, const std::vector<int>& rowKeys, int row, int keyLimit, bool shift, bool command)
{
    const int key = row >= 0 && row < static_cast<int>(rowKeys.size()) ? rowKeys[static_cast<size_t>(row)] : -1;
    if (key < 0 || key >= keyLimit)
        return false;
    // The anchor counts when it lies in the view.
    int anchorRow = -1;
    if (mAnchor >= 0)
        for (int r = 0; r < static_cast<int>(rowKeys.size()); ++r)
            if (rowKeys[static_cast<size_t>(r)] == mAnchor)
                anchorRow = r;
    // The range is added to what is already selected and the anchor stays put. With the anchor on
    // row 2, a Shift click on row 5 selects 2 to 5, and another on row 3 leaves all four selected.
    // Rows without a key are passed over.
    if (shift && anchorRow >= 0)
    {
        for (int r = std::min(anchorRow, row); r <= std::max(anchorRow, row); ++r)
            if (const int k = rowKeys[static_cast<size_t>(r)]; k >= 0)
                select(rows, k);
    }
    else if (shift || command)
    {
        select(rows, key, !isSelected(rows, key));
        mAnchor = key;
    }
    else
    {
        mPads.fill(false);
        mLanes.fill(false);
        select(rows, key);
        mAnchor = key;
    }
    return true;
}

std::vector<int> RowSelection::selectedRows(Rows rows, const std::vector<int>& rowKeys) const
{
    std::vector<int> selected;
    for (int r = 0; r < static_cast<int>(rowKeys.size()); ++r)
        if (isSelected(rows, rowKeys[static_cast<size_t>(r)]))
            selected.push_back(r);
    return selected;
}
} // namespace ovra::ui::drumgrid
