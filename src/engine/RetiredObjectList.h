#pragma once

#include "engine/RenderCounters.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// Objects of one type that the audio thread may still be reading (effects taken out of a
// chain, replaced sets of mix overlays, dropped hosted instruments; RetireList holds objects
// of any type the same way) wait here until they can be freed: their delay (4000 ms) has passed,
// every render that had begun when they were retired has ended (when render counters are
// attached), and their optional in-use test lets go.
//
// Every operation locks the list's own recursive, priority-inheriting mutex, so none may be
// called on the audio thread. Objects are destroyed after the mutex is released.
template <typename T>
class RetiredObjectList
{
public:
    using InUseTest = std::function<bool()>;
    static constexpr int defaultDelayMs = 4000;

    RetiredObjectList() = default;

    // Whatever is left goes at once, the last retired first, with no test.
    ~RetiredObjectList()
    {
        while (!mEntries.empty())
            mEntries.pop_back();
    }

    RetiredObjectList(const RetiredObjectList&) = delete;
    RetiredObjectList& operator=(const RetiredObjectList&) = delete;

    // The monotonic millisecond clock of retirement and housekeeping.
    static uint64_t nowMs() { return static_cast<uint64_t>(juce::Time::getMillisecondCounterHiRes()); }

    void setCounters(const RenderCounters* counters)
    {
        const juce::ScopedLock lock(mLock);
        mCounters = counters;
    }

    const RenderCounters* getCounters() const
    {
        const juce::ScopedLock lock(mLock);
        return mCounters;
    }

    void setDelayMs(int delayMs)
    {
        const juce::ScopedLock lock(mLock);
        mDelayMs = delayMs < 0 ? 0 : delayMs;
    }

    int getDelayMs() const
    {
        const juce::ScopedLock lock(mLock);
        return mDelayMs;
    }

    // Takes the object; due after the delay, stamped with the renders entered so far. A null
    // object is ignored. Call it after the object was unpublished.
    void retire(std::unique_ptr<T> object, InUseTest inUse = {})
    {
        if (object == nullptr)
            return;
        const juce::ScopedLock lock(mLock);
        Entry entry;
        entry.object = std::move(object);
        entry.dueMs = nowMs() + static_cast<uint64_t>(mDelayMs);
        entry.stamp = mCounters != nullptr ? mCounters->entries.load(std::memory_order_seq_cst) : 0;
        entry.inUse = std::move(inUse);
        mEntries.push_back(std::move(entry));
    }

    int countReclaimable(uint64_t now) const
    {
        const juce::ScopedLock lock(mLock);
        int count = 0;
        for (const auto& entry : mEntries)
            if (isReclaimable(entry, now))
                ++count;
        return count;
    }

    // Takes out the entries that are reclaimable now (the others keep their order); the
    // caller destroys the objects outside its own locks, the last taken first.
    std::vector<std::unique_ptr<T>> takeReclaimable(uint64_t now)
    {
        std::vector<std::unique_ptr<T>> taken;
        const juce::ScopedLock lock(mLock);
        auto kept = mEntries.begin();
        for (auto& entry : mEntries)
        {
            if (isReclaimable(entry, now))
            {
                taken.push_back(std::move(entry.object));
                continue;
            }
            if (&*kept != &entry)
                *kept = std::move(entry);
            ++kept;
        }
        mEntries.erase(kept, mEntries.end());
        return taken;
    }

    // Frees the entries that are reclaimable now, the last taken first; returns how many.
    int purge(uint64_t now)
    {
        auto taken = takeReclaimable(now);
        return freeNewestFirst(taken);
    }

    // Every entry loses its time condition, so that the next purge may free it.
    void dropTimeConditions()
    {
        const juce::ScopedLock lock(mLock);
        for (auto& entry : mEntries)
            entry.dueMs = 0;
    }

    // Every entry loses its time and render conditions; only its in-use test still holds it.
    void expire()
    {
        const juce::ScopedLock lock(mLock);
        for (auto& entry : mEntries)
        {
            entry.dueMs = 0;
            entry.stamp = 0;
        }
    }

    // Takes out every entry, except those whose in-use test still answers true when
    // keepInUse is set.
    std::vector<std::unique_ptr<T>> takeAll(bool keepInUse)
    {
        std::vector<std::unique_ptr<T>> taken;
        const juce::ScopedLock lock(mLock);
        auto kept = mEntries.begin();
        for (auto& entry : mEntries)
        {
            if (!keepInUse || !entry.inUse || !entry.inUse())
            {
                taken.push_back(std::move(entry.object));
                continue;
            }
            if (&*kept != &entry)
                *kept = std::move(entry);
            ++kept;
        }
        mEntries.erase(kept, mEntries.end());
        return taken;
    }

    // Frees every entry at once (see takeAll), the last retired first; returns how many.
    int freeAll(bool keepInUse)
    {
        auto taken = takeAll(keepInUse);
        return freeNewestFirst(taken);
    }

    // Destroys taken objects, the last one first; returns how many.
    static int freeNewestFirst(std::vector<std::unique_ptr<T>>& taken)
    {
        const int count = static_cast<int>(taken.size());
        while (!taken.empty())
            taken.pop_back();
        return count;
    }

    int size() const
    {
        const juce::ScopedLock lock(mLock);
        return static_cast<int>(mEntries.size());
    }

    bool contains(const T* object) const
    {
        const juce::ScopedLock lock(mLock);
        for (const auto& entry : mEntries)
            if (entry.object.get() == object)
                return true;
        return false;
    }

private:
    struct Entry
    {
        std::unique_ptr<T> object;
        uint64_t dueMs = 0;
        uint64_t stamp = 0;
        InUseTest inUse;
    };

    bool isReclaimable(const Entry& entry, uint64_t now) const
    {
        if (now < entry.dueMs)
            return false;
        if (mCounters != nullptr && mCounters->renderMayStillSee(entry.stamp))
            return false;
        return !entry.inUse || !entry.inUse();
    }

    juce::CriticalSection mLock; // recursive, priority-inheriting
    std::vector<Entry> mEntries;
    const RenderCounters* mCounters = nullptr;
    int mDelayMs = defaultDelayMs;
};
} // namespace ovra
