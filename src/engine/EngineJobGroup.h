#pragma once

#include "engine/EngineJobPool.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ovra
{
// The background jobs of one owner on a job pool that other owners share. A job may use its
// owner's objects: the group's destructor removes the jobs that have not started and waits
// for the running ones, after asking them to stop. A job body polls the stop test it is handed
// between its steps and returns early when it answers true.
//
// Threads: add, cancelAndWait and the destructor run on the owner's thread (the message
// thread); job bodies on the pool's threads.
class EngineJobGroup
{
public:
    // Answers true once the job should give up; cheap, any thread.
    using StopTest = std::function<bool()>;
    using Body = std::function<void(const StopTest& shouldStop)>;

    explicit EngineJobGroup(std::shared_ptr<EngineJobPool> pool);
    ~EngineJobGroup();

    EngineJobGroup(const EngineJobGroup&) = delete;
    EngineJobGroup& operator=(const EngineJobGroup&) = delete;

    // Queues a job; after cancelAndWait, nothing is queued any more.
    void add(const juce::String& name, Body body);

    // Removes the waiting jobs, asks the running ones to stop and waits until they have
    // returned.
    void cancelAndWait();

    // Jobs of this group queued or running.
    int pendingJobs() const;

    EngineJobPool& getPool() const noexcept { return *mPool; }

private:
    class Job;
    class Selector;

    std::shared_ptr<EngineJobPool> mPool;
    // Shared with the jobs: a job is deleted by the pool after its owner may have stopped
    // waiting for it.
    std::shared_ptr<std::atomic<int>> mCount = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> mClosed{false};
};
} // namespace ovra
