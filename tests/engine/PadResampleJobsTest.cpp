/*
 * Checks that each advance of a pad's generation makes the number handed out before it stale, and
 * that pads out of range, such as 32 and -1, read as generation 0.
 */
#include "engine/PadResampleJobs.h"

#include <gtest/gtest.h>

TEST(PadResampleJobs, OnlyTheNewestRequestOfAPadIsCurrent)
{
    ovra::PadResampleJobs jobs;
    const int32_t first = jobs.advance(7);
    const int32_t second = jobs.advance(7);
    EXPECT_FALSE(jobs.isCurrent(7, first));
    EXPECT_TRUE(jobs.isCurrent(7, second));
    jobs.advance(7); // a clear of the pad's sample supersedes the running resample
    EXPECT_FALSE(jobs.isCurrent(7, second));
    EXPECT_EQ(jobs.generation(3), 0) << "pads keep their own generations";
    EXPECT_EQ(jobs.advance(32), 0);
    EXPECT_EQ(jobs.generation(-1), 0);
    EXPECT_EQ(jobs.numRunningBakers(), 0);
}
