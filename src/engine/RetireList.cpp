#include "engine/RetireList.h"

namespace ovra
{
RetireList::RetireList(const RenderCounters* counters, int retentionMs)
    : mCounters(counters)
    , mRetentionMs(retentionMs)
{
}

RetireList::~RetireList() = default;

uint64_t RetireList::nowMs()
{
    return static_cast<uint64_t>(juce::Time::getMillisecondCounterHiRes());
}

void RetireList::retireErased(std::unique_ptr<Retired> object, InUseTest inUse)
{
    // The lock orders this entry against housekeeping; the stamp is read after the
    // caller has unpublished the object, so any render that could still see it counts.
    const juce::ScopedLock lock(mLock);

    Entry entry;
    entry.object = std::move(object);
    entry.dueMs = nowMs() + static_cast<uint64_t>(mRetentionMs);
    entry.renderStamp = mCounters != nullptr ? mCounters->entries.load(std::memory_order_acquire) : 0;
    entry.inUse = std::move(inUse);
    mEntries.push_back(std::move(entry));
}

std::vector<std::unique_ptr<RetireList::Retired>> RetireList::collect(uint64_t now)
{
    std::vector<std::unique_ptr<Retired>> freed;
    const juce::ScopedLock lock(mLock);

    auto keepIt = mEntries.begin();
    for (auto& entry : mEntries)
    {
        const bool stays = now < entry.dueMs
                           || (mCounters != nullptr && mCounters->renderMayStillSee(entry.renderStamp))
                           || (entry.inUse && entry.inUse());
        if (stays)
        {
            if (&*keepIt != &entry)
                *keepIt = std::move(entry);
            ++keepIt;
        }
        else
        {
            freed.push_back(std::move(entry.object));
        }
    }
    mEntries.erase(keepIt, mEntries.end());
    return freed;
}

int RetireList::countDue(uint64_t now) const
{
    // The same three conditions as collect.
    const juce::ScopedLock lock(mLock);
    int due = 0;
    for (const auto& entry : mEntries)
    {
        const bool stays = now < entry.dueMs
                           || (mCounters != nullptr && mCounters->renderMayStillSee(entry.renderStamp))
                           || (entry.inUse && entry.inUse());
        if (!stays)
            ++due;
    }
    return due;
}

void RetireList::expire(bool keep)
{
    {
        const juce::ScopedLock lock(mLock);
        for (auto& entry : mEntries)
        {
            entry.dueMs = 0;
            entry.renderStamp = 0;
        }
    }
    if (!keep)
        collectAndFree();
}

void RetireList::collectAndFree()
{
    auto freed = collect(nowMs());
    freed.clear(); // destroyed here, outside the lock
}

int RetireList::size() const
{
    const juce::ScopedLock lock(mLock);
    return static_cast<int>(mEntries.size());
}
} // namespace ovra
