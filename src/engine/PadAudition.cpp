/*
 * Hands one decoded sound at a time to the audition slot and retires the one it replaces. begin
 * issues a request number, and accept publishes only while that number is still current; stop,
 * release and a newer begin each change it.
 */
#include "engine/PadAudition.h"

namespace ovra
{
int32_t PadAudition::begin(int pad, int64_t token)
{
    // stop raises the request too: with mRequest at 4 it leaves 5 and begin returns 6, so a decode
    // still carrying 4 is refused by accept.
    stop();
    mPad.store(pad, std::memory_order_release);
    mToken.store(token, std::memory_order_release);
    return mRequest.fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool PadAudition::accept(int32_t request, int pad, int64_t token, std::unique_ptr<Buffer> sound, double rate,
                         uint64_t voicesBefore)
{
    if (mRequest.load(std::memory_order_acquire) != request)
        return false;
    if (sound == nullptr)
    {
        clearStatus();
        return false;
    }

    retireSound();
    mSound = std::move(sound);
    mSlot.publish(pad, mSound.get(), token, rate);
    mPad.store(pad, std::memory_order_release);
    mToken.store(token, std::memory_order_release);
    mAuditioning.store(true, std::memory_order_release);

    // What sounds next on the pad is the audition: the voices it plays now end, at the next
    // block. Voices started after this point (already on the audition) are left alone.
    if (isValidPadNumber(pad))
    {
        // The serial is stored before the pad's bit is set, so a render that takes the bit reads
        // this serial or a newer one.
        mEndSoundBefore[static_cast<size_t>(pad)].store(voicesBefore, std::memory_order_release);
        mEndSoundPads.fetch_or(1u << static_cast<unsigned>(pad), std::memory_order_acq_rel);
    }
    return true;
}

void PadAudition::stop()
{
    mRequest.fetch_add(1, std::memory_order_acq_rel);
    mSlot.replace(nullptr);
    retireSound();
    clearStatus();
}

void PadAudition::release(bool keep)
{
    mRequest.fetch_add(1, std::memory_order_acq_rel);
    mSlot.flush(keep);
    retireSound();
    // Comes after retireSound so that the sound just retired is covered too.
    mRetired.expire(keep);
    clearStatus();
    mEndSoundPads.store(0, std::memory_order_release);
}

void PadAudition::retireSound()
{
    if (mSound == nullptr)
        return;
    Retirer::InUseTest test;
    if (mInUseTestFactory)
        test = mInUseTestFactory(mSound.get());
    mRetired.retire(mSound, std::move(test));
}

void PadAudition::clearStatus() noexcept
{
    mPad.store(-1, std::memory_order_release);
    mToken.store(-1, std::memory_order_release);
    mAuditioning.store(false, std::memory_order_release);
}
} // namespace ovra
