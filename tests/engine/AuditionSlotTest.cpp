/*
 * Checks when an AuditionSlot frees the records it has replaced. A publish or replace retires the
 * live record, and collectDue frees it once its hold time is over and no render pass begun before
 * its retirement is still running. The tests pass in later times instead of sleeping.
 */
#include "engine/AuditionSlot.h"

#include <gtest/gtest.h>

TEST(AuditionSlot, ReplacedRecordsWaitForTheHoldTimeAndTheRender)
{
    ovra::RenderCounters counters;
    ovra::AuditionSlot slot(&counters);
    juce::AudioBuffer<float> a(1, 4), b(1, 4);

    slot.publish(3, &a, 11, 44100.0);
    ASSERT_NE(slot.live(), nullptr);
    EXPECT_EQ(slot.live()->pad, 3);
    EXPECT_EQ(slot.live()->token, 11);

    // Read before the first record is retired, so now + 1000 falls well within its 4000 ms hold.
    const uint64_t now = ovra::RetireList::nowMs();
    slot.publish(4, &b, 12, 44100.0);
    EXPECT_EQ(slot.live()->buffer, &b);
    EXPECT_EQ(slot.retiredCount(), 1);
    EXPECT_EQ(slot.collectDue(now + 1000), 0) << "held for 4000 ms";

    {
        // A render that began before the retirement of the next record is still running.
        ovra::ScopedRenderPass stalled(counters);
        // Retired during the pass, so only the pass keeps this record at now + 100000; it goes
        // once the scope ends.
        slot.replace(nullptr);
        EXPECT_EQ(slot.live(), nullptr);
        EXPECT_EQ(slot.collectDue(now + 100000), 1) << "only the record retired before the render began";
        EXPECT_EQ(slot.retiredCount(), 1);
    }
    EXPECT_EQ(slot.collectDue(now + 100000), 1);
}

TEST(AuditionSlot, FlushFreesNowOrAtTheNextCollection)
{
    ovra::AuditionSlot slot;
    juce::AudioBuffer<float> a(1, 4);
    slot.publish(1, &a, 1, 1.0);
    slot.flush(true);
    EXPECT_EQ(slot.live(), nullptr);
    EXPECT_EQ(slot.retiredCount(), 1);
    EXPECT_EQ(slot.collectDue(ovra::RetireList::nowMs()), 1) << "no hold time after a deferred flush";

    slot.publish(1, &a, 2, 1.0);
    // Without deferral the record is freed inside flush, leaving nothing to collect.
    slot.flush(false);
    EXPECT_EQ(slot.retiredCount(), 0);

    slot.replace(nullptr); // stopping an audition that never started
    EXPECT_EQ(slot.retiredCount(), 0);
}

TEST(AuditionSlot, CountingDueRecordsFreesNothing)
{
    ovra::AuditionSlot slot;
    juce::AudioBuffer<float> a(1, 4);
    slot.publish(1, &a, 1, 1.0);
    slot.replace(nullptr);
    const uint64_t now = ovra::RetireList::nowMs();
    EXPECT_EQ(slot.countDue(now), 0);
    EXPECT_EQ(slot.countDue(now + 5000), 1);
    EXPECT_EQ(slot.retiredCount(), 1);
    EXPECT_EQ(slot.collectDue(now + 5000), 1);
    EXPECT_EQ(slot.countDue(now + 5000), 0);
}
