#pragma once

#include "realtime/RenderCounters.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// The one rule by which anything the audio thread may still be reading is freed. Such an
// object is never deleted when it is replaced: it is retired here and freed later, off the
// audio thread, once
//  - its delay (4000 ms unless the owner set another) has passed,
//  - every render that had begun when it was retired has ended (when render counters are
//    attached), and
//  - its optional in-use test answers false.
// Objects of any type are held the same way. Every operation locks the retirer's own
// recursive, priority-inheriting mutex, so none may be called on the audio thread; objects are destroyed after
// the mutex is released. Housekeeping visits every retirer through a RetirerSet.
class Retirer
{
public:
    using InUseTest = std::function<bool()>;
    static constexpr int defaultDelayMs = 4000;
    static constexpr int defaultRetentionMs = defaultDelayMs;

    // Type-erased owner of one retired object.
    struct Retired
    {
        virtual ~Retired() = default;
        virtual const void* address() const noexcept = 0;
    };
    using Taken = std::vector<std::unique_ptr<Retired>>;

    explicit Retirer(const RenderCounters* counters = nullptr, int delayMs = defaultDelayMs);
    // Whatever is left goes at once, the last retired first, with no test.
    ~Retirer();

    Retirer(const Retirer&) = delete;
    Retirer& operator=(const Retirer&) = delete;

    // The monotonic millisecond clock of retirement and housekeeping.
    static uint64_t nowMs();

    void setCounters(const RenderCounters* counters);
    const RenderCounters* getCounters() const;
    void setDelayMs(int delayMs);
    int getDelayMs() const;
    int retentionMs() const { return getDelayMs(); }

    // Takes the object; due after the delay, stamped with the renders entered so far. A null
    // object is ignored (and its test discarded). Call it after the object was unpublished.
    template <typename T>
    void retire(std::unique_ptr<T>&& object, InUseTest inUse = {})
    {
        if (object == nullptr)
            return;
        retireErased(std::make_unique<Holder<T>>(std::move(object)), std::move(inUse));
    }
    // The same; the caller's pointer becomes null.
    template <typename T>
    void retire(std::unique_ptr<T>& object, InUseTest inUse = {})
    {
        retire(std::move(object), std::move(inUse));
        object = nullptr;
    }

    void retire(std::nullptr_t, InUseTest = {}) {}

    // How many objects are reclaimable at the given time; frees nothing.
    int countDue(uint64_t now) const;
    // Takes out what is reclaimable at the given time (the rest keeps its order); the caller
    // destroys it outside the lock (freeNewestFirst).
    Taken collect(uint64_t now);
    // Frees what is reclaimable now; returns how many.
    int freeDue(uint64_t now);
    // freeDue with the current time.
    void collectAndFree() { freeDue(nowMs()); }

    // Every entry loses its time condition, so that the next pass may free it.
    void dropTimeConditions();
    // Every entry loses its time and render conditions; only its in-use test still holds it.
    void expire();
    // expire, then (unless keep) frees what is free.
    void expire(bool keep);
    // Takes out every entry, except those whose in-use test still answers true when
    // keepInUse is set.
    Taken takeAll(bool keepInUse);
    // Frees every entry at once (see takeAll), the last retired first; returns how many.
    int freeAll(bool keepInUse);

    // Destroys taken objects, the last one first; returns how many.
    static int freeNewestFirst(Taken& taken);

    int size() const;
    bool contains(const void* object) const;

private:
    template <typename T>
    struct Holder final : Retired
    {
        explicit Holder(std::unique_ptr<T> o)
            : object(std::move(o))
        {
        }
        const void* address() const noexcept override { return object.get(); }
        std::unique_ptr<T> object;
    };

    struct Entry
    {
        std::unique_ptr<Retired> object;
        uint64_t dueMs = 0;
        uint64_t stamp = 0;
        InUseTest inUse;
    };

    void retireErased(std::unique_ptr<Retired> object, InUseTest inUse);
    bool isReclaimable(const Entry& entry, uint64_t now) const;
    template <typename Pick>
    Taken takeWhere(Pick&& pick);

    juce::CriticalSection mLock; // recursive, priority-inheriting
    std::vector<Entry> mEntries;
    const RenderCounters* mCounters = nullptr;
    int mDelayMs = defaultDelayMs;
};

// The name the engine's owners know the retirer by.
using RetireList = Retirer;
} // namespace ovra
