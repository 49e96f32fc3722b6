#pragma once

#include "engine/LoadResult.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra::project
{
// One file of the store folder as the storage panel lists it.
struct StoreEntryRow
{
    juce::String hash;    // the address; empty for a staging file
    int64_t bytes = 0;    // 0 when unreadable
    int64_t createdMs = 0; // 0 when unknown
    int64_t seenMs = 0;    // modification time ("last seen"), 0 when unknown
    juce::File file;
    bool isTemp = false;
};

// A flat folder of WAV files named by the content address of their bytes
// ("<address>.wav"), shared between instances. Writes go through a staging sibling named as
// every staging file of the program (FileNames.h) and one atomic rename, so a reader sees either no entry or a
// complete one. Every operation takes the folder from its caller and keeps no open state;
// any thread.
class SampleStore
{
public:
    SampleStore() = delete;

    static constexpr int64_t maxEntryBytes = 1073741824; // 1 GiB
    static constexpr int64_t touchIntervalMs = 86400000; // 24 hours

    static bool ensureFolder(const juce::String& folder);
    static juce::File entryFile(const juce::String& folder, const juce::String& address);
    // Moves the modification time to now when it is more than 24 hours old.
    static void touch(const juce::File& entry);

    static LoadResult put(const juce::String& folder, const juce::String& address, const juce::MemoryBlock& bytes);
    static LoadResult verify(const juce::String& folder, const juce::String& address, int64_t size,
                             juce::MemoryBlock& out);
    static std::vector<StoreEntryRow> listEntries(const juce::String& folder);
    static LoadResult deleteEntries(const juce::String& folder, const juce::StringArray& addresses);
    static LoadResult deleteTempFile(const juce::String& folder, const juce::File& file);

    // The next staging file name for an address (unique within the process).
    static juce::String stagingFileName(const juce::String& address);
    // A staging file of a store: the program's staging names, and the ones earlier versions
    // gave ("<address>_temp<8 hex>.wav").
    static bool isStoreStagingName(const juce::String& fileName);
};
} // namespace ovra::project
