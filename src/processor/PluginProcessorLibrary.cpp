// The sample library of the standalone application: the store on "library.db" beside the
// settings file and its import thread, which reconciles the library with the disk at every start.
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"

namespace ovra
{
void PluginProcessor::createSampleLibrary()
{
    if (!isStandalone())
        return;
    mLibraryStore = std::make_unique<library::LibraryStore>();
    mLibraryImportService = std::make_unique<library::LibraryImportService>(*mLibraryStore);
    if (!mLibraryStore->isOpen())
        return;
    mLibraryImportService->startThread();
    mLibraryImportService->requestReconcile();
    mLibraryImportService->requestThumbnailRescan();
    auto* store = mLibraryStore.get();
    mEngine->setLibraryLookupHook([store](uint64_t contentHash)
                                  { return store->findPathByHash(static_cast<int64_t>(contentHash)); });
}

juce::String PluginProcessor::takeLibraryNotice()
{
    if (mLibraryStore == nullptr || std::exchange(mLibraryNoticeTaken, true))
        return {};
    return mLibraryStore->openNotice();
}
} // namespace ovra
