/*
 * Keeps the mute, solo and live-erase flags as independent relaxed atomics, which order no other
 * data between the threads. setSoloed also maintains a running count, so the render can tell
 * whether any pad is soloed without scanning them all.
 */
#include "engine/PadPerformanceState.h"

namespace ovra
{
void PadPerformanceState::setMuted(int pad, bool muted) noexcept
{
    if (isValidPadNumber(pad))
        mMuted[static_cast<size_t>(pad)].store(muted, std::memory_order_relaxed);
}

bool PadPerformanceState::isMuted(int pad) const noexcept
{
    return isValidPadNumber(pad) && mMuted[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}

// The exchange yields the old value: soloing pads 3 and 5 counts 2, soloing 3 again gets true back
// and leaves 2.
void PadPerformanceState::setSoloed(int pad, bool soloed) noexcept
{
    if (!isValidPadNumber(pad))
        return;
    // The count follows changes only, so setting the same value twice counts once.
    if (mSoloed[static_cast<size_t>(pad)].exchange(soloed, std::memory_order_relaxed) != soloed)
        mSoloCount.fetch_add(soloed ? 1 : -1, std::memory_order_relaxed);
}

bool PadPerformanceState::isSoloed(int pad) const noexcept
{
    return isValidPadNumber(pad) && mSoloed[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}

void PadPerformanceState::setHeldForLiveErase(int pad, bool held) noexcept
{
    if (isValidPadNumber(pad))
        mLiveEraseHeld[static_cast<size_t>(pad)].store(held, std::memory_order_relaxed);
}

bool PadPerformanceState::isHeldForLiveErase(int pad) const noexcept
{
    return isValidPadNumber(pad) && mLiveEraseHeld[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}
} // namespace ovra
