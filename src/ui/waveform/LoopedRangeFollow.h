#pragma once

namespace ovra::ui::waveform
{
// What a looped playback from the waveform editor last saw of its pad's start, end and loop
// point (fractions of the sample), so that the voice follows an edit of its range while it
// sounds. The first sight of a range is only kept; a later one that differs (a value that is
// not a number differs from everything) tells the voice to follow. Message thread.
class LoopedRangeFollow
{
public:
    // Whether the range changed since the last sight (never on the first one); keeps it.
    bool changed(float start, float end, float loop);
    // The playback is no longer looped: the next sight is a first one.
    void reset() noexcept { mSeen = false; }

private:
    bool mSeen = false;
    float mStart = 0.0f;
    float mEnd = 0.0f;
    float mLoop = 0.0f;
};
} // namespace ovra::ui::waveform
