#pragma once

#include "engine/RenderCounters.h"
#include "engine/RetiredObjectList.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// Objects of any kind that the audio thread may still be reading are never freed when they
// are replaced: they are retired here and freed later, off the audio thread, once
//  - their retention time (4000 ms by default) has passed,
//  - every render that had begun when they were retired has ended, and
//  - their optional in-use test answers false.
// No operation of this class may be called on the audio thread (they lock).
class RetireList
{
public:
    using InUseTest = std::function<bool()>;

    // Type-erased owner of one retired object.
    struct Retired
    {
        virtual ~Retired() = default;
    };

    static constexpr int defaultRetentionMs = 4000;

    explicit RetireList(const RenderCounters* counters = nullptr, int retentionMs = defaultRetentionMs);
    ~RetireList();

    RetireList(const RetireList&) = delete;
    RetireList& operator=(const RetireList&) = delete;

    // Takes ownership of the object (the caller's pointer becomes null). A null object
    // is ignored and its test discarded.
    template <typename T>
    void retire(std::unique_ptr<T>& object, InUseTest inUse = {})
    {
        if (object == nullptr)
            return;
        retireErased(std::make_unique<Holder<T>>(std::move(object)), std::move(inUse));
    }

    // Returns the objects that are free at the given time; the caller destroys them,
    // outside the list's lock.
    std::vector<std::unique_ptr<Retired>> collect(uint64_t nowMs);

    // How many objects collect would return at the given time; frees nothing.
    int countDue(uint64_t nowMs) const;

    // Drops the time and render conditions of every entry; unless keep, then collects
    // and frees what is free. Entries whose in-use test still answers true stay.
    void expire(bool keep);

    // Collects with the current time and frees what is free (housekeeping).
    void collectAndFree();

    int size() const;
    int retentionMs() const noexcept { return mRetentionMs; }

    // The millisecond clock shared by retirement and housekeeping.
    static uint64_t nowMs();

private:
    template <typename T>
    struct Holder : Retired
    {
        explicit Holder(std::unique_ptr<T> o)
            : object(std::move(o))
        {
        }
        std::unique_ptr<T> object;
    };

    void retireErased(std::unique_ptr<Retired> object, InUseTest inUse);

    RetiredObjectList<Retired> mList;
    const int mRetentionMs;
};
} // namespace ovra
