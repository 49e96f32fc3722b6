// The thumbnail unit of the import thread: requested thumbnails first, then the backlog of
// analysed rows without one; new ones are announced in groups.
#include "library/LibraryImportService.h"

#include "library/LibrarySoundReader.h"

#include "library/WaveformBlob.h"
#include <juce_events/juce_events.h>

namespace ovra::library
{
namespace
{
constexpr int kBacklogQueryLimit = 64;
} // namespace

bool LibraryImportService::processThumbnailUnit()
{
    if (mThumbnailRescanRequested.exchange(false))
    {
        mThumbnailBacklogExhausted = false;
        mThumbnailBacklog.clear();
    }

    std::optional<int64_t> nudged;
    {
        const juce::ScopedLock lock(mQueueLock);
        if (!mThumbnailNudges.empty())
        {
            nudged = *mThumbnailNudges.begin();
            mThumbnailNudges.erase(mThumbnailNudges.begin());
        }
    }
    if (nudged)
    {
        if (mFailedThumbnailIds.count(*nudged) == 0)
            if (const auto row = mStore.getThumbnailCandidate(*nudged))
                renderThumbnails(row->id, row->path);
        return true;
    }

    if (mThumbnailBacklogExhausted)
        return false;
    // The rows of one backlog query serve the next units (one thumbnail each), each checked
    // again first; only when they are used up does the next query run, so that a long backlog
    // is not searched from its start for every thumbnail.
    while (!mThumbnailBacklog.empty())
    {
        const auto next = mThumbnailBacklog.front();
        mThumbnailBacklog.pop_front();
        if (mFailedThumbnailIds.count(next.id) != 0)
            continue;
        if (const auto row = mStore.getThumbnailCandidate(next.id))
        {
            renderThumbnails(row->id, row->path);
            return true;
        }
    }
    const std::vector<int64_t> excluded(mFailedThumbnailIds.begin(), mFailedThumbnailIds.end());
    const auto rows = mStore.listThumbnailQueue(kBacklogQueryLimit, excluded);
    if (rows.empty())
    {
        const juce::ScopedLock lock(mQueueLock);
        if (mThumbnailNudges.empty())
            mThumbnailBacklogExhausted = true;
        return false;
    }
    mThumbnailBacklog.assign(rows.begin() + 1, rows.end());
    renderThumbnails(rows.front().id, rows.front().path);
    return true;
}

void LibraryImportService::renderThumbnails(int64_t sampleId, const juce::String& path)
{
    auto sound = readLibrarySound(mFormats, path, [this] { return threadShouldExit(); });
    if (sound.status == LibrarySound::Status::stopped)
        return;
    if (sound.status != LibrarySound::Status::read)
    {
        mFailedThumbnailIds.insert(sampleId);
        return;
    }
    switch (mStore.setWaveformBlob(sampleId, encodeWaveformBlob(*sound.buffer, kDefaultWaveformBins)))
    {
        case LibraryStore::WriteStatus::Ok:
            mChangedThumbnailIds.push_back(sampleId);
            if (mChangedThumbnailIds.size() >= kThumbnailNotifyBatch)
                flushThumbnailNudge();
            break;
        case LibraryStore::WriteStatus::Busy:
            break; // tried again by a later unit
        case LibraryStore::WriteStatus::Conflict:
        case LibraryStore::WriteStatus::Failed:
            mFailedThumbnailIds.insert(sampleId);
            break;
    }
}

void LibraryImportService::flushThumbnailNudge()
{
    if (mChangedThumbnailIds.empty())
        return;
    auto ids = std::move(mChangedThumbnailIds);
    mChangedThumbnailIds.clear();
    std::function<void(std::vector<int64_t>)> callback;
    {
        const juce::ScopedLock lock(mThumbnailsCallbackLock);
        callback = mThumbnailsChangedCallback;
    }
    if (callback)
        juce::MessageManager::callAsync([callback, ids = std::move(ids)] { callback(ids); });
}
} // namespace ovra::library
