// A job pool that makes its workers for its first job.
#include "realtime/OnDemandThreadPool.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

// With a single worker, jobs cannot overtake one another, so the order in which they run must be
// the order in which they were added.
TEST(OnDemandThreadPool, MakesItsWorkersForTheFirstJobAndRunsEveryJobInTurnOnOne)
{
    ovra::OnDemandThreadPool pool(1);
    EXPECT_EQ(pool.getNumThreads(), 0);
    EXPECT_TRUE(pool.removeAllJobs(true, 0)); // nothing to end before the first job

    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> done{0};
    for (int i = 0; i < 20; ++i)
        pool.addJob(
            [&, i]
            {
                {
                    const std::lock_guard<std::mutex> guard(mutex);
                    order.push_back(i);
                }
                // Counted after the push, so once `done` reaches 20 every number is already in
                // `order`.
                done.fetch_add(1);
            });
    EXPECT_EQ(pool.getNumThreads(), 1);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return done.load() == 20; }));
    // The last job raises `done` shortly before it returns; this waits up to ten seconds for it to
    // end.
    EXPECT_TRUE(pool.removeAllJobs(true, 10000));
    const std::lock_guard<std::mutex> guard(mutex);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(OnDemandThreadPool, MakesTheNumberOfWorkersAskedFor)
{
    ovra::OnDemandThreadPool pool(3);
    EXPECT_EQ(pool.getNumThreads(), 0);
    std::atomic<bool> ran{false};
    pool.addJob([&] { ran.store(true); });
    // One job is enough to bring up all three workers; they are not added job by job.
    EXPECT_EQ(pool.getNumThreads(), 3);
    // `ran` is destroyed before the pool, so the job must have set it before the test leaves.
    ASSERT_TRUE(ovra::test::waitUntil([&] { return ran.load(); }));
}

TEST(OnDemandThreadPool, RunsAJobObjectOnTheWorkersItMakesForIt)
{
    // Counts in variables outside the object, because the pool deletes the job and nothing could
    // be read from it afterwards.
    struct CountedJob : juce::ThreadPoolJob
    {
        CountedJob(std::atomic<int>& runs, std::atomic<int>& deleted)
            : juce::ThreadPoolJob("counted")
            , mRuns(runs)
            , mDeleted(deleted)
        {
        }
        ~CountedJob() override { mDeleted.fetch_add(1); }
        JobStatus runJob() override
        {
            mRuns.fetch_add(1);
            return jobHasFinished;
        }
        std::atomic<int>& mRuns;
        std::atomic<int>& mDeleted;
    };

    // Declared before the pool, so they are still there if a job is deleted while the pool is
    // being destroyed.
    std::atomic<int> runs{0};
    std::atomic<int> deleted{0};
    ovra::OnDemandThreadPool pool(2);
    EXPECT_EQ(pool.getNumThreads(), 0);
    // The `true` hands the job to the pool, which deletes it after the run.
    pool.addJob(new CountedJob(runs, deleted), true);
    EXPECT_EQ(pool.getNumThreads(), 2);
    // Waits for the deletion and not the run: it comes last, so `runs` is final by then.
    ASSERT_TRUE(ovra::test::waitUntil([&] { return deleted.load() == 1; }));
    EXPECT_EQ(runs.load(), 1);
}
