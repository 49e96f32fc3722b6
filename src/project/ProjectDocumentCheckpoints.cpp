/*
 * Keeps the project's checkpoint history: taking, deleting, listing and restoring snapshots of the
 * whole document. A History is not edited in place; each change builds a new one and installs it,
 * so a caller that holds the earlier pointer still sees a consistent list. Checkpoints are ordered
 * newest first, and audio is held as blobs found by hash. Restoring first appends a checkpoint of
 * the present state, then applies the chosen one through the same beginApply and finishLoad pair
 * that loading uses.
 */
#include "project/ProjectDocument.h"

#include "project/IProjectProcessor.h"

namespace ovra::project
{
namespace
{
juce::String nowStamp()
{
    return juce::Time::getCurrentTime().toISO8601(true);
}

// Blobs that stand for audio carried by a store receipt: the history holds no bytes for them.
std::set<juce::String> receiptBlobsOf(const BlobMap& blobs)
{
    std::set<juce::String> result;
    for (const auto& [hash, blob] : blobs)
        if (blob.wav == nullptr)
            result.insert(hash);
    return result;
}
} // namespace

std::optional<int> ProjectDocument::createCheckpoint(const juce::String& label, bool coalesceSameLabel)
{
    // Refused off the message thread, because the live document is captured here.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return std::nullopt;
    if (snapshotBlockedReason().isNotEmpty())
        return std::nullopt;
    const auto bundle = captureQuietly();
    return appendCheckpoint(bundle, label, coalesceSameLabel, nullptr);
}

std::optional<int> ProjectDocument::appendCheckpoint(const ProjectBundle& bundle, const juce::String& label,
                                                     bool coalesceSameLabel, int* status)
{
    // Status reports 0 for installed, 1 when addCheckpoint yields nothing, and 2 for every other
    // failure. Writing 2 first covers the early returns below; callers that don't care pass null.
    if (status != nullptr)
        *status = 2;
    const auto current = history();
    Checkpoint checkpoint;
    BlobMap blobs;
    if (!buildCheckpoint(bundle, label, nowStamp(), *current, &mStateChunkCache, mCheckpointBlobs, checkpoint, blobs).ok)
        return std::nullopt;

    // Works on a separate History, so any return before installHistory leaves the current one in
    // force.
    auto added = current->addCheckpoint(std::move(checkpoint), blobs, coalesceSameLabel);
    if (!added)
    {
        if (status != nullptr)
            *status = 1;
        return std::nullopt;
    }
    const int newId = added->checkpoints.front()->id;
    // Fitting the budget may drop checkpoints. If the front id has changed, the new checkpoint
    // itself was dropped and the result is thrown away.
    if (!added->fitBudget(receiptBlobsOf(added->blobs)) || added->checkpoints.front()->id != newId)
        return std::nullopt; // the new checkpoint alone is too large

    const auto referenced = added->referencedBlobHashes();
    // Drops cached blobs whose hash no remaining checkpoint refers to, so the cache shrinks along
    // with the history.
    for (auto it = mCheckpointBlobs.begin(); it != mCheckpointBlobs.end();)
        it = referenced.count(it->second.hash) == 0 ? mCheckpointBlobs.erase(it) : std::next(it);
    installHistory(std::make_shared<const History>(std::move(*added)));
    if (status != nullptr)
        *status = 0;
    return newId;
}

bool ProjectDocument::deleteCheckpoint(int id)
{
    const auto current = history();
    // Just the newest checkpoint can be deleted; an id further down the list returns false.
    if (current->checkpoints.empty() || current->checkpoints.front()->id != id)
        return false;
    installHistory(std::make_shared<const History>(current->removeCheckpoint(id)));
    return true;
}

void ProjectDocument::clearHistory()
{
    auto cleared = std::make_shared<History>();
    // Ids go on counting after a clear, so an id still held by a caller cannot match a later
    // checkpoint.
    cleared->nextId = history()->nextId;
    cleared->revision = History::nextRevision();
    installHistory(std::move(cleared));
    mCheckpointBlobs.clear();
    countChange();
}

std::vector<CheckpointRow> ProjectDocument::listCheckpoints() const
{
    const auto current = history();
    std::vector<CheckpointRow> rows;
    int number = 1;
    // The row number is the position from the newest, not the id: ids 9, 7 and 4 are listed as 1,
    // 2 and 3. The last field is true when some of the checkpoint's audio is unavailable.
    for (const auto& checkpoint : current->checkpoints)
        rows.push_back({checkpoint->id, number++, checkpoint->label, checkpoint->createdAt,
                        !current->blobsAvailableFor(*checkpoint)});
    return rows;
}

LoadResult ProjectDocument::restoreCheckpoint(int id)
{
    if (mExporting || mProcessor.isRenderingOffline())
        return LoadResult::failure("Export in progress");
    if (mSaving[0] || mSaving[1])
        return LoadResult::failure("A save is in progress");
    if (mLoading || mApplyDepth.load() > 0)
        return LoadResult::failure("A load is in progress");
    if (mRestoring)
        return LoadResult::failure("Restore in progress");
    if (mProcessor.anyPadBusy())
        return LoadResult::failure("Pad job in progress");

    // Holding the old history keeps the target and its blobs alive even if the append below pushes
    // them out of the budget.
    const auto oldHistory = history();
    std::shared_ptr<const Checkpoint> target;
    for (const auto& checkpoint : oldHistory->checkpoints)
        if (checkpoint->id == id)
            target = checkpoint;
    if (target == nullptr)
        return LoadResult::failure("No such checkpoint");
    if (!oldHistory->blobsAvailableFor(*target))
        return LoadResult::failure("Checkpoint audio\nmissing");

    const auto before = captureQuietly();
    // Failure to add this checkpoint does not stop the restore; the flag just records whether
    // there is something to take back.
    const bool addedBefore = appendCheckpoint(before, "Before restore", false, nullptr).has_value();

    // The live capture carries the project's identity (name, creation time) over the restore.
    ProjectBundle bundle = before;
    const auto materialised = History::materializeCheckpoint(bundle, *target, *oldHistory, history());
    if (!materialised.ok)
    {
        if (addedBefore)
        {
            // swapHistory gets a copy of the pointer because oldHistory is const. Nothing has been
            // applied yet, so putting the earlier history back undoes the whole attempt.
            auto previous = oldHistory;
            swapHistory(previous);
        }
        return materialised;
    }

    mRestoring = true;
    ProjectSerializer::ReadReport report;
    auto scope = beginApply(bundle, &report);
    if (scope.applied)
    {
        finishLoad(scope);
        mReadReport = std::move(report);
        mRestoring = false;
        countChange();
        notifyDocumentStateChanged();
        return LoadResult::success();
    }
    // finishLoad must follow beginApply on failure too, and mRestoring stays set until it is done.
    finishLoad(scope);
    mRestoring = false;
    return scope.result;
}
} // namespace ovra::project
