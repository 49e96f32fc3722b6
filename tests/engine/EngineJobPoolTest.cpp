#include "engine/EngineJobPool.h"

#include "support/PolledWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

// A job that notes its name in a shared log each time it runs, answers "again" for its first
// `extraRuns` runs and counts its own deletion.
class OrderLoggingJob : public juce::ThreadPoolJob
{
public:
    OrderLoggingJob(std::string name, std::vector<std::string>& log, std::mutex& mutex, std::atomic<int>& deleted,
               int extraRuns = 0)
        : juce::ThreadPoolJob(name)
        , mName(std::move(name))
        , mLog(log)
        , mMutex(mutex)
        , mDeleted(deleted)
        , mExtraRuns(extraRuns)
    {
    }
    ~OrderLoggingJob() override { ++mDeleted; }

    JobStatus runJob() override
    {
        {
            const std::lock_guard<std::mutex> guard(mMutex);
            mLog.push_back(mName);
        }
        return mExtraRuns-- > 0 ? jobNeedsRunningAgain : jobHasFinished;
    }

private:
    std::string mName;
    std::vector<std::string>& mLog;
    std::mutex& mMutex;
    std::atomic<int>& mDeleted;
    int mExtraRuns;
};

// A job that runs until it is asked to stop.
class UntilStoppedJob : public juce::ThreadPoolJob
{
public:
    UntilStoppedJob(std::atomic<bool>& started, std::atomic<int>& deleted)
        : juce::ThreadPoolJob("stoppable")
        , mStarted(started)
        , mDeleted(deleted)
    {
    }
    ~UntilStoppedJob() override { ++mDeleted; }

    JobStatus runJob() override
    {
        mStarted = true;
        while (!shouldExit())
            std::this_thread::sleep_for(1ms);
        return jobHasFinished;
    }

private:
    std::atomic<bool>& mStarted;
    std::atomic<int>& mDeleted;
};

// A pool with one worker, held by a job that runs until it is stopped while the jobs queued
// behind it log their runs.
struct HeldPool
{
    std::vector<std::string> log;
    std::mutex mutex;
    std::atomic<int> deleted{0};
    std::atomic<bool> started{false};
    std::atomic<int> blockerDeleted{0};
    std::optional<ovra::EngineJobPool> pool{std::in_place, 1};
    UntilStoppedJob* blocker = nullptr;

    // True once the holding job runs.
    bool hold()
    {
        blocker = new UntilStoppedJob(started, blockerDeleted);
        pool->addJob(blocker, true);
        return ovra::test::waitWithoutMessages([&] { return started.load(); });
    }
    OrderLoggingJob* queue(const char* name, int extraRuns = 0)
    {
        auto* job = new OrderLoggingJob(name, log, mutex, deleted, extraRuns);
        pool->addJob(job, true);
        return job;
    }
    bool drained()
    {
        return ovra::test::waitWithoutMessages([&] { return pool->getNumJobs() == 0; });
    }
};

// The system call a thread of this process is blocked in, as the kernel shows it: the call's
// number followed by its six arguments (empty while the thread runs).
std::vector<std::string> blockedSystemCall(long tid)
{
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string line;
    std::getline(file, line);
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields;
}
} // namespace

TEST(EngineJobPool, MakesWorkersAsJobsComeUpToTheMost)
{
    ovra::EngineJobPool pool(3);
    EXPECT_EQ(pool.getNumThreads(), 0) << "no worker before the first job";

    std::atomic<bool> release{false};
    std::atomic<int> running{0};
    for (int i = 0; i < 5; ++i)
        pool.addJob([&] {
            ++running;
            while (!release)
                std::this_thread::sleep_for(1ms);
        });
    ASSERT_TRUE(ovra::test::waitWithoutMessages([&] { return running == 3; }));
    EXPECT_EQ(pool.getNumThreads(), 3);
    EXPECT_EQ(pool.getNumJobs(), 5);
    release = true;
    ASSERT_TRUE(ovra::test::waitWithoutMessages([&] { return pool.getNumJobs() == 0; }));
    EXPECT_EQ(running, 5);
    EXPECT_EQ(pool.getNumThreads(), 3);
}

TEST(EngineJobPool, AnIdleWorkerSleepsWithNoTimeOut)
{
    ovra::EngineJobPool pool(1);
    std::atomic<long> tid{0};
    pool.addJob([&tid] { tid = static_cast<long>(::syscall(SYS_gettid)); });
    ASSERT_TRUE(ovra::test::waitWithoutMessages([&] { return pool.getNumJobs() == 0 && pool.getWorkerSleeps() == 1; }));

    // Asleep in the kernel: a futex wait whose time-out argument (the fourth) is null. A
    // worker that woke now and then to look for work would wait with a time-out.
    std::vector<std::string> call;
    ASSERT_TRUE(ovra::test::waitWithoutMessages([&] {
        call = blockedSystemCall(tid);
        return call.size() >= 5 && call[0] == std::to_string(SYS_futex);
    })) << "the worker is blocked in a futex wait";
    EXPECT_EQ(call[4], "0x0") << "the wait has no time-out";

    // Each job wakes the worker once, and it goes back to sleep once.
    for (int i = 0; i < 3; ++i)
    {
        pool.addJob([] {});
        ASSERT_TRUE(ovra::test::waitWithoutMessages([&] { return pool.getNumJobs() == 0 && pool.getWorkerSleeps() == 2 + i; }));
    }
    EXPECT_EQ(pool.getWorkerSleeps(), 4);
}

TEST(EngineJobPool, RunsJobsInOrderAndAJobThatWantsAnotherGoAfterTheOthers)
{
    HeldPool held;
    // The one worker is held by a first job while the others queue.
    ASSERT_TRUE(held.hold());
    held.queue("a", 1);
    held.queue("b");
    held.queue("c");
    held.blocker->signalJobShouldExit();
    ASSERT_TRUE(held.drained());
    held.pool.reset();
    EXPECT_EQ(held.log, (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(held.deleted, 3);
    EXPECT_EQ(held.blockerDeleted, 1);
}

TEST(EngineJobPool, RemovingJobsDropsTheWaitingOnesAndWaitsForTheRunningOnes)
{
    struct Case
    {
        const char* name;
        bool select; // only the running job and "b"
    };
    for (const Case c : {Case{"every job", false}, Case{"selected jobs", true}})
    {
        SCOPED_TRACE(c.name);
        HeldPool held;
        ASSERT_TRUE(held.hold());
        held.queue("a");
        held.queue("b");

        struct OnlyB : ovra::EngineJobPool::JobSelector
        {
            bool isJobSuitable(juce::ThreadPoolJob* job) override
            {
                return job->getJobName() == "b" || job->getJobName() == "stoppable";
            }
        } onlyB;
        EXPECT_TRUE(held.pool->removeAllJobs(true, -1, c.select ? &onlyB : nullptr));
        EXPECT_EQ(held.blockerDeleted, 1) << "the running job returned and was deleted first";
        ASSERT_TRUE(held.drained());
        EXPECT_EQ(held.log, c.select ? std::vector<std::string>{"a"} : std::vector<std::string>{})
            << "the removed ones went unrun, the others ran";
        EXPECT_EQ(held.deleted, 2);
    }
}

TEST(EngineJobPool, AJobAskedToStopBeforeItStartsIsDroppedUnrun)
{
    HeldPool held;
    ASSERT_TRUE(held.hold());
    auto* stopped = held.queue("stopped");
    held.queue("next");
    stopped->signalJobShouldExit();
    held.blocker->signalJobShouldExit();
    ASSERT_TRUE(held.drained());
    EXPECT_EQ(held.log, std::vector<std::string>{"next"});
    EXPECT_EQ(held.deleted, 2);
}

TEST(EngineJobPool, TheEndStopsTheRunningJobDropsTheWaitingOnesAndJoinsTheWorker)
{
    std::vector<std::string> log;
    std::mutex mutex;
    std::atomic<int> deleted{0};
    std::atomic<bool> started{false};
    std::atomic<int> runningDeleted{0};
    std::atomic<long> tid{0};
    {
        ovra::EngineJobPool pool(1);
        pool.addJob([&tid] { tid = static_cast<long>(::syscall(SYS_gettid)); });
        pool.addJob(new UntilStoppedJob(started, runningDeleted), true);
        ASSERT_TRUE(ovra::test::waitWithoutMessages([&] { return started.load(); }));
        pool.addJob(new OrderLoggingJob("late", log, mutex, deleted), true);
        ASSERT_FALSE(blockedSystemCall(tid).empty()) << "the worker runs";
    }
    EXPECT_EQ(runningDeleted, 1);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(log.empty());
    // The kernel lets go of a joined thread's entry a moment after the join.
    EXPECT_TRUE(ovra::test::waitWithoutMessages([&] { return blockedSystemCall(tid).empty(); })) << "the worker's thread ended";
}
