#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace ovra::project
{
// Identity of one pad WAV encoding: the pad's live sample id + "#" + its sample version
// (empty when either is missing: never cached), the entry's rate, and a discriminator.
struct EncodeKey
{
    juce::String name;
    double rate = 0.0;
    int32_t discriminator = 0;

    // A NaN rate never matches.
    bool operator==(const EncodeKey& other) const
    {
        return name == other.name && rate == other.rate && discriminator == other.discriminator;
    }
};

struct EncodedEntry
{
    std::shared_ptr<const juce::MemoryBlock> bytes; // the complete WAV file
    uint32_t crc32 = 0;
    int32_t gainShift = 0;
    juce::String contentHash; // empty until computed
};

// Where the container preparation finds and keeps pad WAV encodings. Message thread.
class EntryEncodeCache
{
public:
    virtual ~EntryEncodeCache() = default;

    // The stored entry or null; a hit marks the entry used.
    virtual const EncodedEntry* find(const EncodeKey& key) = 0;
    // Replaces the value of an equal key, else appends; either way the entry is marked used.
    virtual void store(const EncodeKey& key, const EncodedEntry& entry) = 0;
    // Called after each WAV entry encoded afresh.
    virtual void noteEncoded() = 0;
    // Called after each content hash computed.
    virtual void noteHashed() = 0;
};
} // namespace ovra::project
