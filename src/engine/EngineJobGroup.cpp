#include "engine/EngineJobGroup.h"

namespace ovra
{
class EngineJobGroup::Job : public juce::ThreadPoolJob
{
public:
    Job(const juce::String& name, const EngineJobGroup* owner, std::shared_ptr<std::atomic<int>> count,
        Body body)
        : juce::ThreadPoolJob(name)
        , mOwner(owner)
        , mCount(std::move(count))
        , mBody(std::move(body))
    {
        mCount->fetch_add(1, std::memory_order_acq_rel);
    }

    ~Job() override { mCount->fetch_sub(1, std::memory_order_acq_rel); }

    JobStatus runJob() override
    {
        const StopTest stop = [this] { return shouldExit(); };
        if (!shouldExit())
            mBody(stop);
        // What the body captured goes now, while its owner is certainly still there.
        mBody = nullptr;
        return jobHasFinished;
    }

    const EngineJobGroup* owner() const noexcept { return mOwner; }

private:
    const EngineJobGroup* mOwner;
    std::shared_ptr<std::atomic<int>> mCount;
    Body mBody;
};

class EngineJobGroup::Selector : public EngineJobPool::JobSelector
{
public:
    explicit Selector(const EngineJobGroup* owner)
        : mOwner(owner)
    {
    }

    // Called by the pool under its own lock, with jobs that are still in it.
    bool isJobSuitable(juce::ThreadPoolJob* job) override
    {
        const auto* ours = dynamic_cast<const Job*>(job);
        return ours != nullptr && ours->owner() == mOwner;
    }

private:
    const EngineJobGroup* mOwner;
};

EngineJobGroup::EngineJobGroup(std::shared_ptr<EngineJobPool> pool)
    : mPool(std::move(pool))
{
    jassert(mPool != nullptr);
}

EngineJobGroup::~EngineJobGroup()
{
    cancelAndWait();
}

void EngineJobGroup::add(const juce::String& name, Body body)
{
    if (mClosed.load(std::memory_order_acquire) || body == nullptr)
        return;
    mPool->addJob(new Job(name, this, mCount, std::move(body)), true);
}

void EngineJobGroup::cancelAndWait()
{
    mClosed.store(true, std::memory_order_release);
    Selector mine(this);
    // No time-out: every job returns once it sees its stop test, and returning early is
    // what makes the owner safe to destroy.
    mPool->removeAllJobs(true, -1, &mine);
}

int EngineJobGroup::pendingJobs() const
{
    return mCount->load(std::memory_order_acquire);
}
} // namespace ovra
