#include "support/AllocationCounter.h"
#include "support/ThreadEventCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// Keeps allocations observable so the optimiser cannot elide them.
int* volatile gEscape = nullptr;
} // namespace

// The allocation tests of the audio stages are only worth something if the counter sees
// allocations at all: prove it with the kinds the audio thread must never make.
TEST(AllocationCounter, SeesNewVectorsAndAudioBuffers)
{
    int64_t newCount = 0, vectorCount = 0, bufferCount = 0, nothing = -1;
    {
        ovra::test::AllocationCounter outer;
        {
            ovra::test::AllocationCounter c;
            auto p = std::make_unique<int>(3);
            gEscape = p.get();
            newCount = c.count();
        }
        {
            ovra::test::AllocationCounter c;
            std::vector<int> v(100);
            gEscape = v.data();
            vectorCount = c.count();
        }
        {
            ovra::test::AllocationCounter c;
            juce::AudioBuffer<float> b(2, 64);
            bufferCount = c.count();
        }
        {
            ovra::test::AllocationCounter c;
            int x = 3;
            x += 4;
            juce::ignoreUnused(x);
            nothing = c.count();
        }
        EXPECT_GE(outer.count(), 2);
    }
    EXPECT_GE(newCount, 1);
    EXPECT_GE(vectorCount, 1);
    // Audio buffers take their memory from the C allocator, which sanitizer builds don't hook.
    if (ovra::test::AllocationCounter::countsMalloc())
    {
        EXPECT_GE(bufferCount, 1);
    }
    EXPECT_EQ(nothing, 0);
}

TEST(AllocationCounter, CountsOnlyItsOwnThread)
{
    ovra::test::AllocationCounter c;
    std::thread other([] { auto p = std::make_unique<std::vector<int>>(1000); });
    const auto before = c.count();
    other.join();
    // Starting the thread allocates here; the thread's own allocations are not counted.
    EXPECT_EQ(c.count(), before);
}

namespace
{
thread_local ovra::test::ThreadEventCounter* tCountedEvents = nullptr;

// A kind of its own with a hook that tells it of an event.
struct CountedEvents : ovra::test::ThreadEventCounter
{
    CountedEvents() noexcept
        : ThreadEventCounter(tCountedEvents)
    {
    }
    static void note(const void* caller) noexcept { ThreadEventCounter::note(tCountedEvents, caller); }
};
} // namespace

// The counters' shared part: nested counters of a kind all count an event, each keeps the
// first distinct addresses once, and a kind's events leave the other kinds' counters alone.
TEST(ThreadEventCounter, NestedCountersCountEveryEventAndEachCallerOnce)
{
    static const int places[20] = {};
    CountedEvents outer;
    {
        CountedEvents inner;
        CountedEvents::note(&places[0]);
        CountedEvents::note(&places[0]);
        CountedEvents::note(&places[1]);
        EXPECT_EQ(inner.count(), 3);
        EXPECT_EQ(inner.pluginCount(), 0);
        ASSERT_EQ(inner.callerCount(), 2);
        EXPECT_EQ(inner.caller(0), &places[0]);
        EXPECT_EQ(inner.caller(1), &places[1]);
    }
    EXPECT_EQ(outer.count(), 3);
    for (const auto& place : places)
        CountedEvents::note(&place);
    EXPECT_EQ(outer.count(), 23);
    EXPECT_EQ(outer.callerCount(), CountedEvents::maxCallers) << "the first distinct ones only";

    int64_t allocations = -1;
    {
        ovra::test::AllocationCounter counter;
        CountedEvents::note(&places[2]);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(outer.count(), 24);
}
