// The rows' waveform pictures: painted rows queue requests, a 33 ms poll turns a few of them
// into images from the stored thumbnails, and damaged stored thumbnails are cleared once.
#include "ui/library/LibraryBrowserComponent.h"

#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "library/WaveformBlob.h"

namespace ovra::ui
{
void LibraryBrowserComponent::requestThumbnail(int64_t id)
{
    mThumbnailRequests.add(id);
    // Starting a running timer resets its countdown, so steady painting could keep putting off the
    // tick.
    if (!mThumbnailTimer.isTimerRunning())
        mThumbnailTimer.startTimer(thumbnailPollMs);
}

void LibraryBrowserComponent::thumbPollTick()
{
    auto* store = mServices.store;
    if (store == nullptr || mThumbnailRequests.empty())
    {
        mThumbnailTimer.stopTimer();
        return;
    }
    auto* service = mServices.importer;
    bool madeImage = false;
    // Bounds the work per tick on the message thread. Missing and damaged thumbnails use up a turn
    // too. The loop condition also guarantees that takeNewest has a value to dereference.
    for (int i = 0; i < thumbnailsPerTick && !mThumbnailRequests.empty(); ++i)
    {
        const auto id = *mThumbnailRequests.takeNewest();
        const auto blob = store->getWaveformBlob(id);
        if (!blob || blob->empty())
        {
            // Marked missing first, then the import service is nudged for this id.
            mThumbnailCache.markMissing(id);
            if (service != nullptr)
                service->nudgeThumbnail(id);
            continue;
        }
        const auto decoded = library::decodeWaveformBlob(*blob);
        if (!decoded)
        {
            mThumbnailCache.markMissing(id);
            // insert reports true only for a new id, so each damaged thumbnail is cleared once,
            // even if it comes back damaged.
            if (mThumbnailBlobResets.insert(id).second)
                if (auto* writer = mViewModel.writer(); writer != nullptr && service != nullptr)
                    writer->submitWrite(
                        [id, service](library::LibraryStore& s)
                        {
                            // The rescan is requested from inside the write, after the clearing,
                            // so that it does not run ahead of it.
                            s.setWaveformBlob(id, {});
                            if (s.isOpen())
                                service->requestThumbnailRescan();
                        },
                        {});
            continue;
        }
        mThumbnailCache.storeImage(id, libraryui::renderThumbnailImage(decoded->bins));
        madeImage = true;
    }
    if (madeImage)
        mList->repaint();
    if (mThumbnailRequests.empty())
        mThumbnailTimer.stopTimer();
}

void LibraryBrowserComponent::thumbnailsChanged(const std::vector<int64_t>& ids)
{
    // Dropping the cached pictures and repainting lets the visible rows ask for them again.
    mThumbnailCache.forget(ids);
    mList->repaint();
}
} // namespace ovra::ui
