#pragma once

#include "engine/PadCommandRing.h"
#include "realtime/AudioThreadWake.h"

#include <atomic>
#include <cstdint>

namespace ovra
{
// The producer side of pad playing, shared by the engine's trigger and editor
// interfaces: turns each operation into one command on the ring, plus the two requests
// that must never be lost or that bypass the ring (clearing every note repeat, and the
// repeat interval used by the press path). Producers: the message thread only.
// Consumer: the audio thread, through drain(), takeClearRepeatRequest() and takePendingCuts().
class PadCommandQueue
{
public:
    void triggerPad(int pad, float velocity) noexcept
    {
        pushFor(pad, PadCommand::makeTrigger(pad, velocity, 0.0f, false));
    }
    void releasePad(int pad) noexcept { pushFor(pad, PadCommand::makeRelease(pad, false)); }
    void triggerPadDirect(int pad, float velocity, float pitchOffset) noexcept
    {
        pushFor(pad, PadCommand::makeTrigger(pad, velocity, pitchOffset, true));
    }
    void releasePadDirect(int pad) noexcept { pushFor(pad, PadCommand::makeRelease(pad, true)); }
    void playPad(int pad) noexcept { triggerPad(pad, 1.0f); }
    // A cut must not be lost either (it may guard memory a rebuild replaces): when the ring
    // is full the pad joins the pending cuts that the next block applies after the ring.
    void cutPad(int pad) noexcept
    {
        if (!PadCommand::isValidPad(pad))
            return;
        if (!mRing.push(PadCommand::makeCut(pad)))
            mPendingCuts.fetch_or(uint32_t{1} << pad, std::memory_order_acq_rel);
    }
    void updatePlayingRegion(int pad, float start, float end, float loopPoint) noexcept
    {
        pushFor(pad, PadCommand::makeRegionUpdate(pad, start, end, loopPoint));
    }

    void startNoteRepeat(int pad, int ticks, float velocity) noexcept
    {
        if (ticks <= 0)
            return;
        pushFor(pad, PadCommand::makeRepeatOn(pad, toQuarters(Ticks{ticks}).value, velocity));
    }
    void stopNoteRepeat(int pad) noexcept { pushFor(pad, PadCommand::makeRepeatOff(pad)); }

    // A clear must not be lost: when the ring is full it becomes a request that the
    // next block takes before anything else.
    void clearNoteRepeats() noexcept
    {
        if (!mRing.push(PadCommand::makeRepeatClear()))
            mClearRepeatRequest.store(true, std::memory_order_release);
    }

    void setNoteRepeatTicks(int ticks) noexcept
    {
        mRepeatInterval.store(ticks > 0 ? toQuarters(Ticks{ticks}).value : 0.0,
                              std::memory_order_relaxed);
    }
    // Quarter notes; 0 means note repeat is off.
    double noteRepeatInterval() const noexcept { return mRepeatInterval.load(std::memory_order_relaxed); }

    // Audio thread.
    template <typename Apply>
    int drain(Apply&& apply)
    {
        return mRing.drain(static_cast<Apply&&>(apply));
    }
    bool takeClearRepeatRequest() noexcept
    {
        return mClearRepeatRequest.exchange(false, std::memory_order_acq_rel);
    }
    // Pads (bit p) whose cut did not fit into the ring.
    uint32_t takePendingCuts() noexcept { return mPendingCuts.exchange(0, std::memory_order_acq_rel); }

    // Queues a fully built command (out-of-range pads are dropped); false when dropped.
    bool push(const PadCommand& command) noexcept { return pushFor(command.pad, command); }

    int waiting() const noexcept { return mRing.waiting(); }
    // Audio thread: nothing waits for the next block (no command, no cut, no clear), looked at
    // with loads only.
    bool isQuiet() const noexcept
    {
        return mRing.waiting() == 0 && mPendingCuts.load(std::memory_order_acquire) == 0 &&
               !mClearRepeatRequest.load(std::memory_order_acquire);
    }

private:
    bool pushFor(int pad, const PadCommand& command) noexcept
    {
        if (!PadCommand::isValidPad(pad))
            return false;
        return mRing.push(command);
    }

    PadCommandRing mRing;
    WakingAtomic<bool> mClearRepeatRequest{false};
    WakingAtomic<uint32_t> mPendingCuts{0};
    WakingAtomic<double> mRepeatInterval{0.0};
};
} // namespace ovra
