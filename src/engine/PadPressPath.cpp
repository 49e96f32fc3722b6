#include "engine/AudioEngine.h"

namespace ovra
{
namespace
{
bool inRange(int pad) noexcept
{
    return static_cast<unsigned>(pad) < static_cast<unsigned>(AudioEngine::numPads);
}
} // namespace

void AudioEngine::decrementHeld(int pad) noexcept
{
    auto& held = mHeldCount[static_cast<size_t>(pad)];
    int32_t value = held.load(std::memory_order_relaxed);
    while (value > 0 && !held.compare_exchange_weak(value, value - 1, std::memory_order_relaxed))
    {
    }
}

void AudioEngine::pressPadPath(int pad, float velocity)
{
    if (inRange(pad))
    {
        mTriggerCount[static_cast<size_t>(pad)].fetch_add(1, std::memory_order_relaxed);
        mLiveTriggerCount[static_cast<size_t>(pad)].fetch_add(1, std::memory_order_relaxed);
        mHeldCount[static_cast<size_t>(pad)].store(1, std::memory_order_relaxed);
        mLastTriggeredPad.store(pad, std::memory_order_relaxed);
        mTriggerSerial.fetch_add(1, std::memory_order_relaxed);
    }
    const double interval = mPadCommands.noteRepeatInterval();
    if (interval > 0.0)
    {
        // The repeat slot makes the hits, starting at the next block or grid point.
        mPadCommands.push(PadCommand::makeRepeatOn(pad, interval, velocity));
        return;
    }
    triggerPad(pad, velocity);
}

void AudioEngine::pressPad(int pad, float velocity)
{
    if (inRange(pad) && mPressInterceptor && mPressInterceptor(pad))
    {
        mTaken[static_cast<size_t>(pad)] = true;
        return;
    }
    pressPadPath(pad, velocity);
}

void AudioEngine::releasePressedPad(int pad)
{
    if (inRange(pad))
    {
        if (mTaken[static_cast<size_t>(pad)])
        {
            mTaken[static_cast<size_t>(pad)] = false;
            if (mReleaseInterceptor)
                mReleaseInterceptor(pad);
            return;
        }
        decrementHeld(pad);
    }
    if (mPadCommands.noteRepeatInterval() > 0.0)
        stopNoteRepeat(pad);
    releasePad(pad);
}

void AudioEngine::setPadPressInterceptors(std::function<bool(int)> press, std::function<void(int)> release)
{
    if (!press)
    {
        mInterceptSwitch.store(false, std::memory_order_relaxed);
        mActivityRead.exchange(mActivityWrite.load(std::memory_order_acquire), std::memory_order_acq_rel);
        for (int pad = 0; pad < numPads; ++pad)
        {
            if (mTaken[static_cast<size_t>(pad)] && mReleaseInterceptor)
                mReleaseInterceptor(pad);
            if (mPlayed[static_cast<size_t>(pad)])
                releasePad(pad);
            mTaken[static_cast<size_t>(pad)] = false;
            mPlayed[static_cast<size_t>(pad)] = false;
        }
    }
    mPressInterceptor = std::move(press);
    mReleaseInterceptor = std::move(release);
}

bool AudioEngine::divertToActivity(int pad, float velocity, bool press) noexcept
{
    const int32_t write = mActivityWrite.load(std::memory_order_relaxed);
    const int32_t read = mActivityRead.load(std::memory_order_acquire);
    int32_t space = read - write;
    if (space <= 0)
        space += activityCapacity;
    if (space < 2)
        return false;
    mActivity[static_cast<size_t>(write)] = {pad, velocity, press};
    mActivityWrite.exchange(write + 1 == activityCapacity ? 0 : write + 1, std::memory_order_acq_rel);
    return true;
}

void AudioEngine::pollPadActivity()
{
    auto available = [this] {
        const int32_t n = mActivityWrite.load(std::memory_order_acquire) - mActivityRead.load(std::memory_order_acquire);
        return n < 0 ? n + activityCapacity : n;
    };
    const int32_t count = std::min(available(), available());
    int32_t index = mActivityRead.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < count; ++i)
    {
        const ActivityRecord record = mActivity[static_cast<size_t>(index)];
        index = index + 1 == activityCapacity ? 0 : index + 1;
        const int pad = record.pad;
        if (!inRange(pad))
            continue;
        if (record.press)
        {
            if (mPressInterceptor && mPressInterceptor(pad))
                mTaken[static_cast<size_t>(pad)] = true;
            else
            {
                mPlayed[static_cast<size_t>(pad)] = true;
                pressPadPath(pad, record.velocity);
            }
        }
        else if (mTaken[static_cast<size_t>(pad)])
        {
            mTaken[static_cast<size_t>(pad)] = false;
            if (mReleaseInterceptor)
                mReleaseInterceptor(pad);
        }
        else if (mPlayed[static_cast<size_t>(pad)])
        {
            mPlayed[static_cast<size_t>(pad)] = false;
            decrementHeld(pad);
            if (mPadCommands.noteRepeatInterval() > 0.0)
                stopNoteRepeat(pad);
            releasePad(pad);
        }
    }
    mActivityRead.exchange(index, std::memory_order_acq_rel);
}

int32_t AudioEngine::triggerCount(int pad) const
{
    return inRange(pad) ? mTriggerCount[static_cast<size_t>(pad)].load(std::memory_order_relaxed) : 0;
}

int32_t AudioEngine::heldCount(int pad) const
{
    if (!inRange(pad))
        return 0;
    return mSequencerLit[static_cast<size_t>(pad)].load(std::memory_order_relaxed) +
           mHeldCount[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}

int32_t AudioEngine::liveTriggerCount(int pad) const
{
    return inRange(pad) ? mLiveTriggerCount[static_cast<size_t>(pad)].load(std::memory_order_relaxed) : 0;
}

int64_t AudioEngine::newestVoicePosition(int pad)
{
    // The latest start wins; at equal stamps the first slot found.
    int64_t position = -1;
    bool found = false;
    uint64_t newest = 0;
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        const auto& v = mRenderer.voice(slot);
        if (!v.isActive() || v.getPad() != pad)
            continue;
        const uint64_t stamp = mRenderer.getStartStamp(slot);
        if (!found || stamp > newest)
        {
            found = true;
            newest = stamp;
            position = v.getReportedPosition();
        }
    }
    return position;
}
} // namespace ovra
