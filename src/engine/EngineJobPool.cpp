/*
 * Runs queued jobs on worker threads that are started on demand up to a fixed limit. One mutex
 * guards the entry list, the worker list and the counters, and it is released while a job runs or
 * is deleted. An entry goes from waiting to running to leaving, and is erased only after its job
 * has been dealt with. Workers sleep on mJobCame, while removeAllJobs waits on mJobEnded for the
 * entries it noted.
 */
#include "engine/EngineJobPool.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <system_error>
#include <utility>

namespace ovra
{
namespace
{
class FunctionJob : public juce::ThreadPoolJob
{
public:
    explicit FunctionJob(std::function<void()> body)
        : juce::ThreadPoolJob("job")
        , mBody(std::move(body))
    {
    }

    JobStatus runJob() override
    {
        if (mBody != nullptr)
            mBody();
        return jobHasFinished;
    }

private:
    std::function<void()> mBody;
};
} // namespace

// At least one worker is allowed, since with a limit of 0 no queued job would run.
EngineJobPool::EngineJobPool(int mostWorkers)
    : mMostWorkers(std::max(1, mostWorkers))
{
}

EngineJobPool::~EngineJobPool()
{
    removeAllJobs(true, -1);
    {
        const std::lock_guard<std::mutex> guard(mMutex);
        // Set under the mutex, so a worker cannot check its wake condition, miss the flag and then
        // sleep through the notification. From here on queue turns new jobs away.
        mEnding = true;
    }
    mJobCame.notify_all();
    const auto self = std::this_thread::get_id();
    for (auto& worker : mWorkers)
    {
        // The last owner let go on one of the pool's own threads: that worker ends by itself.
        jassert(worker.get_id() != self);
        if (worker.get_id() == self)
            worker.detach();
        else if (worker.joinable())
            worker.join();
    }
}

void EngineJobPool::addJob(juce::ThreadPoolJob* job, bool deleteJobWhenFinished)
{
    if (job != nullptr)
        queue(job, deleteJobWhenFinished);
}

void EngineJobPool::addJob(std::function<void()> job)
{
    queue(new FunctionJob(std::move(job)), true);
}

void EngineJobPool::queue(juce::ThreadPoolJob* job, bool deleteJobWhenFinished)
{
    {
        const std::lock_guard<std::mutex> guard(mMutex);
        if (!mEnding)
        {
            // The id identifies the entry for waiters. A job's address would not do, because a
            // later job may be allocated at the same place.
            mEntries.push_back({job, deleteJobWhenFinished, false, ++mNextId});
            const auto waiting = std::count_if(mEntries.begin(), mEntries.end(),
                                               [](const Entry& e) { return !e.running; });
            // A worker more while the waiting jobs outnumber the sleeping workers.
            if (waiting > mSleepingWorkers && static_cast<int>(mWorkers.size()) < mMostWorkers)
            {
                try
                {
                    mWorkers.emplace_back([this] { work(); });
                }
                catch (const std::system_error& error)
                {
                    // The workers there are take the job; with none, it waits for the next one made.
                    std::cerr << "[Ovra:Jobs] no new worker: " << error.what() << "\n";
                }
            }
            // Null marks the job as taken in, so the code after the lock knows whether it still
            // has to dispose of it.
            job = nullptr;
        }
    }
    if (job != nullptr)
    {
        // The pool is ending: the job is dropped unrun.
        if (deleteJobWhenFinished)
            delete job;
        return;
    }
    mJobCame.notify_one();
}

// Call with the mutex held. The entry stays in the list with a null job, which tells removeAllJobs
// not to touch it, and with running set, which keeps pickNext and the sleepers' wake test from
// taking it for waiting work.
EngineJobPool::Leaving EngineJobPool::leave(Entries::iterator entry)
{
    Leaving leaving{entry, entry->job, entry->deleteWhenFinished};
    entry->job = nullptr;
    entry->running = true;
    return leaving;
}

void EngineJobPool::finishLeaving(std::vector<Leaving>& leaving, std::unique_lock<std::mutex>& lock)
{
    if (leaving.empty())
        return;
    // Job destructors run without the lock, so they may call back into the pool. The entries are
    // erased afterwards, which keeps the jobs counted and waited for until they are really gone.
    lock.unlock();
    for (const auto& l : leaving)
        if (l.deleteJob)
            delete l.job;
    lock.lock();
    for (const auto& l : leaving)
        mEntries.erase(l.entry);
    leaving.clear();
    mJobEnded.notify_all();
}

EngineJobPool::Entries::iterator EngineJobPool::pickNext(std::vector<Leaving>& dropped)
{
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
    {
        if (it->running)
            continue;
        // A waiting job that was already told to exit is not run; it is collected for the caller,
        // which must pass the list to finishLeaving.
        if (!it->job->shouldExit())
            return it;
        dropped.push_back(leave(it));
    }
    return mEntries.end();
}

void EngineJobPool::work()
{
    juce::Thread::setCurrentThreadName("Engine jobs");
    std::vector<Leaving> leaving;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;)
    {
        const auto it = pickNext(leaving);
        if (!leaving.empty())
        {
            // The queue may have changed meanwhile: the next job is picked again.
            finishLeaving(leaving, lock);
            continue;
        }
        if (it == mEntries.end())
        {
            if (mEnding)
                return;
            ++mSleepingWorkers;
            ++mWorkerSleeps;
            mJobCame.wait(lock, [this] {
                return mEnding || std::any_of(mEntries.begin(), mEntries.end(),
                                              [](const Entry& e) { return !e.running; });
            });
            --mSleepingWorkers;
            continue;
        }

        // Marked before the lock is released, so no other worker picks the same entry.
        it->running = true;
        juce::ThreadPoolJob* job = it->job;
        lock.unlock();
        auto status = juce::ThreadPoolJob::jobHasFinished;
        try
        {
            status = job->runJob();
        }
        catch (...)
        {
            jassertfalse; // a job must not throw
        }
        lock.lock();

        // A job told to exit is not queued again even if it asks for it; otherwise a waiting
        // removeAllJobs would have to wait for another round.
        if (status == juce::ThreadPoolJob::jobNeedsRunningAgain && !job->shouldExit())
        {
            // Another go, after the jobs queued meanwhile.
            it->running = false;
            // Splicing moves the entry itself, so its id stays the same and a waiter that noted it
            // keeps waiting.
            mEntries.splice(mEntries.end(), mEntries, it);
            continue;
        }
        // No one signals the job any more while it is deleted; it counts until then.
        leaving.push_back(leave(it));
        finishLeaving(leaving, lock);
    }
}

// Goes through the list once under the lock: waiting jobs are taken out, running ones are noted by
// id and, if asked, signalled. Jobs queued after that pass are neither removed nor waited for.
bool EngineJobPool::removeAllJobs(bool interruptRunningJobs, int timeOutMs, JobSelector* selectedJobsToRemove)
{
    std::vector<Leaving> removed;
    std::vector<uint64_t> waitFor;
    std::unique_lock<std::mutex> lock(mMutex);
    for (auto it = mEntries.begin(); it != mEntries.end();)
    {
        if (it->job == nullptr)
        {
            // On its way out (returned or removed, and being deleted): waited for only when
            // every job goes.
            if (selectedJobsToRemove == nullptr)
                waitFor.push_back(it->id);
            ++it;
            continue;
        }
        if (selectedJobsToRemove != nullptr && !selectedJobsToRemove->isJobSuitable(it->job))
        {
            ++it;
            continue;
        }
        if (it->running)
        {
            if (interruptRunningJobs)
                it->job->signalJobShouldExit();
            // Noted even when it is not interrupted, in which case the wait lasts until the job
            // finishes by itself.
            waitFor.push_back(it->id);
            ++it;
            continue;
        }
        it->job->signalJobShouldExit();
        removed.push_back(leave(it));
        ++it;
    }
    // This releases the lock for a while, which is why the wait below goes by ids and not by
    // iterators into the list.
    finishLeaving(removed, lock);

    const auto allGone = [this, &waitFor]
    {
        for (const auto& entry : mEntries)
            if (std::find(waitFor.begin(), waitFor.end(), entry.id) != waitFor.end())
                return false;
        return true;
    };
    if (timeOutMs < 0)
    {
        mJobEnded.wait(lock, allGone);
        return true;
    }
    // False means the time ran out with at least one noted job still in the pool.
    return mJobEnded.wait_for(lock, std::chrono::milliseconds(timeOutMs), allGone);
}

int EngineJobPool::getNumJobs() const
{
    const std::lock_guard<std::mutex> guard(mMutex);
    return static_cast<int>(mEntries.size());
}

int EngineJobPool::getNumThreads() const
{
    const std::lock_guard<std::mutex> guard(mMutex);
    return static_cast<int>(mWorkers.size());
}

int64_t EngineJobPool::getWorkerSleeps() const
{
    const std::lock_guard<std::mutex> guard(mMutex);
    return mWorkerSleeps;
}
} // namespace ovra
