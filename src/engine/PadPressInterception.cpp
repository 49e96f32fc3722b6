/*
 * Routes each pad press either to the installed interceptor or to normal playing, and sends the
 * release the same way. Control presses are offered directly through takePress; live MIDI presses
 * are pushed into a ring by divertPress on the audio thread and decided later in pollActivity.
 * Per-pad marks set at the press choose where its release goes, so they stay valid when the switch
 * or the interceptors change in between.
 */
#include "engine/PadPressInterception.h"

namespace ovra
{
void PadPressInterception::setInterceptorsBySource(PressInterceptor press, ReleaseInterceptor release)
{
    if (!press)
    {
        mSwitch.store(false, std::memory_order_relaxed);
        // Queued records are dropped unheard, releases among them, so the loop below ends whatever
        // the marks still show as held.
        mActivity.skipAll();
        for (int pad = 0; pad < numPads; ++pad)
        {
            const auto index = static_cast<size_t>(pad);
            // The outgoing interceptor is still installed here. A pad taken from both sources gets
            // two releases, one for each.
            if (mReleaseInterceptor)
            {
                if (mTakenControl[index])
                    mReleaseInterceptor(pad, PadPressSource::control);
                if (mTakenMidi[index])
                    mReleaseInterceptor(pad, PadPressSource::midi);
            }
            if (mPlayed[index] && mPath.releaseVoices)
                mPath.releaseVoices(pad);
            mTakenControl[index] = false;
            mTakenMidi[index] = false;
            mPlayed[index] = false;
        }
    }
    mPressInterceptor = std::move(press);
    mReleaseInterceptor = std::move(release);
}

void PadPressInterception::setInterceptors(std::function<bool(int)> press, std::function<void(int)> release)
{
    // Tested before wrapping, because a lambda around an empty function would itself count as a
    // set interceptor.
    if (!press)
    {
        setInterceptorsBySource({}, {});
        return;
    }
    setInterceptorsBySource([take = std::move(press)](int pad, float, PadPressSource) { return take(pad); },
                            [end = std::move(release)](int pad, PadPressSource)
                            {
                                if (end)
                                    end(pad);
                            });
}

bool PadPressInterception::takePress(int pad, float velocity)
{
    if (!isValidPadNumber(pad) || !mPressInterceptor || !mPressInterceptor(pad, velocity, PadPressSource::control))
        return false;
    mTakenControl[static_cast<size_t>(pad)] = true;
    return true;
}

bool PadPressInterception::takeRelease(int pad)
{
    if (!isValidPadNumber(pad) || !mTakenControl[static_cast<size_t>(pad)])
        return false;
    // Cleared before the call, so a nested takeRelease for this pad finds nothing left to end.
    mTakenControl[static_cast<size_t>(pad)] = false;
    if (mReleaseInterceptor)
        mReleaseInterceptor(pad, PadPressSource::control);
    return true;
}

void PadPressInterception::pollActivity()
{
    mActivity.drain(
        [this](const ActivityRecord& record)
        {
            const int pad = record.pad;
            if (!isValidPadNumber(pad))
                return;
            const auto index = static_cast<size_t>(pad);
            if (record.press)
            {
                // A press that is refused, or that finds no interceptor, is marked as played. A
                // later release with neither mark is ignored.
                if (mPressInterceptor && mPressInterceptor(pad, record.velocity, PadPressSource::midi))
                    mTakenMidi[index] = true;
                else
                {
                    mPlayed[index] = true;
                    if (mPath.press)
                        mPath.press(pad, record.velocity);
                }
            }
            else if (mTakenMidi[index])
            {
                mTakenMidi[index] = false;
                if (mReleaseInterceptor)
                    mReleaseInterceptor(pad, PadPressSource::midi);
            }
            else if (mPlayed[index])
            {
                mPlayed[index] = false;
                if (mPath.release)
                    mPath.release(pad);
            }
        });
}

bool PadPressInterception::divertPress(int pad, float velocity) noexcept
{
    // The push comes last, so nothing is queued for a bad pad or with the switch off, and the mark
    // is set only once the record is in the ring.
    if (!isValidPadNumber(pad) || !mSwitch.load(std::memory_order_relaxed) || !mActivity.push({pad, velocity, true}))
        return false;
    mIntercepted[static_cast<size_t>(pad)] = true;
    return true;
}

bool PadPressInterception::divertRelease(int pad) noexcept
{
    if (!isValidPadNumber(pad))
        return false;
    // The mark decides, not the switch: a press diverted before the switch went off still has its
    // release diverted.
    auto& intercepted = mIntercepted[static_cast<size_t>(pad)];
    if (!intercepted)
        return false;
    // The press went to the machine face: so does its release.
    intercepted = false;
    return mActivity.push({pad, 0.0f, false});
}
} // namespace ovra
