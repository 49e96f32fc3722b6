#pragma once

namespace ovra::ui::waveform
{
// The modes the waveform editor's toolbar latches and lamps show: Move (a drag inside the play
// range moves it) and Set Loop (a press on the canvas places the loop point), with which every
// shown pad starts as Move on and Set Loop off, and the machine's zero-crossing snap and make-up
// gain as the editor last read them. Message thread.
class WaveformToolModes
{
public:
    bool move() const noexcept { return mMove; }
    bool setLoop() const noexcept { return mSetLoop; }
    bool zeroCrossingSnap() const noexcept { return mZeroCrossingSnap; }
    bool makeupGain() const noexcept { return mMakeupGain; }

    // A pad is shown: Move on, Set Loop off.
    void startForPad() noexcept
    {
        mMove = true;
        mSetLoop = false;
    }
    void toggleMove() noexcept { mMove = !mMove; }
    void toggleSetLoop() noexcept { mSetLoop = !mSetLoop; }
    void setZeroCrossingSnap(bool on) noexcept { mZeroCrossingSnap = on; }
    void setMakeupGain(bool on) noexcept { mMakeupGain = on; }

private:
    bool mMove = true;
    bool mSetLoop = false;
    bool mZeroCrossingSnap = true;
    bool mMakeupGain = true;
};
} // namespace ovra::ui::waveform
