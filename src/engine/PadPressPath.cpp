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
    if (mInterception.takePress(pad))
        return;
    pressPadPath(pad, velocity);
}

void AudioEngine::releasePressedPad(int pad)
{
    if (mInterception.takeRelease(pad))
        return;
    releasePressPath(pad);
}

void AudioEngine::releasePressPath(int pad)
{
    mActivityCounts.releaseHeld(pad);
    if (mPadCommands.noteRepeatInterval() > 0.0)
        stopNoteRepeat(pad);
    releasePad(pad);
}

void AudioEngine::setPadPressInterceptors(std::function<bool(int)> press, std::function<void(int)> release)
{
    mInterception.setInterceptors(std::move(press), std::move(release));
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
