#pragma once

#include "model/PadNumbering.h"

#include <array>
#include <cstdint>
#include <functional>

namespace ovra::ui::drumgrid
{
// The trigger lights of the pads' lanes: a pad whose hit count moved since the last tick lights
// for a few ticks. The first tick after a reset only learns the counts. No window; message
// thread only.
class LaneLights
{
public:
    static constexpr int pads = numPads;
    static constexpr int ticksLit = 6;

    // Reads every pad's hit count; tells `changed` of each pad that was hit or went dark.
    void tick(const std::function<int32_t(int)>& countOf, const std::function<void(int)>& changed);
    void reset() noexcept;
    bool isLit(int pad) const noexcept;
    bool anyLit() const noexcept;

private:
    std::array<int32_t, pads> mCounts{};
    bool mCountsKnown = false;
    std::array<int, pads> mTicksLeft{};
};
} // namespace ovra::ui::drumgrid
