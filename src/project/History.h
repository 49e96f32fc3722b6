#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectBundle.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ovra::project
{
// The WAV bytes of one pad sound in the history, named by their content hash. `wav` is
// null when the history does not hold the bytes (a sound carried by a store receipt).
struct HistoryBlob
{
    juce::String hash;
    int64_t bytes = 0;
    std::shared_ptr<const juce::MemoryBlock> wav;
};

// A pad of a checkpoint: the pad's entry without audio plus the blobs holding its sounds.
// The byte counts of the pad's and the base's receipts travel beside them (the bundle's
// receipt keeps only the hash).
struct CheckpointPad : PadAudioEntry
{
    juce::String blob;
    juce::String baseBlob;
    int64_t receiptBytes = 0;
    int64_t baseReceiptBytes = 0;
};

// One complete snapshot of the project. Immutable once published.
struct Checkpoint
{
    int id = 0;
    juce::String label;
    juce::String createdAt;
    double engineRate = 0.0;
    bool embedSettings = false;
    int formatVersion = 4;
    juce::ValueTree state;
    std::vector<CheckpointPad> pads;
    // Canonical JSON of this checkpoint's index entry, and of the same without id, label
    // and createdAt (equal exactly when the content is equal). Empty until computed.
    juce::String indexJson;
    juce::String contentKey;
};

using BlobMap = std::map<juce::String, HistoryBlob>;

// The project's checkpoint history: a value. Every change makes a new History; published
// values are shared read-only between threads.
class History
{
public:
    static constexpr int maxCheckpoints = 16;

    std::vector<std::shared_ptr<const Checkpoint>> checkpoints; // newest first
    BlobMap blobs;                                              // ordered by hash text
    int nextId = 1;
    uint64_t revision = 0;

    // Stamps a value from the process-wide revision counter (the first stamp is 1).
    static uint64_t nextRevision();

    // The new history with the checkpoint at index 0, or nothing when the project is
    // unchanged since the newest checkpoint (or, with skipIfSameLabel, has its label).
    std::optional<History> addCheckpoint(Checkpoint checkpoint, const BlobMap& newBlobs,
                                         bool skipIfSameLabel) const;
    History removeCheckpoint(int id) const;

    void pruneBlobs();
    std::set<juce::String> referencedBlobHashes() const;
    bool blobsAvailableFor(const Checkpoint& checkpoint) const;
    // The index text's UTF-8 length plus the held blob bytes not in `excluded`; 0 without
    // checkpoints.
    int64_t indexByteSize(const std::set<juce::String>& excluded) const;

    // Drops the oldest checkpoints until indexByteSize(excluded) fits the 64 MiB budget.
    // False when no checkpoint is left.
    bool fitBudget(const std::set<juce::String>& excluded);

    // The exact text of "history/index.json".
    juce::String writeIndex() const;
    // Reads an index; null with `error` set when the whole text is refused.
    static std::shared_ptr<History> readIndex(const juce::String& text, juce::String& error);

    // Turns a checkpoint back into a bundle (see CheckpointRestore.cpp).
    static LoadResult materializeCheckpoint(ProjectBundle& bundle, const Checkpoint& checkpoint,
                                            const History& blobSource,
                                            std::shared_ptr<const History> historyForBundle);
};

// Computes the checkpoint's indexJson and contentKey.
void writeCheckpointJson(Checkpoint& checkpoint);
} // namespace ovra::project
