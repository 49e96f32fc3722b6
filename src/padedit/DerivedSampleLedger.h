#pragma once

#include "engine/LoadResult.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace ovra
{
class IPadManager;
class ISampleCommitter;
class SampleCache;
struct DerivedSampleLedgerState;

// Where every derived sound in the sample cache came from. A derived id names a source id and
// an edit, not the audio: the source may have been replaced since (a live take stored again
// under "pad:3", another project's pad audio), so a cached derived sound is reused only while
// its source still holds the sound it was made from, and is computed again and replaced
// otherwise (the replaced sound is retired, never freed under a render).
//
// It also bounds the cache: the undo steps that name derived ids hold pins on them; when the
// history lets go of its steps, every derived id that no pin and no pad names any more leaves
// the cache. Ids the ledger did not derive (files, stock sounds, a project's pad audio) are
// never removed by it.
//
// Message thread only. Pins may outlive the ledger (the history is freed after it): they then
// do nothing.
class DerivedSampleLedger
{
public:
    DerivedSampleLedger(SampleCache& cache, IPadManager& pads);
    ~DerivedSampleLedger();

    DerivedSampleLedger(const DerivedSampleLedger&) = delete;
    DerivedSampleLedger& operator=(const DerivedSampleLedger&) = delete;

    // True when the cache holds the id at its current generation and, for an id this ledger
    // derived, the id's sound and its source's sound are still the ones it recorded.
    bool isReusable(const juce::String& id) const;
    // True for an id this ledger derived and still keeps.
    bool isDerived(const juce::String& id) const;
    // For an id this ledger derived: whether its source still holds the sound it was made
    // from. Nothing for an id it did not derive.
    std::optional<bool> sourceStillHolds(const juce::String& id) const;
    // The number of derived ids it keeps.
    int size() const;

    // Stores a derived sound under the id (through the committer, or replacing a stale sound
    // in the cache) and records its source. An id that is still reusable keeps its sound and
    // the call succeeds.
    LoadResult store(ISampleCommitter& committer, const juce::String& id, const juce::String& sourceId,
                     juce::AudioBuffer<float> buffer, double rate);
    // Records the source of a sound someone else has just stored under the id.
    void noteDerived(const juce::String& id, const juce::String& sourceId);
    // Bytes of the id's cached sound when the ledger derived it, else 0.
    int64_t derivedBytes(const juce::String& id) const;

    // Keeps an id (and the ids a later edit of it rebuilds from) in the cache while it lives.
    class Pin
    {
    public:
        Pin() = default;
        ~Pin();
        Pin(Pin&& other) noexcept;
        Pin& operator=(Pin&& other) noexcept;
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

    private:
        friend class DerivedSampleLedger;
        void release();
        std::weak_ptr<DerivedSampleLedgerState> mLedger;
        juce::StringArray mIds;
    };
    Pin pin(const juce::String& id);

    // Removes from the cache every derived id that no pin and no pad names; returns how many.
    // Runs by itself whenever the last pin of an id goes.
    int sweep();

private:
    std::shared_ptr<DerivedSampleLedgerState> mState;
};
} // namespace ovra
