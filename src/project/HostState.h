#pragma once

#include "project/StateChunkCache.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace ovra::project
{
// The document's part of the host's state chunk: a whole project container in memory, made
// through the state chunk cache so that repeated requests on an unchanged project encode
// nothing.
//
// Capturing reads and writes the live project tree, which only the message thread may touch.
// So a request that arrives on another thread (the host's, when the message thread did not
// answer in time) never captures: it hands out the last chunk, or an empty chunk with a
// failure.
class HostState
{
public:
    struct Environment
    {
        // Captures the live project (the document raises its internal-edit depth around it).
        std::function<ProjectBundle()> captureBundle;
        // The processor is in an offline render.
        std::function<bool()> isOfflineRender;
        // A bundle is being applied (depth above 0).
        std::function<int()> applyDepth;
        // The millisecond counter from system start (wraps at 2^32).
        std::function<uint32_t()> millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };
    };

    static constexpr int32_t storeRetryMs = 60000;
    static inline const juce::String offThreadMessage = "Host state is only captured on the message thread";

    // `sharedCache` (may be null) is the document's cache, so that a load the document finishes
    // also forgets the last chunk; without it the host state keeps a cache of its own.
    HostState(Environment environment, IHostContainerWriter& writer, StateChunkCache* sharedCache = nullptr);

    // The cached encode; `mode` 1 asks for pad audio in the shared sample store.
    LoadResult encodeHostState(juce::MemoryBlock& out, int mode);
    // A plain, uncached container of the live project.
    LoadResult writeToMemory(juce::MemoryBlock& out);
    // A load finished: the last chunk is forgotten and the store fallback cleared.
    void noteLoadFinished();

    StateChunkCache& getStateChunkCache() noexcept { return mCache; }
    std::shared_ptr<const std::set<juce::String>> getEncodedStoreHashes() const;
    bool isStoreFallbackActive() const noexcept { return mStoreFallbackFlag.load(); }

private:
    // The message thread, or a thread holding its lock, or any thread when there is no
    // message manager at all (then nothing else can touch the live tree).
    static bool onMessageThread();
    LoadResult lastChunkOrFailure(juce::MemoryBlock& out) const;

    Environment mEnvironment;
    IHostContainerWriter& mWriter;
    StateChunkCache mOwnCache;
    StateChunkCache& mCache;
    uint32_t mStoreFallbackTime = 0;
    std::atomic<bool> mStoreFallbackFlag{false};
    mutable std::mutex mReceiptsMutex;
    std::shared_ptr<const std::set<juce::String>> mEncodedStoreHashes;
};
} // namespace ovra::project
