/*
 * Checks how a timer's period follows what its ticks find. After each tick the pace is told
 * whether it was quiet and whether something can wake the timer, and it returns the next period in
 * milliseconds, or 0 to stop. A run of quiet ticks leads to the slow period or to the stop, and a
 * moving tick or a wake goes back to the fast one.
 */
#include "ui/drumgrid/DrumGridTickPace.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::test
{
using ui::drumgrid::TickPace;

// Ticks seen (true: quiet) and the period each leaves, with and without something to start the
// tick again once it stops.
TEST(DrumGridTickPace, QuietTicksSlowTheTickThenStopItWhereItCanWakeAndAnyMovementSpeedsItUp)
{
    // Short names keep the rows of periods below readable.
    constexpr int a = TickPace::activeMs;
    constexpr int i = TickPace::idleMs;
    // The eighth quiet tick already returns the new period, after seven fast ones. In the third
    // case seven quiet ticks and a moving one leave no credit, so it takes eight more to slow
    // down.
    const struct
    {
        const char* name;
        bool canSleep;
        std::vector<bool> quiet;
        std::vector<int> periods;
    } cases[] = {
        {"eight quiet ticks slow it", false, {true, true, true, true, true, true, true, true, true},
         {a, a, a, a, a, a, a, i, i}},
        {"eight quiet ticks stop it where it can wake", true, {true, true, true, true, true, true, true, true},
         {a, a, a, a, a, a, a, 0}},
        {"a tick that moves starts the count again", false,
         {true, true, true, true, true, true, true, false, true, true, true, true, true, true, true, true},
         {a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, i}},
        {"a moving tick after the slow ones speeds it up", false,
         {true, true, true, true, true, true, true, true, false}, {a, a, a, a, a, a, a, i, a}},
    };
    for (const auto& c : cases)
    {
        TickPace pace;
        std::vector<int> periods;
        for (const bool quiet : c.quiet)
            periods.push_back(pace.afterTick(quiet, c.canSleep));
        EXPECT_EQ(periods, c.periods) << c.name;
    }

    // Enough quiet ticks to stop the timer; after the wake, a quiet tick gives the fast period
    // again rather than 0.
    TickPace pace;
    for (int tick = 0; tick < TickPace::quietTicks; ++tick)
        pace.afterTick(true, true);
    pace.wake();
    EXPECT_EQ(pace.afterTick(true, true), a) << "woken";
}
} // namespace ovra::test
