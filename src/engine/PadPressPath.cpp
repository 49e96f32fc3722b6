#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

namespace ovra
{
void AudioEngine::pressPadPath(int pad, float velocity)
{
    if (isValidPadNumber(pad))
        mActivityCounts.countLivePress(pad);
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
    if (isValidPadNumber(pad) && mPressInterceptor && mPressInterceptor(pad))
    {
        mTaken[static_cast<size_t>(pad)] = true;
        return;
    }
    pressPadPath(pad, velocity);
}

void AudioEngine::releasePressedPad(int pad)
{
    if (isValidPadNumber(pad))
    {
        if (mTaken[static_cast<size_t>(pad)])
        {
            mTaken[static_cast<size_t>(pad)] = false;
            if (mReleaseInterceptor)
                mReleaseInterceptor(pad);
            return;
        }
        mActivityCounts.releaseHeld(pad);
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
        mActivity.skipAll();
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
    return mActivity.push({pad, velocity, press});
}

void AudioEngine::pollPadActivity()
{
    mActivity.drain(
        [this](const ActivityRecord& record)
        {
            const int pad = record.pad;
            if (!isValidPadNumber(pad))
                return;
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
                mActivityCounts.releaseHeld(pad);
                if (mPadCommands.noteRepeatInterval() > 0.0)
                    stopNoteRepeat(pad);
                releasePad(pad);
            }
        });
}

int32_t AudioEngine::triggerCount(int pad) const
{
    return mActivityCounts.triggerCount(pad);
}

int32_t AudioEngine::heldCount(int pad) const
{
    return mActivityCounts.heldCount(pad);
}

int32_t AudioEngine::liveTriggerCount(int pad) const
{
    return mActivityCounts.liveTriggerCount(pad);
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
