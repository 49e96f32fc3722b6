/*
 * Tracks derived sounds by version numbers: each entry keeps the version its own sound and its
 * source had when it was recorded, and a later mismatch marks the sound as stale. The entries and
 * the pin counts sit in one state that the ledger owns and pins reach through weak pointers.
 * Storing adds entries; a sweep, called directly or by a released pin, drops those that no pad or
 * pin names.
 */
#include "padedit/DerivedSampleLedger.h"

#include "engine/ISampleCommitter.h"
#include "engine/SampleCache.h"
#include "model/EditTags.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <map>
#include <set>

namespace ovra
{
struct DerivedSampleLedgerState
{
    // If sourceVersion was recorded as 7 and the cache now reports 9 for sourceId, the source has
    // changed and the derived sound no longer matches it.
    struct Entry
    {
        juce::String sourceId;
        uint64_t sourceVersion = 0;
        uint64_t version = 0;
    };

    SampleCache& cache;
    IPadManager& pads;
    std::map<juce::String, Entry> entries;
    // How many live pins name each id; an id whose count reaches zero is erased.
    std::map<juce::String, int> pins;

    // An id and the ids an edit of it rebuilds from: its sound before the tags that follow
    // its last stretch (an input gain's source) and its unstretched source.
    static juce::StringArray namesOf(const juce::String& id)
    {
        // Each name is added once even when the three coincide, so a pin raises and later lowers
        // each count by exactly one.
        juce::StringArray names;
        if (id.isEmpty())
            return names;
        const auto tags = parseEditTags(id);
        names.add(id);
        names.addIfNotAlreadyThere(tagsThroughLastStretch(tags));
        names.addIfNotAlreadyThere(editsThroughLastStretch(tags));
        return names;
    }

    // Being the source of another entry protects nothing: only pins and the names taken from pads
    // count.
    int sweep()
    {
        std::set<juce::String> named;
        for (int pad = 0; pad < numPads; ++pad)
            for (const auto& name : namesOf(pads.padParameters(pad).sampleIdSnapshot()))
                named.insert(name);

        // Collected first, because erasing from the map inside its own loop would invalidate the
        // iterator.
        std::vector<juce::String> doomed;
        for (const auto& [id, entry] : entries)
            if (pins.count(id) == 0 && named.count(id) == 0)
                doomed.push_back(id);
        for (const auto& id : doomed)
        {
            // The prefix also matches longer ids such as this one with "#norm" added; the
            // predicate singles out the exact id so that those stay.
            cache.evictWithPrefix(id, [&id](const juce::String& other) { return other != id; });
            entries.erase(id);
        }
        return static_cast<int>(doomed.size());
    }
};

//==============================================================================
DerivedSampleLedger::DerivedSampleLedger(SampleCache& cache, IPadManager& pads)
    : mState(std::make_shared<DerivedSampleLedgerState>(DerivedSampleLedgerState{cache, pads, {}, {}}))
{
}

DerivedSampleLedger::~DerivedSampleLedger() = default;

bool DerivedSampleLedger::isReusable(const juce::String& id) const
{
    const auto& cache = mState->cache;
    if (!cache.isCurrent(id))
        return false;
    const auto it = mState->entries.find(id);
    // An id without an entry has no recorded source, so being current in the cache is enough.
    if (it == mState->entries.end())
        return true;
    return cache.getVersion(id) == it->second.version &&
           cache.getVersion(it->second.sourceId) == it->second.sourceVersion;
}

bool DerivedSampleLedger::isDerived(const juce::String& id) const
{
    return mState->entries.count(id) != 0;
}

std::optional<bool> DerivedSampleLedger::sourceStillHolds(const juce::String& id) const
{
    const auto it = mState->entries.find(id);
    if (it == mState->entries.end())
        return std::nullopt;
    return mState->cache.getVersion(it->second.sourceId) == it->second.sourceVersion;
}

int DerivedSampleLedger::size() const
{
    return static_cast<int>(mState->entries.size());
}

LoadResult DerivedSampleLedger::store(ISampleCommitter& committer, const juce::String& id,
                                      const juce::String& sourceId, juce::AudioBuffer<float> buffer,
                                      double rate)
{
    // The buffer passed in is dropped here, as the cached sound already stands for this id and
    // source.
    if (isReusable(id))
        return LoadResult::success();

    auto& cache = mState->cache;
    if (cache.isCurrent(id))
    {
        // Held and current, but made from a sound its source no longer holds.
        auto owned = std::make_unique<juce::AudioBuffer<float>>(std::move(buffer));
        const auto replaced = cache.replaceProcessed(id, owned, rate);
        if (!replaced.ok)
            return LoadResult::failure(replaced.error);
    }
    else
    {
        const auto committed = committer.commitSample(id, std::move(buffer), rate);
        if (!committed.ok)
            return committed;
    }
    // Must follow the storing: noted earlier, the entry would hold the old sound's version and the
    // new sound would look stale at once.
    noteDerived(id, sourceId);
    return LoadResult::success();
}

void DerivedSampleLedger::noteDerived(const juce::String& id, const juce::String& sourceId)
{
    const auto& cache = mState->cache;
    // Overwrites an earlier entry, so a recomputed sound is judged by its latest source.
    mState->entries[id] = {sourceId, cache.getVersion(sourceId), cache.getVersion(id)};
}

int64_t DerivedSampleLedger::derivedBytes(const juce::String& id) const
{
    if (!isDerived(id))
        return 0;
    const auto* buffer = mState->cache.getBuffer(id);
    if (buffer == nullptr)
        return 0;
    // Widened before multiplying: two channels of 300 million samples take 2.4 billion bytes, more
    // than a 32-bit int holds.
    return static_cast<int64_t>(buffer->getNumChannels()) * buffer->getNumSamples() *
           static_cast<int64_t>(sizeof(float));
}

// An empty id yields no names, so its pin holds nothing.
DerivedSampleLedger::Pin DerivedSampleLedger::pin(const juce::String& id)
{
    Pin pin;
    pin.mLedger = mState;
    pin.mIds = DerivedSampleLedgerState::namesOf(id);
    for (const auto& name : pin.mIds)
        ++mState->pins[name];
    return pin;
}

int DerivedSampleLedger::sweep()
{
    return mState->sweep();
}

//==============================================================================
DerivedSampleLedger::Pin::~Pin()
{
    release();
}

DerivedSampleLedger::Pin::Pin(Pin&& other) noexcept
    : mLedger(std::move(other.mLedger))
    , mIds(std::move(other.mIds))
{
    // The emptied pin must not lower the counts again when it is destroyed.
    other.mLedger.reset();
    other.mIds.clear();
}

DerivedSampleLedger::Pin& DerivedSampleLedger::Pin::operator=(Pin&& other) noexcept
{
    if (this != &other)
    {
        // The other pin's counts are still in place here, so a sweep started by this release
        // spares the ids it names.
        release();
        mLedger = std::move(other.mLedger);
        mIds = std::move(other.mIds);
        other.mLedger.reset();
        other.mIds.clear();
    }
    return *this;
}

void DerivedSampleLedger::Pin::release()
{
    const auto state = mLedger.lock();
    // Cleared before anything else, so a second release finds no ledger and lowers nothing.
    mLedger.reset();
    if (state == nullptr)
        return;
    bool lastGone = false;
    for (const auto& name : mIds)
    {
        const auto it = state->pins.find(name);
        if (it == state->pins.end())
            continue;
        if (--it->second <= 0)
        {
            state->pins.erase(it);
            // Only a derived id losing its last pin calls for a sweep; pins on other ids go
            // quietly.
            lastGone = lastGone || state->entries.count(name) != 0;
        }
    }
    mIds.clear();
    // Sweeps once, after all names are lowered. With counts A 2 and B 1, both derived, A drops to
    // 1 and stays pinned, B is erased, and the sweep removes B unless a pad names it.
    if (lastGone)
        state->sweep();
}
} // namespace ovra
