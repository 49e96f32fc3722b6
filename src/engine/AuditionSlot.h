#pragma once

#include "realtime/AudioThreadWake.h"

#include "realtime/RenderCounters.h"
#include "realtime/Retirer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace ovra
{
// What the render plays instead of a pad's own sample while a file is auditioned on it.
// The buffer belongs to the engine, not to the record.
struct AuditionRecord
{
    int pad = -1;
    const juce::AudioBuffer<float>* buffer = nullptr;
    double rate = 0.0;
    int64_t token = -1;
};

// Publishes one audition record to the audio thread. The render reads live() once per
// voice start, without a lock; writers are serialised by the slot's own mutex, and a
// replaced record is retired and freed only once no render can still be reading it.
class AuditionSlot
{
public:
    explicit AuditionSlot(const RenderCounters* counters = nullptr);
    ~AuditionSlot();

    AuditionSlot(const AuditionSlot&) = delete;
    AuditionSlot& operator=(const AuditionSlot&) = delete;

    // Message thread.
    void publish(int pad, const juce::AudioBuffer<float>* buffer, int64_t token, double rate);
    // Makes the record (or nothing) current and retires the previous one.
    void replace(std::unique_ptr<AuditionRecord> record);
    // Empties the slot. deferFree: retired records become free at the next collection,
    // whatever their hold time; otherwise they are freed now.
    void flush(bool deferFree);
    // Frees the retired records that are due; returns how many.
    int collectDue(uint64_t nowMs);
    // How many retired records collectDue would free now; frees nothing.
    int countDue(uint64_t nowMs);
    int retiredCount() const { return mRetired.size(); }
    // The slot's retirer, for the engine's housekeeping pass.
    Retirer& retirer() noexcept { return mRetired; }

    // Audio thread (and any other): the published record, or null.
    const AuditionRecord* live() const noexcept { return mLive.load(std::memory_order_acquire); }

private:
    std::mutex mWriterLock;
    std::unique_ptr<AuditionRecord> mCurrent;
    WakingAtomic<const AuditionRecord*> mLive{nullptr};
    RetireList mRetired;
};
} // namespace ovra
