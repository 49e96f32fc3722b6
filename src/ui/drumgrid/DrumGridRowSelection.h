#pragma once

#include "model/PadNumbering.h"

#include <array>
#include <cstddef>
#include <vector>

namespace ovra::ui::drumgrid
{
// The selected rows of the editor's two views, without a window: pads in the grid, lanes in the
// piano roll, each view's own, with the key (pad or lane) a Shift click extends from. The view
// tells it the key of each row it shows.
class RowSelection
{
public:
    enum class Rows
    {
        pads,
        lanes,
    };
    static constexpr int padKeys = numPads;
    static constexpr int laneKeys = 128;

    bool isSelected(Rows rows, int key) const noexcept;
    bool any(Rows rows) const noexcept;
    void select(Rows rows, int key, bool on = true) noexcept;
    // One view's rows, the anchor kept.
    void clear(Rows rows) noexcept;
    // Both views' rows and the anchor.
    void clearAll() noexcept;
    void dropAnchor() noexcept { mAnchor = -1; }
    // A click on row (rowKeys: the key of every row shown, -1 where none): Shift extends from the
    // anchor when it is shown, Shift or Command without one flips the row and anchors it there,
    // a plain click selects the row alone in both views. keyLimit: the keys that count (false:
    // the row's key is not one of them, nothing changed).
    bool click(Rows rows, const std::vector<int>& rowKeys, int row, int keyLimit, bool shift, bool command);
    // The rows shown whose key is selected, in order.
    std::vector<int> selectedRows(Rows rows, const std::vector<int>& rowKeys) const;

    const std::array<bool, padKeys>& pads() const noexcept { return mPads; }
    const std::array<bool, laneKeys>& lanes() const noexcept { return mLanes; }

private:
    std::array<bool, padKeys> mPads{};
    std::array<bool, laneKeys> mLanes{};
    int mAnchor = -1;
};
} // namespace ovra::ui::drumgrid
