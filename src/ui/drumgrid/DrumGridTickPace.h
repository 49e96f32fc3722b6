#pragma once

namespace ovra::ui::drumgrid
{
// How often the grid's tick runs: every activeMs while anything moves, every idleMs once nothing
// moved for quietTicks ticks, or not at all then where something can start it again. The first
// tick that sees something move returns to activeMs. No window.
class TickPace
{
public:
    static constexpr int activeMs = 16;
    static constexpr int idleMs = 50;
    static constexpr int quietTicks = 8;

    // One tick seen (quiet: nothing moved in it); canSleep: something starts the tick again once
    // stopped. The period to tick at next, 0 to stop.
    int afterTick(bool quiet, bool canSleep) noexcept
    {
        mQuietCount = quiet ? (mQuietCount + 1 < quietTicks ? mQuietCount + 1 : quietTicks) : 0;
        if (mQuietCount < quietTicks)
            return activeMs;
        return canSleep ? 0 : idleMs;
    }
    // Something moved outside a tick: the next ticks count from it.
    void wake() noexcept { mQuietCount = 0; }

private:
    int mQuietCount = 0;
};
} // namespace ovra::ui::drumgrid
