#pragma once

#include "model/PadNumbering.h"

#include <array>

namespace ovra::ui::drumgrid
{
// The heights of the grid's pad rows and the piano roll's lanes: a base height that follows the
// grid's height (eight pad rows or 25 lanes fill it, never less than the minimum the owner sets),
// each pad's and lane's own factor (set by dragging its lower edge) and the lanes' zoom over all.
// No window; message thread only.
class RowHeights
{
public:
    static constexpr int pads = numPads;
    static constexpr int keys = 128;
    // A scaled row is never lower than this.
    static constexpr int lowestScaled = 8;

    // False when both stay as they were.
    bool setMinimums(int row, int lane) noexcept;
    bool hasMinimums() const noexcept { return mMinRow > 0 || mMinLane > 0; }
    // A pad row's (or a lane's) height before its factor and the zoom, for a grid this high.
    int base(bool lanes, int gridHeight) const noexcept;
    // The height of the row of a pad or lane (a key out of range: factor 1).
    int height(bool lanes, int key, int gridHeight) const noexcept;
    // A pad's or lane's own factor (1 unless set; 0 out of range).
    float factor(bool lanes, int key) const noexcept;
    void setFactor(bool lanes, int key, float factor) noexcept;
    // Whether a pad or lane has a factor of its own.
    bool scaled(bool lanes, int key) const noexcept;
    float zoom() const noexcept { return mZoom; }
    void setZoom(float zoom) noexcept { mZoom = zoom; }

private:
    const float* factorOf(bool lanes, int key) const noexcept;

    int mMinRow = 0;
    int mMinLane = 0;
    std::array<float, pads> mPadFactors{};
    std::array<float, keys> mLaneFactors{};
    float mZoom = 1.0f;
};
} // namespace ovra::ui::drumgrid
