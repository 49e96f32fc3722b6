#include "engine/ClickSoundSlots.h"

namespace ovra
{
ClickSoundSlots::ClickSoundSlots(const RenderCounters* counters, Loader loader)
    : mCounters(counters)
    , mLoader(std::move(loader))
{
}

const ClickSound& ClickSoundSlots::liveForRender() const noexcept
{
    // Pairs with the fence in fillSpareAndPublish(): either this render reads the new
    // index, or the message thread's snapshot of the entry count includes this render,
    // so the slot it reads is not refilled until it has left its block.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return mSlots[static_cast<size_t>(mLive.load(std::memory_order_acquire))];
}

bool ClickSoundSlots::spareIsFree() const noexcept
{
    const int spare = 1 - mLive.load(std::memory_order_relaxed);
    const uint64_t stamp = mRetiredAtEntry[static_cast<size_t>(spare)];
    return mCounters == nullptr || stamp == 0 || !mCounters->renderMayStillSee(stamp);
}

void ClickSoundSlots::fillSpareAndPublish(const juce::String& kind, double engineRate)
{
    const int live = mLive.load(std::memory_order_relaxed);
    const int spare = 1 - live;
    mLoader(kind, engineRate, mSlots[static_cast<size_t>(spare)]);

    mLive.store(spare, std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Every render that has entered by now may still be playing the old live slot.
    mRetiredAtEntry[static_cast<size_t>(live)] =
        mCounters != nullptr ? mCounters->entries.load(std::memory_order_acquire) : 0;
    mRetiredAtEntry[static_cast<size_t>(spare)] = 0;
}

bool ClickSoundSlots::changeSound(const juce::String& kind, double engineRate)
{
    if (!spareIsFree())
    {
        mPending = true;
        mPendingKind = kind;
        mPendingRate = engineRate;
        return false;
    }
    mPending = false;
    fillSpareAndPublish(kind, engineRate);
    return true;
}

bool ClickSoundSlots::servicePending()
{
    if (!mPending)
        return true;
    if (!spareIsFree())
        return false;
    mPending = false;
    fillSpareAndPublish(mPendingKind, mPendingRate);
    return true;
}

void ClickSoundSlots::refillLiveInPlace(const juce::String& kind, double engineRate)
{
    mPending = false;
    mLoader(kind, engineRate, mSlots[static_cast<size_t>(mLive.load(std::memory_order_relaxed))]);
}
} // namespace ovra
