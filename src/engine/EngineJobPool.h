#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace ovra
{
// The job pool of the engine's services: file decodes, sample conversions, effect bakes and
// resamples, handed out a few at a time. A worker that finds nothing to do sleeps until a job
// comes (the framework's pool wakes each of its workers twice a second to look), and workers
// are made as jobs come, up to the most asked for: a program at rest pays nothing for the pool.
//
// Jobs run in the order they were added; a job that answers jobNeedsRunningAgain goes to the
// back of the queue. A job asked to stop before it starts is dropped unrun. Jobs handed over
// to be deleted are deleted by the pool once finished or removed, before the pool counts them
// gone.
//
// Threads: any thread may add, remove and count jobs; the destructor runs on the owner's
// thread and must not run on one of the pool's own.
class EngineJobPool
{
public:
    // Picks the jobs removeAllJobs removes (called under the pool's lock).
    class JobSelector
    {
    public:
        virtual ~JobSelector() = default;
        virtual bool isJobSuitable(juce::ThreadPoolJob* job) = 0;
    };

    explicit EngineJobPool(int mostWorkers);
    // Removes the waiting jobs, asks the running ones to stop, waits for them and joins the
    // workers.
    ~EngineJobPool();

    EngineJobPool(const EngineJobPool&) = delete;
    EngineJobPool& operator=(const EngineJobPool&) = delete;

    void addJob(juce::ThreadPoolJob* job, bool deleteJobWhenFinished);
    void addJob(std::function<void()> job);

    // Removes the selected jobs (all with no selector) that have not started, asks the running
    // ones to stop when `interruptRunningJobs` and waits at most `timeOutMs` (forever when
    // negative) for them to return. True when none of them is left.
    bool removeAllJobs(bool interruptRunningJobs, int timeOutMs, JobSelector* selectedJobsToRemove = nullptr);

    // Jobs waiting or running.
    int getNumJobs() const;
    // Workers made so far (none before the first job), and the most there will be.
    int getNumThreads() const;
    int getMostThreads() const noexcept { return mMostWorkers; }
    // How often a worker went to sleep for want of a job: a sleeping worker wakes only for a
    // job or for the pool's end.
    int64_t getWorkerSleeps() const;

private:
    struct Entry
    {
        juce::ThreadPoolJob* job = nullptr; // null once the entry is finishing
        bool deleteWhenFinished = false;
        bool running = false;
        uint64_t id = 0;
    };
    using Entries = std::list<Entry>;

    // An entry on its way out: its job is no longer reachable through the queue, and the
    // entry goes once the job has been deleted.
    struct Leaving
    {
        Entries::iterator entry;
        juce::ThreadPoolJob* job;
        bool deleteJob;
    };

    void queue(juce::ThreadPoolJob* job, bool deleteJobWhenFinished);
    void work();
    // Under the lock: the first entry no worker runs; entries whose job was asked to stop
    // leave into `dropped`.
    Entries::iterator pickNext(std::vector<Leaving>& dropped);
    // Under the lock: marks the entry as leaving.
    static Leaving leave(Entries::iterator entry);
    // Called with the lock held and returns with it held; deletes the jobs without it.
    void finishLeaving(std::vector<Leaving>& leaving, std::unique_lock<std::mutex>& lock);

    const int mMostWorkers;
    mutable std::mutex mMutex;
    std::condition_variable mJobCame;
    std::condition_variable mJobEnded;
    Entries mEntries;
    std::vector<std::thread> mWorkers;
    int mSleepingWorkers = 0;
    int64_t mWorkerSleeps = 0;
    uint64_t mNextId = 0;
    bool mEnding = false;
};
} // namespace ovra
