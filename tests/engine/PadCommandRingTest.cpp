/*
 * Checks that commands pushed into a bounded ring come out of drain complete, once and in push
 * order, or are refused at the push. The ring tests call push and drain directly, first on one
 * thread and then with a producer and a consumer sharing one ring. The queue tests call named pad
 * operations and read the records back through drainAll, which pins the fields each operation
 * fills, the arguments that queue nothing and the fallback when the ring is full.
 */
#include "engine/PadCommandRing.h"
#include "engine/PadCommandQueue.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
std::vector<ovra::PadCommand> drainAll(ovra::PadCommandQueue& queue)
{
    std::vector<ovra::PadCommand> out;
    queue.drain([&](const ovra::PadCommand& c) { out.push_back(c); });
    return out;
}
} // namespace

TEST(PadCommandRing, HoldsAtMost255AndAppliesThemInOrder)
{
    ovra::PadCommandRing ring;
    // The velocities i / 255 all differ, so they identify the records when read back; the pads
    // repeat every 32 and could not.
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(ring.push(ovra::PadCommand::makeTrigger(i % 32, float(i) / 255.0f, 0.0f, false))) << i;
    EXPECT_FALSE(ring.push(ovra::PadCommand::makeCut(3))); // the 256th is dropped
    EXPECT_EQ(ring.waiting(), 255);

    std::vector<float> velocities;
    EXPECT_EQ(ring.drain([&](const ovra::PadCommand& c) { velocities.push_back(c.velocity); }), 255);
    ASSERT_EQ(velocities.size(), 255u);
    for (int i = 0; i < 255; ++i)
        EXPECT_FLOAT_EQ(velocities[size_t(i)], float(i) / 255.0f);
    EXPECT_EQ(ring.waiting(), 0);
    EXPECT_EQ(ring.drain([](const ovra::PadCommand&) {}), 0);
}

TEST(PadCommandRing, WrapsAroundTheStorageWithoutLosingOrder)
{
    ovra::PadCommandRing ring;
    int next = 0;
    int expected = 0;
    bool inOrder = true;
    // Uneven batches walk the indices across the end of the storage many times.
    for (int round = 0; round < 500; ++round)
    {
        // Batches run from 1 to 200 (round 6 gives 1 + 222 % 200 = 23), below the limit of 255,
        // and each round ends with a drain, so no push may fail.
        const int batch = 1 + (round * 37) % 200;
        for (int i = 0; i < batch; ++i)
            ASSERT_TRUE(ring.push(ovra::PadCommand::makeRepeatOn(next++ % 32, 0.5, 1.0f)));
        ring.drain(
            [&](const ovra::PadCommand& c)
            {
                // Only the number modulo 32 travels, so a loss of 32 records in a row would pass
                // here; comparing the totals at the end catches it.
                inOrder = inOrder && c.pad == expected % 32;
                ++expected;
            });
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, next);
}

TEST(PadCommandQueue, EveryOperationFillsEveryField)
{
    ovra::PadCommandQueue queue;
    queue.triggerPad(1, 0.7f);
    queue.releasePad(2);
    queue.triggerPadDirect(3, 0.5f, -2.0f);
    queue.releasePadDirect(4);
    queue.cutPad(5);
    queue.updatePlayingRegion(6, 0.25f, 0.75f, 0.5f);
    queue.startNoteRepeat(7, 240, 0.8f);
    queue.stopNoteRepeat(8);
    queue.clearNoteRepeats();
    queue.playPad(9);

    const auto c = drainAll(queue);
    ASSERT_EQ(c.size(), 10u);
    using K = ovra::PadCommand;
    EXPECT_EQ(c[0].kind, K::trigger);
    EXPECT_EQ(c[0].pad, 1);
    EXPECT_FLOAT_EQ(c[0].velocity, 0.7f);
    EXPECT_FALSE(c[0].direct);
    EXPECT_EQ(c[1].kind, K::release);
    EXPECT_FALSE(c[1].direct);
    EXPECT_EQ(c[2].kind, K::trigger);
    EXPECT_TRUE(c[2].direct);
    EXPECT_FLOAT_EQ(c[2].pitchOffset, -2.0f);
    EXPECT_EQ(c[3].kind, K::release);
    EXPECT_TRUE(c[3].direct);
    EXPECT_EQ(c[4].kind, K::cut);
    EXPECT_EQ(c[5].kind, K::regionUpdate);
    EXPECT_FLOAT_EQ(c[5].regionStart, 0.25f);
    EXPECT_FLOAT_EQ(c[5].regionEnd, 0.75f);
    EXPECT_FLOAT_EQ(c[5].loopPoint, 0.5f);
    EXPECT_EQ(c[6].kind, K::repeatOn);
    // At 960 ticks to a quarter, 240 ticks give an interval of 0.25.
    EXPECT_DOUBLE_EQ(c[6].repeatInterval, 0.25);
    EXPECT_FLOAT_EQ(c[6].velocity, 0.8f);
    EXPECT_EQ(c[7].kind, K::repeatOff);
    EXPECT_EQ(c[8].kind, K::repeatClear);
    EXPECT_EQ(c[8].pad, -1);
    EXPECT_EQ(c[9].kind, K::trigger);
    EXPECT_FLOAT_EQ(c[9].velocity, 1.0f);

    // Fields a kind does not use keep their defaults.
    EXPECT_FLOAT_EQ(c[4].velocity, 0.0f);
    EXPECT_DOUBLE_EQ(c[4].repeatInterval, 0.0);
    EXPECT_FLOAT_EQ(c[4].regionEnd, 1.0f);
    EXPECT_FLOAT_EQ(c[0].regionEnd, 1.0f);
}

TEST(PadCommandQueue, OutOfRangePadsAndZeroTicksQueueNothing)
{
    ovra::PadCommandQueue queue;
    // The last value is the smallest int, written as a difference because 2147483648 does not fit
    // an int and would break the list's single element type.
    for (int pad : {32, -1, 1000, -2147483647 - 1})
    {
        queue.triggerPad(pad, 1.0f);
        queue.releasePad(pad);
        queue.triggerPadDirect(pad, 1.0f, 0.0f);
        queue.cutPad(pad);
        queue.updatePlayingRegion(pad, 0.0f, 1.0f, 0.0f);
        queue.startNoteRepeat(pad, 240, 1.0f);
        queue.stopNoteRepeat(pad);
    }
    // Pad 0 is valid, so here the tick count alone is the reason for refusal.
    queue.startNoteRepeat(0, 0, 1.0f);
    queue.startNoteRepeat(0, -5, 1.0f);
    EXPECT_EQ(queue.waiting(), 0);
}

TEST(PadCommandQueue, ClearOnAFullRingBecomesARequest)
{
    ovra::PadCommandQueue queue;
    for (int i = 0; i < 255; ++i)
        queue.triggerPad(0, 1.0f);
    EXPECT_FALSE(queue.takeClearRepeatRequest());
    // With no room for a repeatClear record the clear is kept as a request beside the ring, so the
    // waiting triggers stay and the clear is not lost.
    queue.clearNoteRepeats();
    EXPECT_EQ(queue.waiting(), 255);
    EXPECT_TRUE(queue.takeClearRepeatRequest());
    EXPECT_FALSE(queue.takeClearRepeatRequest()); // taken once
}

TEST(PadCommandQueue, RepeatTicksSetTheIntervalDirectly)
{
    ovra::PadCommandQueue queue;
    const std::pair<int, double> cases[] = {{960, 1.0}, {240, 0.25}, {0, 0.0}, {-10, 0.0}, {1440, 1.5}};
    for (auto [ticks, interval] : cases)
    {
        // The 0 that follows 240 must overwrite the old 0.25, not leave it standing.
        queue.setNoteRepeatTicks(ticks);
        EXPECT_DOUBLE_EQ(queue.noteRepeatInterval(), interval) << ticks;
    }
    EXPECT_EQ(queue.waiting(), 0);
}

TEST(PadCommandQueue, ProducerAndConsumerNeverAllocate)
{
    ovra::PadCommandQueue queue;
    int applied = 0;
    ovra::test::AllocationCounter allocations;
    for (int block = 0; block < 20000; ++block)
    {
        for (int i = 0; i < 7; ++i)
            queue.triggerPad(i, 0.5f);
        queue.drain([&](const ovra::PadCommand&) { ++applied; });
    }
    // Read before the first EXPECT, whose own work could allocate.
    const auto count = allocations.count();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(applied, 20000 * 7);
}

// One producer thread and one consumer thread: every command that was accepted arrives
// exactly once, complete and in order.
TEST(PadCommandRing, CrossThreadCommandsArriveCompleteAndInOrder)
{
    ovra::PadCommandRing ring;
    constexpr int total = 200000;
    std::atomic<bool> producerDone{false};
    std::vector<int> accepted;
    accepted.reserve(total);

    std::thread producer(
        [&]
        {
            for (int i = 0; i < total; ++i)
            {
                // The sequence number travels in two fields so a torn record would show.
                auto c = ovra::PadCommand::makeRepeatOn(i % 32, double(i), float(i % 1000));
                // A refused number is neither retried nor noted, so the final comparison is with
                // what the ring took, not with all 200000.
                if (ring.push(c))
                    accepted.push_back(i);
            }
            // Set after the last push: once the consumer sees it, one more drain takes all that is
            // left.
            producerDone.store(true);
        });

    std::vector<int> received;
    received.reserve(total);
    bool consistent = true;
    auto take = [&](const ovra::PadCommand& c)
    {
        // A double holds these integers exactly, so the cast gives i back; 1234 must arrive with
        // pad 18 and velocity 234.
        const int i = int(c.repeatInterval);
        consistent = consistent && c.pad == i % 32 && c.velocity == float(i % 1000);
        received.push_back(i);
    };
    while (!producerDone.load())
        ring.drain(take);
    producer.join();
    ring.drain(take);

    EXPECT_TRUE(consistent);
    EXPECT_EQ(received, accepted);
}
