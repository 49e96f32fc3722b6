/*
 * Decides, tick by tick, what a looped playback must do when its range is edited or its voice
 * ends, and remembers what was last noted. It only returns decisions; the caller carries them out.
 * followLooped reads mSounding as the previous tick left it, so it has to run before noteSounding.
 */
#include "ui/waveform/WaveformPlaybackFollow.h"

#include "ui/waveform/PlayRangeMath.h"

#include <cmath>

namespace ovra::ui::waveform
{
WaveformPlaybackFollow::Decision WaveformPlaybackFollow::followLooped(bool shown, int64_t position,
                                                                      const Range& range)
{
    const bool looping = mSounding && mLooped && mPlaying;
    Decision decision{Step::none, position};
    if (position >= 0 && looping)
    {
        if (mRange.changed(range.start, range.end, range.loop))
        {
            const int64_t from =
                std::isfinite(range.start) && range.length >= 1 ? positionOfFraction(range.start, range.length) : 0;
            const bool endKnown =
                std::isfinite(range.end) && std::llround(static_cast<double>(range.length) * range.end) >= 0;
            // A voice at this position or after it counts as outside, as does any voice when the
            // end is not a usable number.
            const int64_t to = endKnown ? positionOfFraction(range.end, range.length) - 1 : -1;
            if (endKnown && from <= position && position < to)
                decision.step = Step::followRange;
            else
                decision = {Step::restart, from};
        }
    }
    else if (position < 0 && looping && shown)
        decision = {Step::startAgain, std::isfinite(range.start) ? positionOfFraction(range.start, range.length) : 0};
    // Forgotten outside a looped playback, so that the next one does not compare with an old
    // range.
    if (!looping)
        mRange.reset();
    return decision;
}

bool WaveformPlaybackFollow::noteSounding(bool sounding) noexcept
{
    if (sounding == mSounding)
        return false;
    mSounding = sounding;
    return true;
}

bool WaveformPlaybackFollow::notePitch(float pitch) noexcept
{
    // The shown pitch begins at 0, so a first pitch of 0 counts as no change.
    if (pitch == mShownPitch)
        return false;
    mShownPitch = pitch;
    ++mReadoutRefreshes;
    return true;
}
} // namespace ovra::ui::waveform
