#pragma once

#include "ui/waveform/LoopedRangeFollow.h"

#include <cstdint>

namespace ovra::ui::waveform
{
// What the waveform editor's tick follows of the shown pad's playback: whether the editor's
// play button started it and whether it loops, whether a voice of the pad sounds (the playing
// lamp), the range a looped playback last saw, and the pitch the read-outs show. Window-free;
// message thread.
class WaveformPlaybackFollow
{
public:
    // The play button's playback and the loop toggle.
    void setPlaying(bool playing) noexcept { mPlaying = playing; }
    bool isPlaying() const noexcept { return mPlaying; }
    void toggleLoop() noexcept { mLooped = !mLooped; }
    bool isLooped() const noexcept { return mLooped; }
    bool isSounding() const noexcept { return mSounding; }
    // The shown sound went (a reload, a close): nothing plays or sounds.
    void stop() noexcept
    {
        mSounding = false;
        mPlaying = false;
    }

    // What a tick does about a looped playback from the play button, given the newest voice's
    // position (-1: none sounds), whether the pad is the shown one with playback at hand, and
    // the pad's range now (fractions of a sound of `length` frames).
    struct Range
    {
        float start = 0.0f;
        float end = 0.0f;
        float loop = 0.0f;
        int64_t length = 0;
    };
    enum class Step
    {
        // Nothing to do.
        none,
        // The voice follows the edited range where it plays.
        followRange,
        // The voice lies outside the edited range: cut and start again from its start.
        restart,
        // The looped voice ended: start it again from the range's start.
        startAgain
    };
    struct Decision
    {
        Step step = Step::none;
        // Where the play cursor stands after the step.
        int64_t position = -1;
    };
    Decision followLooped(bool shown, int64_t position, const Range& range);

    // The tick's sounding (a voice's position at or over 0): true when it changed.
    bool noteSounding(bool sounding) noexcept;
    // The pitch the read-outs show: true when it changed (a value that is not a number differs
    // from everything), which counts as one refresh.
    bool notePitch(float pitch) noexcept;
    float shownPitch() const noexcept { return mShownPitch; }
    int readoutRefreshes() const noexcept { return mReadoutRefreshes; }

private:
    bool mPlaying = false;
    bool mLooped = false;
    bool mSounding = false;
    LoopedRangeFollow mRange;
    float mShownPitch = 0.0f;
    int mReadoutRefreshes = 0;
};
} // namespace ovra::ui::waveform
