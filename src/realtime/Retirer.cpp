/*
 * Holds replaced objects until the render can no longer be reading them. retireErased records a
 * due time, a render stamp and an optional test for each object, and isReclaimable weighs the
 * three. Freeing has two steps: takeWhere moves the chosen objects out under the lock, then
 * freeNewestFirst destroys them once it is released. Retiring and taking belong to the message
 * thread.
 */
#include "realtime/Retirer.h"

#include "realtime/ThreadMap.h"

namespace ovra
{
Retirer::Retirer(const RenderCounters* counters, int delayMs)
    : mCounters(counters)
    , mDelayMs(delayMs < 0 ? 0 : delayMs)
{
}

Retirer::~Retirer()
{
    // Declared outside the locked block, so the objects outlive the lock and their destructors run
    // without it.
    Taken taken;
    {
        const juce::ScopedLock lock(mLock);
        for (auto& entry : mEntries)
            taken.push_back(std::move(entry.object));
        mEntries.clear();
    }
    freeNewestFirst(taken);
}

uint64_t Retirer::nowMs()
{
    return static_cast<uint64_t>(juce::Time::getMillisecondCounterHiRes());
}

void Retirer::setCounters(const RenderCounters* counters)
{
    const juce::ScopedLock lock(mLock);
    mCounters = counters;
}

const RenderCounters* Retirer::getCounters() const
{
    const juce::ScopedLock lock(mLock);
    return mCounters;
}

void Retirer::setDelayMs(int delayMs)
{
    const juce::ScopedLock lock(mLock);
    mDelayMs = delayMs < 0 ? 0 : delayMs;
}

int Retirer::getDelayMs() const
{
    const juce::ScopedLock lock(mLock);
    return mDelayMs;
}

void Retirer::retireErased(std::unique_ptr<Retired> object, InUseTest inUse)
{
    OVRA_ASSERT_MESSAGE_THREAD();
    const juce::ScopedLock lock(mLock);
    Entry entry;
    entry.object = std::move(object);
    // The due time is fixed here, so a later setDelayMs affects only objects retired after it.
    // With a delay of 4000, an object retired at 10000 is held until 14000.
    entry.dueMs = nowMs() + static_cast<uint64_t>(mDelayMs);
    entry.stamp = mCounters != nullptr ? mCounters->entries.load(std::memory_order_seq_cst) : 0;
    entry.inUse = std::move(inUse);
    mEntries.push_back(std::move(entry));
}

// Call with mLock held. The in-use test comes last, so it runs only once the time and render
// conditions have passed, and it runs under the lock. With stamp 5, the object is held while exits
// is 4 and released by this condition at 5.
bool Retirer::isReclaimable(const Entry& entry, uint64_t now) const
{
    if (now < entry.dueMs)
        return false;
    if (mCounters != nullptr && mCounters->renderMayStillSee(entry.stamp))
        return false;
    return !entry.inUse || !entry.inUse();
}

// Compacts in one pass: kept entries slide down over taken ones, so both groups stay in retirement
// order, which freeNewestFirst relies on.
template <typename Pick>
Retirer::Taken Retirer::takeWhere(Pick&& pick)
{
    OVRA_ASSERT_MESSAGE_THREAD();
    Taken taken;
    const juce::ScopedLock lock(mLock);
    auto kept = mEntries.begin();
    for (auto& entry : mEntries)
    {
        if (pick(entry))
        {
            taken.push_back(std::move(entry.object));
            continue;
        }
        // Until something has been taken, both refer to the same entry, and it must not be moved
        // onto itself.
        if (&*kept != &entry)
            *kept = std::move(entry);
        ++kept;
    }
    mEntries.erase(kept, mEntries.end());
    return taken;
}

int Retirer::countDue(uint64_t now) const
{
    const juce::ScopedLock lock(mLock);
    int count = 0;
    for (const auto& entry : mEntries)
        if (isReclaimable(entry, now))
            ++count;
    return count;
}

Retirer::Taken Retirer::collect(uint64_t now)
{
    return takeWhere([this, now](const Entry& entry) { return isReclaimable(entry, now); });
}

int Retirer::freeDue(uint64_t now)
{
    auto taken = collect(now);
    return freeNewestFirst(taken);
}

// Render stamps and in-use tests stay in force.
void Retirer::dropTimeConditions()
{
    const juce::ScopedLock lock(mLock);
    for (auto& entry : mEntries)
        entry.dueMs = 0;
}

void Retirer::expire()
{
    const juce::ScopedLock lock(mLock);
    for (auto& entry : mEntries)
    {
        entry.dueMs = 0;
        // No exit count is below 0, so a zero stamp passes the render check.
        entry.stamp = 0;
    }
}

void Retirer::expire(bool keep)
{
    expire();
    if (!keep)
        collectAndFree();
}

// Ignores due times and render stamps, so the caller must know that no render still reads these
// objects.
Retirer::Taken Retirer::takeAll(bool keepInUse)
{
    return takeWhere([keepInUse](const Entry& entry)
                     { return !keepInUse || !entry.inUse || !entry.inUse(); });
}

int Retirer::freeAll(bool keepInUse)
{
    auto taken = takeAll(keepInUse);
    return freeNewestFirst(taken);
}

int Retirer::freeNewestFirst(Taken& taken)
{
    const int count = static_cast<int>(taken.size());
    // Popping from the back fixes the order, which destroying the vector as a whole would not
    // guarantee: of A retired before B, B goes first.
    while (!taken.empty())
        taken.pop_back();
    return count;
}

int Retirer::size() const
{
    const juce::ScopedLock lock(mLock);
    return static_cast<int>(mEntries.size());
}

bool Retirer::contains(const void* object) const
{
    const juce::ScopedLock lock(mLock);
    // Compares the address of the retired object itself, not that of its holder.
    for (const auto& entry : mEntries)
        if (entry.object->address() == object)
            return true;
    return false;
}
} // namespace ovra
