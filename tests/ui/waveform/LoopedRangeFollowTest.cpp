// What a looped playback sees of its range: the first sight only kept, a change told once, a
// reset starting over, and a range that is not a number never taken as the same.
#include "ui/waveform/LoopedRangeFollow.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra::test
{
TEST(LoopedRangeFollow, TellsAChangeOfTheRangeAfterTheFirstSight)
{
    ui::waveform::LoopedRangeFollow follow;
    EXPECT_FALSE(follow.changed(0.1f, 0.9f, 0.5f)) << "the first sight";
    EXPECT_FALSE(follow.changed(0.1f, 0.9f, 0.5f));
    EXPECT_TRUE(follow.changed(0.2f, 0.9f, 0.5f)) << "the start moved";
    EXPECT_FALSE(follow.changed(0.2f, 0.9f, 0.5f)) << "told once";
    EXPECT_TRUE(follow.changed(0.2f, 0.8f, 0.5f)) << "the end moved";
    EXPECT_TRUE(follow.changed(0.2f, 0.8f, 0.6f)) << "the loop moved";
    follow.reset();
    EXPECT_FALSE(follow.changed(0.0f, 1.0f, 0.0f)) << "a first sight again";
}

TEST(LoopedRangeFollow, ARangeThatIsNotANumberIsNeverTheSame)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ui::waveform::LoopedRangeFollow follow;
    EXPECT_FALSE(follow.changed(nan, 1.0f, 0.0f));
    EXPECT_TRUE(follow.changed(nan, 1.0f, 0.0f));
}
} // namespace ovra::test
