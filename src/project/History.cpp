/*
 * Keeps the history as a value: adding or removing a checkpoint copies it, edits the copy and
 * stamps that with a fresh revision, so a reader holding the old value sees no change. Checkpoints
 * are shared by pointer, and so are the WAV bytes inside the blobs, which keeps such a copy cheap.
 * Blobs live only as long as a checkpoint names them, so dropping a checkpoint is followed by a
 * prune. The byte budget is measured on the index text plus the blob bytes held.
 */
#include "project/History.h"

#include "project/ProjectContainer.h"

#include <atomic>

namespace ovra::project
{
namespace
{
std::atomic<uint64_t> historyRevisionCounter{0};
} // namespace

uint64_t History::nextRevision()
{
    // fetch_add returns the old value, so the first stamp is 1. Relaxed order is enough: the
    // stamps must be unique across threads but order no other memory.
    return historyRevisionCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::optional<History> History::addCheckpoint(Checkpoint checkpoint, const BlobMap& newBlobs,
                                              bool skipIfSameLabel) const
{
    // The comparisons below need contentKey; an empty one would never match the newest checkpoint.
    if (checkpoint.contentKey.isEmpty())
        writeCheckpointJson(checkpoint);

    if (!checkpoints.empty())
    {
        const auto& newest = *checkpoints.front();
        if (newest.contentKey == checkpoint.contentKey)
            return std::nullopt;
        if (skipIfSameLabel && newest.label == checkpoint.label)
            return std::nullopt;
    }

    History copy = *this;
    const int id = nextId >= 2 ? nextId : 1;
    copy.nextId = id + 1;
    checkpoint.id = id;
    // Written again because indexJson contains the id, which was only settled just now; contentKey
    // leaves the id out and stays the same.
    writeCheckpointJson(checkpoint);

    for (const auto& [hash, blob] : newBlobs)
    {
        // An entry known only by hash and size, as readIndex leaves it, gains its bytes here;
        // bytes already held are kept.
        auto found = copy.blobs.find(hash);
        if (found == copy.blobs.end())
            copy.blobs.emplace(hash, blob);
        else if (found->second.wav == nullptr && blob.wav != nullptr)
            found->second = blob;
    }

    copy.checkpoints.insert(copy.checkpoints.begin(),
                            std::make_shared<const Checkpoint>(std::move(checkpoint)));
    while (copy.checkpoints.size() > static_cast<size_t>(maxCheckpoints))
        copy.checkpoints.pop_back();
    copy.pruneBlobs();
    copy.revision = nextRevision();
    return copy;
}

History History::removeCheckpoint(int id) const
{
    History copy = *this;
    std::erase_if(copy.checkpoints, [id](const auto& c) { return c->id == id; });
    copy.pruneBlobs();
    copy.revision = nextRevision();
    return copy;
}

std::set<juce::String> History::referencedBlobHashes() const
{
    std::set<juce::String> hashes;
    for (const auto& checkpoint : checkpoints)
        for (const auto& pad : checkpoint->pads)
        {
            if (pad.blob.isNotEmpty())
                hashes.insert(pad.blob);
            if (pad.base && pad.baseBlob.isNotEmpty())
                hashes.insert(pad.baseBlob);
        }
    return hashes;
}

void History::pruneBlobs()
{
    const auto referenced = referencedBlobHashes();
    std::erase_if(blobs, [&](const auto& item) { return referenced.count(item.first) == 0; });
}

bool History::blobsAvailableFor(const Checkpoint& checkpoint) const
{
    const auto held = [this](const juce::String& hash) {
        if (hash.isEmpty())
            return false;
        const auto found = blobs.find(hash);
        return found != blobs.end() && found->second.wav != nullptr;
    };
    for (const auto& pad : checkpoint.pads)
    {
        // A pad can be restored from held bytes or from its receipt, so an empty hash without a
        // receipt fails. The base sound must pass the same test.
        if (!held(pad.blob) && !pad.receipt)
            return false;
        if (pad.base && !held(pad.baseBlob) && !pad.base->receipt)
            return false;
    }
    return true;
}

int64_t History::indexByteSize(const std::set<juce::String>& excluded) const
{
    if (checkpoints.empty())
        return 0;
    int64_t total = static_cast<int64_t>(writeIndex().getNumBytesAsUTF8());
    for (const auto& [hash, blob] : blobs)
        if (blob.wav != nullptr && excluded.count(hash) == 0)
            total += blob.bytes;
    return total;
}

bool History::fitBudget(const std::set<juce::String>& excluded)
{
    for (;;)
    {
        if (checkpoints.empty())
            return false;
        // Measured afresh each round, since a dropped checkpoint shortens the index text and may
        // free blobs, though not those a newer checkpoint still names.
        if (indexByteSize(excluded) <= container::historyBudgetBytes)
            return true;
        checkpoints.pop_back();
        pruneBlobs();
    }
}
} // namespace ovra::project
