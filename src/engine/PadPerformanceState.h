#pragma once

#include "model/PadNumbering.h"
#include "realtime/AudioThreadWake.h"

#include <array>
#include <cstdint>

namespace ovra
{
// The per-pad performance state that the message thread sets and the render reads once per
// use: mute, solo (with the number of soloed pads) and the live-erase hold. Pads outside
// 0..31 are ignored by the setters and read as off.
class PadPerformanceState
{
public:
    void setMuted(int pad, bool muted) noexcept;
    bool isMuted(int pad) const noexcept;
    void setSoloed(int pad, bool soloed) noexcept;
    bool isSoloed(int pad) const noexcept;
    int soloCount() const noexcept { return mSoloCount.load(std::memory_order_relaxed); }
    // The live-erase controller holds a pad: the sequencer neither plays nor lights it.
    void setHeldForLiveErase(int pad, bool held) noexcept;
    bool isHeldForLiveErase(int pad) const noexcept;

    // Audio thread. The pad (0..31, unchecked) is muted, or another pad is soloed and it is not.
    bool isSilenced(int pad) const noexcept
    {
        if (mMuted[static_cast<size_t>(pad)].load(std::memory_order_relaxed))
            return true;
        return mSoloCount.load(std::memory_order_relaxed) > 0 &&
               !mSoloed[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
    }
    // Audio thread: bit p set for every pad that mute and solo leave open.
    uint32_t openPadMask() const noexcept
    {
        const bool anySolo = soloCount() > 0;
        uint32_t openPads = 0;
        for (int pad = 0; pad < numPads; ++pad)
        {
            const auto index = static_cast<size_t>(pad);
            const bool open = !mMuted[index].load(std::memory_order_relaxed) &&
                              (!anySolo || mSoloed[index].load(std::memory_order_relaxed));
            openPads |= (open ? 1u : 0u) << pad;
        }
        return openPads;
    }

private:
    std::array<WakingAtomic<bool>, numPads> mMuted{};
    std::array<WakingAtomic<bool>, numPads> mSoloed{};
    WakingAtomic<int> mSoloCount{0};
    std::array<WakingAtomic<bool>, numPads> mLiveEraseHeld{};
};
} // namespace ovra
