#include "ui/drumgrid/DrumGridLaneLights.h"

#include <algorithm>

namespace ovra::ui::drumgrid
{
void LaneLights::tick(const std::function<int32_t(int)>& countOf, const std::function<void(int)>& changed)
{
    for (int pad = 0; pad < pads; ++pad)
    {
        const auto index = static_cast<size_t>(pad);
        const int32_t count = countOf(pad);
        const bool hit = mCountsKnown && count != mCounts[index];
        mCounts[index] = count;
        const int before = mTicksLeft[index];
        if (hit)
            mTicksLeft[index] = ticksLit;
        else if (mTicksLeft[index] > 0)
            --mTicksLeft[index];
        if ((before > 0) != (mTicksLeft[index] > 0) || hit)
            changed(pad);
    }
    mCountsKnown = true;
}

void LaneLights::reset() noexcept
{
    mCountsKnown = false;
    mTicksLeft.fill(0);
}

bool LaneLights::isLit(int pad) const noexcept
{
    return pad >= 0 && pad < pads && mTicksLeft[static_cast<size_t>(pad)] > 0;
}

bool LaneLights::anyLit() const noexcept
{
    return std::any_of(mTicksLeft.begin(), mTicksLeft.end(), [](int ticks) { return ticks > 0; });
}
} // namespace ovra::ui::drumgrid
