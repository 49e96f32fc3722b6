#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

namespace ovra
{
// The per-pad performance state that the message thread sets and the render reads: mute,
// solo, live-erase hold; and its reset at prepare.

void AudioEngine::setPadMuted(int pad, bool muted) noexcept
{
    if (isValidPadNumber(pad))
        mMuted[static_cast<size_t>(pad)].store(muted, std::memory_order_relaxed);
}

bool AudioEngine::isPadMuted(int pad) const noexcept
{
    return isValidPadNumber(pad) && mMuted[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}

void AudioEngine::setPadSoloed(int pad, bool soloed) noexcept
{
    if (!isValidPadNumber(pad))
        return;
    // The count follows changes only, so setting the same value twice counts once.
    if (mSoloed[static_cast<size_t>(pad)].exchange(soloed, std::memory_order_relaxed) != soloed)
        mSoloCount.fetch_add(soloed ? 1 : -1, std::memory_order_relaxed);
}

bool AudioEngine::isPadSoloed(int pad) const noexcept
{
    return isValidPadNumber(pad) && mSoloed[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}

void AudioEngine::setPadHeldForLiveErase(int pad, bool held) noexcept
{
    if (isValidPadNumber(pad))
        mLiveEraseHeld[static_cast<size_t>(pad)].store(held, std::memory_order_relaxed);
}

bool AudioEngine::isPadHeldForLiveErase(int pad) const noexcept
{
    return isValidPadNumber(pad) && mLiveEraseHeld[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}

void AudioEngine::resetPerformanceState() noexcept
{
    mActivityCounts.clearHeldAndLit();
    mPreviousBlockPlaying = false;
    mNoteRepeat.reset();
    mRestWake = noRest;
    mQuietWake = noRest;
}
} // namespace ovra
