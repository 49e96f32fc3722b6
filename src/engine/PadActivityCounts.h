#pragma once

#include "model/PadNumbering.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// What the screen shows of pad activity, per pad: how often it was triggered (all hits and
// live hits only), whether a live press or the sequencer holds it, and the last pad hit.
// Presses come from the message thread and from the render (live MIDI, the sequencer); every
// count is an atomic that any thread may read. Pads outside 0..31 are ignored and read 0.
class PadActivityCounts
{
public:
    // A live press (from the screen or a MIDI note): counted, held, the last pad hit. A pad
    // outside 0..31 still moves the last pad and the serial, as the press happened.
    void countLivePress(int pad) noexcept
    {
        if (isValidPadNumber(pad))
        {
            const auto index = static_cast<size_t>(pad);
            mTriggers[index].fetch_add(1, std::memory_order_relaxed);
            mLiveTriggers[index].fetch_add(1, std::memory_order_relaxed);
            mHeld[index].store(1, std::memory_order_relaxed);
        }
        mLastTriggeredPad.store(pad, std::memory_order_relaxed);
        mTriggerSerial.fetch_add(1, std::memory_order_relaxed);
    }
    // A sequencer hit: counted only.
    void countSequencerHit(int pad) noexcept
    {
        if (isValidPadNumber(pad))
            mTriggers[static_cast<size_t>(pad)].fetch_add(1, std::memory_order_relaxed);
    }
    // A live release: the held count goes down, never below 0.
    void releaseHeld(int pad) noexcept
    {
        if (!isValidPadNumber(pad))
            return;
        auto& held = mHeld[static_cast<size_t>(pad)];
        int32_t value = held.load(std::memory_order_relaxed);
        while (value > 0 && !held.compare_exchange_weak(value, value - 1, std::memory_order_relaxed))
        {
        }
    }
    void setSequencerLit(int pad, bool lit) noexcept
    {
        if (isValidPadNumber(pad))
            mSequencerLit[static_cast<size_t>(pad)].store(lit ? 1 : 0, std::memory_order_relaxed);
    }
    // Nothing is held or lit any more (a stop, a prepare, stopping every voice).
    void clearHeldAndLit() noexcept
    {
        for (int pad = 0; pad < numPads; ++pad)
        {
            mSequencerLit[static_cast<size_t>(pad)].store(0, std::memory_order_relaxed);
            mHeld[static_cast<size_t>(pad)].store(0, std::memory_order_relaxed);
        }
    }

    int32_t triggerCount(int pad) const noexcept { return read(mTriggers, pad); }
    int32_t liveTriggerCount(int pad) const noexcept { return read(mLiveTriggers, pad); }
    // Held by a live press plus lit by the sequencer.
    int32_t heldCount(int pad) const noexcept { return read(mSequencerLit, pad) + read(mHeld, pad); }
    int lastTriggeredPad() const noexcept { return mLastTriggeredPad.load(std::memory_order_relaxed); }
    int32_t triggerSerial() const noexcept { return mTriggerSerial.load(std::memory_order_relaxed); }

private:
    using Counts = std::array<std::atomic<int32_t>, numPads>;
    static int32_t read(const Counts& counts, int pad) noexcept
    {
        return isValidPadNumber(pad) ? counts[static_cast<size_t>(pad)].load(std::memory_order_relaxed) : 0;
    }

    Counts mTriggers{};
    Counts mLiveTriggers{};
    Counts mHeld{};
    Counts mSequencerLit{};
    std::atomic<int> mLastTriggeredPad{-1};
    std::atomic<int32_t> mTriggerSerial{0};
};
} // namespace ovra
