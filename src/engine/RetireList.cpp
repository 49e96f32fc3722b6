/*
 * Puts a type-erased front on RetiredObjectList, so that objects of different types share one
 * list, one delay and one lock.
 */
#include "engine/RetireList.h"

namespace ovra
{
RetireList::RetireList(const RenderCounters* counters, int retentionMs)
    : mRetentionMs(retentionMs)
{
    mList.setCounters(counters);
    mList.setDelayMs(retentionMs);
}

// Whatever is left goes with mList, without asking any in-use test.
RetireList::~RetireList() = default;

uint64_t RetireList::nowMs()
{
    return RetiredObjectList<Retired>::nowMs();
}

void RetireList::retireErased(std::unique_ptr<Retired> object, InUseTest inUse)
{
    mList.retire(std::move(object), std::move(inUse));
}

std::vector<std::unique_ptr<RetireList::Retired>> RetireList::collect(uint64_t now)
{
    return mList.takeReclaimable(now);
}

int RetireList::countDue(uint64_t now) const
{
    return mList.countReclaimable(now);
}

void RetireList::expire(bool keep)
{
    mList.expire();
    if (!keep)
        collectAndFree();
}

void RetireList::collectAndFree()
{
    // The in-use tests run under the list's lock in here, so they should stay short and must not
    // wait on another thread that needs this list.
    auto freed = collect(nowMs());
    freed.clear(); // destroyed here, outside the lock
}

int RetireList::size() const
{
    return mList.size();
}
} // namespace ovra
