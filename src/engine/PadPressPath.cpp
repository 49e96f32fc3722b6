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
    if (mInterception.takePress(pad, velocity))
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

void AudioEngine::setPadPressRule(PadPressRule* rule)
{
    if (rule == nullptr)
    {
        mInterception.setInterceptorsBySource({}, {});
        return;
    }
    // What the rule leaves to play goes on through the press path, which then holds it.
    mInterception.setInterceptorsBySource(
        [rule](int pad, float velocity, PadPressSource source)
        { return rule->press(source, pad, velocity) != PadPressMeaning::play; },
        [rule](int pad, PadPressSource source) { rule->release(source, pad); });
}
} // namespace ovra
