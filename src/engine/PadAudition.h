#pragma once

#include "realtime/AudioThreadWake.h"

#include "engine/AuditionSlot.h"
#include "model/PadNumbering.h"
#include "realtime/RenderCounters.h"
#include "realtime/Retirer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace ovra
{
// The audition of a file on a pad: the decoded sound is published to the audition slot,
// which the render plays instead of the pad's own sample, and the voices the pad plays at
// that moment end at the next block.
//
// Threads: every call but the render's two runs on the message thread (prepare and release
// may run off it; the request generation therefore only moves by atomic increments). The
// status is readable from any thread. Replaced sounds are retired with the in-use test the
// engine makes (a pad voice may still play them).
class PadAudition
{
public:
    using Buffer = juce::AudioBuffer<float>;
    using InUseTestFactory = std::function<Retirer::InUseTest(const Buffer*)>;

    PadAudition(AuditionSlot& slot, const RenderCounters* counters)
        : mSlot(slot)
        , mRetired(counters)
    {
    }

    PadAudition(const PadAudition&) = delete;
    PadAudition& operator=(const PadAudition&) = delete;

    void setInUseTestFactory(InUseTestFactory factory) { mInUseTestFactory = std::move(factory); }

    // A new audition of the pad: whatever played stops; returns the request whose decoded
    // sound accept takes.
    int32_t begin(int pad, int64_t token);
    // The decoded sound of a request: false (nothing changes) when another audition or a
    // stop came in between. A null sound ends the audition. voicesBefore is the voice-start
    // serial up to which the pad's voices end at the next block.
    bool accept(int32_t request, int pad, int64_t token, std::unique_ptr<Buffer> sound, double rate,
                uint64_t voicesBefore);
    void stop();
    // Render stopped: everything back to rest; retired sounds freed at once unless keep.
    void release(bool keep);

    bool isAuditioning() const noexcept { return mAuditioning.load(std::memory_order_acquire); }
    int32_t pad() const noexcept { return mPad.load(std::memory_order_acquire); }
    int64_t token() const noexcept { return mToken.load(std::memory_order_acquire); }

    // Audio thread: the pads (bit p) whose voices end now, each up to its start serial.
    uint32_t takeEndSoundPads() noexcept { return mEndSoundPads.exchange(0, std::memory_order_acq_rel); }
    uint64_t endSoundBefore(int pad) const noexcept
    {
        return mEndSoundBefore[static_cast<size_t>(pad)].load(std::memory_order_acquire);
    }

    Retirer& retirer() noexcept { return mRetired; }

private:
    void retireSound();
    void clearStatus() noexcept;

    AuditionSlot& mSlot;
    Retirer mRetired;
    InUseTestFactory mInUseTestFactory;
    WakingAtomic<int32_t> mRequest{0};
    std::unique_ptr<Buffer> mSound;
    WakingAtomic<bool> mAuditioning{false};
    WakingAtomic<int32_t> mPad{-1};
    WakingAtomic<int64_t> mToken{-1};
    WakingAtomic<uint32_t> mEndSoundPads{0};
    std::array<WakingAtomic<uint64_t>, numPads> mEndSoundBefore{};
};
} // namespace ovra
