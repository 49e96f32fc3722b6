#include "engine/NoteRepeatSlots.h"

#include <gtest/gtest.h>

using Result = ovra::NoteRepeatSlots::RepeatOnResult;

TEST(NoteRepeatSlots, PlayingTransportWaitsForTheNextGridPoint)
{
    const struct
    {
        double position;
        double interval;
        double expected;
    } cases[] = {
        {1.1, 0.25, 1.25}, {1.0, 0.25, 1.0}, {0.0, 1.0, 0.0}, {3.9999999999, 1.0, 4.0}, {2.6, 0.5, 3.0}};
    for (const auto& c : cases)
    {
        ovra::NoteRepeatSlots slots;
        ASSERT_EQ(slots.repeatOn(5, 0.8f, c.interval, true, c.position), Result::started);
        const auto& s = slots.slots()[0];
        EXPECT_EQ(s.pad, 5);
        EXPECT_TRUE(s.synced);
        EXPECT_FALSE(s.fresh);
        EXPECT_DOUBLE_EQ(s.nextGridPosition, c.expected) << c.position;
    }
}

TEST(NoteRepeatSlots, StoppedTransportStartsAtTheBlockStart)
{
    ovra::NoteRepeatSlots slots;
    ASSERT_EQ(slots.repeatOn(2, 0.5f, 0.25, false, 7.3), Result::started);
    const auto& s = slots.slots()[0];
    EXPECT_FALSE(s.synced);
    EXPECT_TRUE(s.fresh);
    EXPECT_DOUBLE_EQ(s.nextSamplePosition, 0.0);
}

TEST(NoteRepeatSlots, SamePadReusesItsSlotAndANinthPadFindsNone)
{
    ovra::NoteRepeatSlots slots;
    for (int pad = 0; pad < 8; ++pad)
        ASSERT_EQ(slots.repeatOn(pad, 1.0f, 0.5, false, 0.0), Result::started);
    EXPECT_EQ(slots.repeatOn(3, 0.2f, 1.0, false, 0.0), Result::started);
    EXPECT_FLOAT_EQ(slots.slots()[3].velocity, 0.2f);
    EXPECT_EQ(slots.repeatOn(8, 1.0f, 0.5, false, 0.0), Result::noFreeSlot);

    slots.repeatOff(4);
    EXPECT_EQ(slots.slots()[4].pad, -1);
    EXPECT_EQ(slots.repeatOn(8, 1.0f, 0.5, false, 0.0), Result::started);
    EXPECT_EQ(slots.slots()[4].pad, 8);

    slots.clear();
    for (const auto& s : slots.slots())
        EXPECT_EQ(s.pad, -1);
}

TEST(NoteRepeatSlots, BadPadsAndIntervalsChangeNothing)
{
    ovra::NoteRepeatSlots slots;
    EXPECT_EQ(slots.repeatOn(32, 1.0f, 0.5, false, 0.0), Result::ignored);
    EXPECT_EQ(slots.repeatOn(-1, 1.0f, 0.5, false, 0.0), Result::ignored);
    EXPECT_EQ(slots.repeatOn(1, 1.0f, 0.0, false, 0.0), Result::ignored);
    EXPECT_EQ(slots.repeatOn(1, 1.0f, std::nan(""), false, 0.0), Result::ignored);
    for (const auto& s : slots.slots())
        EXPECT_EQ(s.pad, -1);
}
