/*
 * Checks a fixed-size ring that passes values in order from one producer thread to one consumer
 * thread. A push into a full ring is refused and counted, and the consumer can drain through a
 * callback, copy into an array or walk the indexes itself. The last test runs both sides at once
 * and checks that pushing allocates nothing.
 */
#include "realtime/SpscRing.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using Ring = ovra::SpscRing<int, 8>;

std::vector<int> drainAll(Ring& ring)
{
    std::vector<int> out;
    ring.drain([&out](int v) { out.push_back(v); });
    return out;
}
} // namespace

TEST(SpscRing, HoldsCapacityMinusOneAndCountsWhatItDrops)
{
    Ring ring;
    // One of the eight slots stays empty to tell a full ring from an empty one, so 0 to 6 fit and
    // the next two pushes are refused.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(ring.push(i));
    EXPECT_FALSE(ring.push(7));
    EXPECT_FALSE(ring.push(8));
    EXPECT_EQ(ring.waiting(), 7);
    EXPECT_EQ(ring.dropped(), 2);
    EXPECT_EQ(drainAll(ring), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ring.waiting(), 0);
    EXPECT_TRUE(ring.push(9));
    // The drop count is a running total that draining does not reset.
    EXPECT_EQ(ring.dropped(), 2);
}

TEST(SpscRing, WrapsWithoutLosingOrderThroughEveryConsumerForm)
{
    Ring ring;
    int next = 0;
    std::vector<int> seen;
    // Twenty rounds of five send 100 values through eight slots, so the indexes wrap many times.
    // Every round ends with the ring empty, so five more always fit.
    for (int round = 0; round < 20; ++round)
    {
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(ring.push(next++));
        switch (round % 3)
        {
            case 0:
                ring.drain([&seen](int v) { seen.push_back(v); });
                break;
            case 1:
            {
                int out[8] = {};
                // At most three now; the rest waits for the index-level read below.
                const int n = ring.drainInto(out, 3);
                seen.insert(seen.end(), out, out + n);
                // Two of the five values are still waiting. Round 19 also takes this path, so
                // without the fall-through the final count would be two short.
                [[fallthrough]];
            }
            default:
            {
                int32_t read = ring.readIndex();
                const int32_t write = ring.writeIndex();
                while (read != write)
                {
                    seen.push_back(ring.at(read));
                    read = (read + 1) % Ring::capacity;
                }
                // Published after the values are copied out, because moving the read index gives
                // those slots back to the producer.
                ring.setReadIndex(read);
                break;
            }
        }
    }
    ASSERT_EQ(static_cast<int>(seen.size()), next);
    for (int i = 0; i < next; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST(SpscRing, SkippingEmptiesTheRing)
{
    Ring ring;
    ring.push(1);
    ring.push(2);
    ring.skipAll();
    EXPECT_EQ(ring.waiting(), 0);
    EXPECT_TRUE(drainAll(ring).empty());
}

TEST(SpscRing, TheProducerNeverAllocatesAndRecordsCrossThreadsInOrder)
{
    ovra::SpscRing<int64_t, 64> ring;
    constexpr int64_t total = 200000;
    std::vector<int64_t> received;
    received.reserve(total);
    std::thread consumer(
        [&]
        {
            while (static_cast<int64_t>(received.size()) < total)
                ring.drain([&](int64_t v) { received.push_back(v); });
        });
    int64_t producerAllocations = 0;
    {
        // Opened after the thread has been created, since starting a thread may itself allocate.
        const ovra::test::AllocationCounter allocations;
        // The value advances only on a successful push, so a full ring means another try and not a
        // gap in the sequence.
        for (int64_t i = 0; i < total;)
            if (ring.push(i))
                ++i;
        producerAllocations = allocations.count();
    }
    // Joining first makes it safe for this thread to read the received values, which the consumer
    // was writing.
    consumer.join();
    EXPECT_EQ(producerAllocations, 0);
    ASSERT_EQ(static_cast<int64_t>(received.size()), total);
    for (int64_t i = 0; i < total; ++i)
        ASSERT_EQ(received[static_cast<size_t>(i)], i);
}
