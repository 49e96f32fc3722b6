/*
 * Turns a base height, a factor per pad or lane and one shared zoom into a row's height in pixels.
 * A stored factor of zero or less means unset and reads as 1, which lets the arrays start zeroed.
 * Each key is checked against its own array's size before the array is touched.
 */
#include "ui/drumgrid/DrumGridRowHeights.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::drumgrid
{
bool RowHeights::setMinimums(int row, int lane) noexcept
{
    if (row == mMinRow && lane == mMinLane)
        return false;
    mMinRow = row;
    mMinLane = lane;
    return true;
}

int RowHeights::base(bool lanes, int gridHeight) const noexcept
{
    return lanes ? std::max(mMinLane, std::max(1, gridHeight / 25)) : std::max(mMinRow, std::max(1, gridHeight / 8));
}

const float* RowHeights::factorOf(bool lanes, int key) const noexcept
{
    if (key < 0 || key >= (lanes ? keys : pads))
        return nullptr;
    return lanes ? &mLaneFactors[static_cast<size_t>(key)] : &mPadFactors[static_cast<size_t>(key)];
}

float RowHeights::factor(bool lanes, int key) const noexcept
{
    const auto* f = factorOf(lanes, key);
    return f == nullptr ? 0.0f : (*f > 0.0f ? *f : 1.0f);
}

void RowHeights::setFactor(bool lanes, int key, float factor) noexcept
{
    if (key < 0 || key >= (lanes ? keys : pads))
        return;
    (lanes ? mLaneFactors[static_cast<size_t>(key)] : mPadFactors[static_cast<size_t>(key)]) = factor;
}

bool RowHeights::scaled(bool lanes, int key) const noexcept
{
    const auto* f = factorOf(lanes, key);
    return f != nullptr && *f > 0.0f && *f != 1.0f;
}

int RowHeights::height(bool lanes, int key, int gridHeight) const noexcept
{
    const auto* own = factorOf(lanes, key);
    const float f = own != nullptr && *own > 0.0f ? *own : 1.0f;
    const float g = f * mZoom;
    const int b = base(lanes, gridHeight);
    // An unscaled row keeps its base exactly, even one below lowestScaled. Otherwise a base of 25
    // gives 38 at 1.5 (from 37.5) and 12 at 0.5 (from 12.5).
    if (g == 1.0f)
        return b;
    // Half to even, as the framework's pixel conversions of a product do.
    return std::max(lowestScaled, static_cast<int>(std::nearbyint(static_cast<double>(g) * b)));
}
} // namespace ovra::ui::drumgrid
