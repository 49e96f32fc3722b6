/*
 * Swaps the audition record that the audio thread reads through one atomic pointer. Writers take
 * the mutex, publish the new pointer and only then retire the old record, whose memory is freed
 * later by collectDue or through flush.
 */
#include "engine/AuditionSlot.h"

#include <vector>

namespace ovra
{
AuditionSlot::AuditionSlot(const RenderCounters* counters)
    : mRetired(counters)
{
}

AuditionSlot::~AuditionSlot()
{
    // Runs before the members are destroyed, so live() already answers null when the records go.
    mLive.store(nullptr, std::memory_order_release);
}

void AuditionSlot::publish(int pad, const juce::AudioBuffer<float>* buffer, int64_t token, double rate)
{
    auto record = std::make_unique<AuditionRecord>();
    record->pad = pad;
    record->buffer = buffer;
    record->rate = rate;
    record->token = token;
    replace(std::move(record));
}

void AuditionSlot::replace(std::unique_ptr<AuditionRecord> record)
{
    const std::lock_guard<std::mutex> lock(mWriterLock);
    std::unique_ptr<AuditionRecord> old = std::move(mCurrent);
    mCurrent = std::move(record);
    // Must precede the retire: a record retired while still published could be picked up by a
    // render after its wait had begun.
    mLive.store(mCurrent.get(), std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    mRetired.retire(old);
}

void AuditionSlot::flush(bool deferFree)
{
    const std::lock_guard<std::mutex> lock(mWriterLock);
    // Follows the same order as replace: unpublish, fence, then retire.
    mLive.store(nullptr, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    mRetired.retire(mCurrent);
    mRetired.expire(deferFree);
}

int AuditionSlot::collectDue(uint64_t nowMs)
{
    // Declared outside the locked block so that the records outlive the lock and writers do not
    // wait for the freeing.
    std::vector<std::unique_ptr<RetireList::Retired>> due;
    {
        const std::lock_guard<std::mutex> lock(mWriterLock);
        due = mRetired.collect(nowMs);
    }
    const int count = static_cast<int>(due.size());
    due.clear(); // freed outside both locks
    return count;
}

int AuditionSlot::countDue(uint64_t nowMs)
{
    const std::lock_guard<std::mutex> lock(mWriterLock);
    return mRetired.countDue(nowMs);
}
} // namespace ovra
