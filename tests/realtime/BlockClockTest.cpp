/*
 * Runs short sequences of read() and take() on a BlockClock with a counting source. A read asks
 * the source and holds the reading; a take uses up the held reading, or asks the source when there
 * is none.
 */
#include "realtime/BlockClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
enum class Step
{
    read,
    take,
};

struct BlockClockCase
{
    const char* name;
    std::vector<Step> steps;
    std::vector<double> expected; // what each step gives
    int reads;                    // how often the source was asked
};
} // namespace

TEST(BlockClock, ATakeFindsTheReadingOnceAndReadsTheClockWhenNoneIsHeld)
{
    using enum Step;
    // In the second case the read gets 1.0, the first take uses it up, and the second take has to
    // ask again and gets 2.0.
    const BlockClockCase cases[] = {
        {"read then take", {read, take}, {1.0, 1.0}, 1},
        {"a second take reads", {read, take, take}, {1.0, 1.0, 2.0}, 2},
        {"a take with nothing read", {take, take}, {1.0, 2.0}, 2},
        {"a new read replaces the held one", {read, read, take}, {1.0, 2.0, 2.0}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ovra::BlockClock clock;
        double now = 0.0;
        int reads = 0;
        // Gives 1.0, 2.0 and so on, so each value tells which call produced it.
        clock.source = [&]
        {
            ++reads;
            return now += 1.0;
        };
        std::vector<double> got;
        for (const auto step : c.steps)
            got.push_back(step == read ? clock.read() : clock.take());
        EXPECT_EQ(got, c.expected);
        // Catches an extra call to the source whose value was thrown away.
        EXPECT_EQ(reads, c.reads);
    }
}
