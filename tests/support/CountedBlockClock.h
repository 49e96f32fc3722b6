#pragma once

#include "realtime/BlockClock.h"

namespace ovra::test
{
// A block clock whose time the test sets and whose readings it counts.
struct CountedBlockClock
{
    CountedBlockClock()
    {
        clock.source = [this]
        {
            ++reads;
            return nowMs;
        };
    }
    CountedBlockClock(const CountedBlockClock&) = delete;
    CountedBlockClock& operator=(const CountedBlockClock&) = delete;

    ovra::BlockClock clock;
    double nowMs = 0.0;
    int reads = 0;
};
} // namespace ovra::test
