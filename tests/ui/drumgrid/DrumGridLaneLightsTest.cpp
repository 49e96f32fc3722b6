/*
 * Drives the lane lights by hand, one tick at a time, with made-up hit counts in place of real
 * pads. A light comes from a count that differs from the one seen at the tick before, and the
 * second callback names each lane whose light went on or off.
 */
#include "ui/drumgrid/DrumGridLaneLights.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace ovra::test
{
using ui::drumgrid::LaneLights;

// Tick by tick: the counts the pads report, which lanes are lit after it and which were told.
TEST(DrumGridLaneLights, AHitLightsItsLaneForSixTicksAndTheFirstTickOnlyLearns)
{
    LaneLights lights;
    std::array<int32_t, LaneLights::pads> counts{};
    // Not zero at the start, so the first tick would light pad 3 if it took an old count for a new
    // hit.
    counts[3] = 7;
    // A hitPad of -1 means no hit. Pad 5 is hit at tick 1, stays lit through tick 6 and is told
    // dark at tick 7; pad 3, hit at tick 3, goes dark at tick 9.
    const struct
    {
        int hitPad;
        bool litPad3;
        bool litPad5;
        std::vector<int> told;
    } ticks[] = {
        {-1, false, false, {}},  // learns the counts: no light for pad 3's earlier hits
        {5, false, true, {5}},   {-1, false, true, {}}, {3, true, true, {3}}, {-1, true, true, {}},
        {-1, true, true, {}},    {-1, true, true, {}},  {-1, true, false, {5}}, {-1, true, false, {}},
        {-1, false, false, {3}}, {-1, false, false, {}},
    };
    for (size_t i = 0; i < std::size(ticks); ++i)
    {
        const auto& t = ticks[i];
        if (t.hitPad >= 0)
            ++counts[static_cast<size_t>(t.hitPad)];
        std::vector<int> told;
        lights.tick([&counts](int pad) { return counts[static_cast<size_t>(pad)]; },
                    [&told](int pad) { told.push_back(pad); });
        EXPECT_EQ(lights.isLit(3), t.litPad3) << "tick " << i;
        EXPECT_EQ(lights.isLit(5), t.litPad5) << "tick " << i;
        EXPECT_EQ(told, t.told) << "tick " << i;
        EXPECT_EQ(lights.anyLit(), t.litPad3 || t.litPad5) << "tick " << i;
    }
    // Indices just outside the range are answered with false.
    EXPECT_FALSE(lights.isLit(-1));
    EXPECT_FALSE(lights.isLit(LaneLights::pads));
}

TEST(DrumGridLaneLights, AResetDarkensEveryLaneAndForgetsTheCounts)
{
    LaneLights lights;
    int32_t count = 0;
    const auto countOf = [&count](int pad) { return pad == 0 ? count : 0; };
    const auto ignore = [](int) {};
    lights.tick(countOf, ignore);
    ++count;
    lights.tick(countOf, ignore);
    ASSERT_TRUE(lights.isLit(0));
    lights.reset();
    EXPECT_FALSE(lights.anyLit());
    // The count must rise here: lights that had kept the old count of 1 would see 2 and light the
    // lane.
    ++count;
    lights.tick(countOf, ignore);
    EXPECT_FALSE(lights.isLit(0)) << "the first tick after a reset only learns";
}
} // namespace ovra::test
