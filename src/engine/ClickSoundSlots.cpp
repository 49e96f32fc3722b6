#include "engine/ClickSoundSlots.h"

namespace ovra
{
ClickSoundSlots::ClickSoundSlots(RenderCounters* counters, Loader loader)
    : mCounters(counters)
    , mLoader(std::move(loader))
{
}

const ClickSound& ClickSoundSlots::liveForRender() const noexcept
{
    // The render raised the entry count (a read-modify-write) before this load; see
    // fillSpareAndPublish() for why that makes the swap safe.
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
    // Snapshot of the entry count taken with a read-modify-write (adding 0), so that it is
    // ordered against the renders' own increments: a render whose increment comes later
    // synchronises with this one and so sees the new index; a render whose increment
    // came earlier is counted in the snapshot, and the old slot waits for it to exit.
    mRetiredAtEntry[static_cast<size_t>(live)] =
        mCounters != nullptr ? mCounters->entries.fetch_add(0, std::memory_order_acq_rel) : 0;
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
