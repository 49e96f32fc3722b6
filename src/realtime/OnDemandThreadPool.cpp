/*
 * Puts off creating a juce::ThreadPool until a job is added. Both addJob forms go through
 * workers(), which creates the pool under the mutex, while the queries and removeAllJobs only look
 * at it and treat a missing pool as one without jobs.
 */
#include "realtime/OnDemandThreadPool.h"

#include <algorithm>
#include <utility>

namespace ovra
{
OnDemandThreadPool::OnDemandThreadPool(int numberOfThreads)
    : mNumberOfThreads(std::max(1, numberOfThreads))
{
}

OnDemandThreadPool::~OnDemandThreadPool() = default;

// The reference stays valid after the lock is released, because the pool is not replaced once
// made.
juce::ThreadPool& OnDemandThreadPool::workers()
{
    const std::lock_guard<std::mutex> guard(mMutex);
    if (mPool == nullptr)
        mPool = std::make_unique<juce::ThreadPool>(mNumberOfThreads);
    return *mPool;
}

void OnDemandThreadPool::addJob(std::function<void()> job)
{
    workers().addJob(std::move(job));
}

void OnDemandThreadPool::addJob(juce::ThreadPoolJob* job, bool deleteJobWhenFinished)
{
    workers().addJob(job, deleteJobWhenFinished);
}

bool OnDemandThreadPool::removeAllJobs(bool interruptRunningJobs, int timeOutMs)
{
    // Only the pointer is fetched under the lock. The removal may wait up to timeOutMs, and
    // holding the mutex meanwhile would block addJob and the counts.
    juce::ThreadPool* pool = nullptr;
    {
        const std::lock_guard<std::mutex> guard(mMutex);
        pool = mPool.get();
    }
    return pool == nullptr || pool->removeAllJobs(interruptRunningJobs, timeOutMs);
}

int OnDemandThreadPool::getNumJobs() const
{
    const std::lock_guard<std::mutex> guard(mMutex);
    return mPool != nullptr ? mPool->getNumJobs() : 0;
}

int OnDemandThreadPool::getNumThreads() const
{
    const std::lock_guard<std::mutex> guard(mMutex);
    return mPool != nullptr ? mPool->getNumThreads() : 0;
}
} // namespace ovra
