#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>

namespace ovra
{
// A job pool whose workers are made when the first job comes. An idle worker of the
// framework's pool wakes twice a second to look for work, so a pool that is seldom used (an
// analysis that runs when asked, a slicing that runs on a click) costs a program at rest
// nothing until it is. Once made, the workers stay until the pool goes.
class OnDemandThreadPool
{
public:
    explicit OnDemandThreadPool(int numberOfThreads);
    ~OnDemandThreadPool();

    // Queues the job, making the workers first when there are none yet.
    void addJob(std::function<void()> job);
    // The same for a job object, as the framework pool's addJob takes it.
    void addJob(juce::ThreadPoolJob* job, bool deleteJobWhenFinished);

    // As the framework pool's removeAllJobs: true when no job is left (always, before the first).
    bool removeAllJobs(bool interruptRunningJobs, int timeOutMs);

    // Jobs running or waiting.
    int getNumJobs() const;

    // The workers made so far: 0 until the first job, then the number asked for.
    int getNumThreads() const;

private:
    juce::ThreadPool& workers();

    const int mNumberOfThreads;
    mutable std::mutex mMutex;
    std::unique_ptr<juce::ThreadPool> mPool;

    JUCE_DECLARE_NON_COPYABLE(OnDemandThreadPool)
};
} // namespace ovra
