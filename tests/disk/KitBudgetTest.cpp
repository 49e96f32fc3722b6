/*
 * Checks how sounds are packed into the fixed sample segments, and which message is given when
 * they do not fit. A sound costs its length rounded down to even plus 10, so 100 and 101 samples
 * both take 110. A segment offers 65'530 of these padded samples and its first sound starts at
 * address 4. The flag passed to the planner chooses between four segments and eight. Placements
 * come back in the order of the items, whatever order the packing used.
 */
#include "disk/DiskTestSupport.h"
#include "disk/KitBudget.h"

#include <gtest/gtest.h>

namespace ovra::disk
{
namespace
{
using Item = KitBudget::Item;

TEST(KitBudget, EmptyKitLeavesEverySegmentFree)
{
    const auto result = KitBudget::plan({}, false);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.placements.empty());
    EXPECT_EQ(KitBudget::paddedTotal({}), 0);
    EXPECT_EQ(KitBudget::regionAllowance(false, {}), 65'530);
}

TEST(KitBudget, FirstFitByDecreasingSize)
{
    // A2 is largest and goes first, leaving 65'530 - 40'010 = 25'520 in segment 0. A1 needs 30'010
    // and opens segment 1, and A3 follows it there at 4 + 30'010. Segments 2 and 3 stay empty, so
    // the allowance equals that of an empty kit.
    const std::vector<Item> items{{30'000, 0, "A1"}, {40'000, 0, "A2"}, {30'000, 0, "A3"}};
    const auto result = KitBudget::plan(items, false);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.placements[1].segment, 0);
    EXPECT_EQ(result.placements[1].startAddr, 4);
    EXPECT_EQ(result.placements[0].segment, 1);
    EXPECT_EQ(result.placements[0].startAddr, 4);
    EXPECT_EQ(result.placements[2].segment, 1);
    EXPECT_EQ(result.placements[2].startAddr, 30'014);
    EXPECT_EQ(KitBudget::paddedTotal(items), 100'030);
    EXPECT_EQ(KitBudget::regionAllowance(false, items), 65'530);

    // 65'521 pads to exactly 65'530, the largest sound a segment can take.
    const std::vector<Item> full{{65'521, 0, "A1"}, {65'521, 0, "A2"}};
    const auto two = KitBudget::plan(full, false);
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(two.placements[0].segment, 0);
    EXPECT_EQ(two.placements[1].segment, 1);

    const std::vector<Item> oddEven{{101, 0, ""}, {100, 0, ""}};
    EXPECT_EQ(KitBudget::paddedTotal(oddEven), 220);
    EXPECT_EQ(KitBudget::paddedTotal({{0, 0, ""}}), 10);
}

TEST(KitBudget, LimitsAndMisfitsGiveOneMessage)
{
    struct Case
    {
        std::vector<Item> items;
        bool allSegments;
        const char* message;
    };
    // Two limits lie close together. 65'526 pads to 65'536 and breaks the per-sound limit of
    // 65'534, while 65'522 pads to 65'532, passes that limit and then finds no segment. An unnamed
    // sound is reported by its index or as "A sound".
    const std::vector<Case> cases{
        {{{65'535, 0, "A1"}}, false, "Per-sound limit: A1 has 65535 samples (max 65534)"},
        {{{-5, 0, ""}}, false, "Per-sound limit: sound 0 has -5 samples (max 65534)"},
        {{{65'526, 0, "B2"}}, false, "Per-sound limit: B2 has 65526 samples (padded 65536, max 65534)"},
        {{{65'534, 0, "B2"}}, false, "Per-sound limit: B2 has 65534 samples (padded 65544, max 65534)"},
        {{{65'522, 0, "C3"}}, false, "C3 (65522 samples, padded 65532) will not fit in the 4 available segments"},
        {{{65'525, 0, ""}}, true, "A sound (65525 samples, padded 65534) will not fit in the 8 available segments"},
        {{{100, 7, "A1"}, {102, 7, "A2"}}, false, "Shared groupKey with mismatched sample counts: A2 has 102, its group has 100"},
        {{{60'000, 0, "1"}, {60'000, 0, "2"}, {60'000, 0, "3"}, {60'000, 0, "4"}, {60'000, 0, "5"}}, false,
         "5 (60000 samples, padded 60010) will not fit in the 4 available segments"},
    };
    for (const auto& c : cases)
    {
        const auto result = KitBudget::plan(c.items, c.allSegments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.message);
        EXPECT_TRUE(result.placements.empty());
        EXPECT_EQ(KitBudget::regionAllowance(c.allSegments, c.items), 0);
    }
    // The five sounds that overfill four segments fit once all eight are open, one in each.
    const std::vector<Item> five(5, {60'000, 0, "x"});
    EXPECT_TRUE(KitBudget::plan(five, true).ok);
}

TEST(KitBudget, SharedBuffersTakeOneBlock)
{
    // Items with the same non-zero key share one block and are counted once. Key 0 marks a sound
    // that stands alone.
    const std::vector<Item> items{{500, 9, "A1"}, {20, 0, "A2"}, {500, 9, "A3"}};
    const auto result = KitBudget::plan(items, false);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.placements[0].startAddr, result.placements[2].startAddr);
    EXPECT_EQ(result.placements[0].segment, result.placements[2].segment);
    EXPECT_EQ(KitBudget::paddedTotal(items), 510 + 30);

    std::vector<Sp12Sound> sounds{test::makeSound(0, 300, 0, 0), test::makeSound(1, 40, 0, 0)};
    // The copied sound keeps the same sample buffer, which is what makes it shared. Placed twice,
    // the 300 samples would push sound 1 to 4 + 310 + 310.
    sounds.push_back(sounds[0]);
    sounds[2].slot = 2;
    const auto forSounds = KitBudget::planForSounds(sounds, false);
    ASSERT_TRUE(forSounds.ok);
    EXPECT_EQ(forSounds.placements[0].startAddr, forSounds.placements[2].startAddr);
    EXPECT_EQ(forSounds.placements[1].startAddr, 4 + 310);
}
} // namespace
} // namespace ovra::disk
