#include "engine/EngineJobGroup.h"

#include "support/PolledWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(EngineJobGroup, RunsJobsOnTheSharedPool)
{
    auto pool = std::make_shared<ovra::EngineJobPool>(2);
    ovra::EngineJobGroup group(pool);
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i)
        group.add("job", [&](const ovra::EngineJobGroup::StopTest&) { ++ran; });
    EXPECT_TRUE(ovra::test::waitWithoutMessages([&] { return ran == 5 && group.pendingJobs() == 0; }));
}

TEST(EngineJobGroup, DestructionStopsRunningJobsWaitsForThemAndDropsWaitingOnes)
{
    auto pool = std::make_shared<ovra::EngineJobPool>(1);
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> returned{false};
    std::atomic<int> laterRan{0};
    auto bystander = std::make_unique<ovra::EngineJobGroup>(pool);
    {
        ovra::EngineJobGroup group(pool);
        group.add("long",
                  [&](const ovra::EngineJobGroup::StopTest& shouldStop)
                  {
                      started = true;
                      while (!shouldStop())
                          std::this_thread::sleep_for(1ms);
                      sawStop = true;
                      // Still working a while after the owner asked it to stop: an owner that
                      // did not wait would be gone by now. One that waits passes however long
                      // this takes.
                      std::this_thread::sleep_for(20ms);
                      returned = true;
                  });
        // The pool has one thread: this job can only run after the long one.
        group.add("waiting", [&](const ovra::EngineJobGroup::StopTest&) { ++laterRan; });
        ASSERT_TRUE(ovra::test::waitWithoutMessages([&] { return started.load(); }));
    }
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(returned) << "the owner waited for its running job";
    EXPECT_EQ(laterRan, 0) << "a job that had not started was removed";

    // Another owner's jobs on the same pool are not touched and still run.
    std::atomic<int> otherRan{0};
    bystander->add("other", [&](const ovra::EngineJobGroup::StopTest&) { ++otherRan; });
    EXPECT_TRUE(ovra::test::waitWithoutMessages([&] { return otherRan == 1; }));
}

TEST(EngineJobGroup, NothingIsQueuedAfterCancelling)
{
    auto pool = std::make_shared<ovra::EngineJobPool>(1);
    ovra::EngineJobGroup group(pool);
    group.cancelAndWait();
    std::atomic<int> ran{0};
    group.add("late", [&](const ovra::EngineJobGroup::StopTest&) { ++ran; });
    // The pool's one thread takes its jobs in order: a job queued after the late one runs
    // after it would have.
    std::atomic<bool> after{false};
    pool->addJob([&after] { after = true; });
    ASSERT_TRUE(ovra::test::waitWithoutMessages([&] { return after.load(); }));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(group.pendingJobs(), 0);
}

TEST(EngineJobGroup, ThePoolLivesAsLongAsTheGroup)
{
    std::weak_ptr<ovra::EngineJobPool> weak;
    std::atomic<int> ran{0};
    {
        auto pool = std::make_shared<ovra::EngineJobPool>(1);
        weak = pool;
        ovra::EngineJobGroup group(pool);
        pool.reset();
        EXPECT_FALSE(weak.expired());
        group.add("job", [&](const ovra::EngineJobGroup::StopTest&) { ++ran; });
        EXPECT_TRUE(ovra::test::waitWithoutMessages([&] { return ran == 1; }));
    }
    EXPECT_TRUE(weak.expired());
}
