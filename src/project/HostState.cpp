/*
 * Answers the host's request for the project state, either by encoding a fresh bundle or by
 * handing out the last chunk from the cache. The bundle is captured only on the message thread;
 * other threads get the last chunk or a failure. A finished encode is remembered in the cache,
 * which supplies those later answers. After an encode that fell back from the store, mode 1 is
 * served as mode 0 until a waiting time is over or a load finishes.
 */
#include "project/HostState.h"

#include <juce_events/juce_events.h>

namespace ovra::project
{
namespace
{
void copyInto(juce::MemoryBlock& out, const juce::MemoryBlock& bytes)
{
    out.replaceAll(bytes.getData(), bytes.getSize());
}
} // namespace

// The writer and a shared cache are held by reference and must outlive this object; without a
// shared cache its own is used.
HostState::HostState(Environment environment, IHostContainerWriter& writer, StateChunkCache* sharedCache)
    : mEnvironment(std::move(environment)), mWriter(writer), mCache(sharedCache != nullptr ? *sharedCache : mOwnCache)
{
}

bool HostState::onMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    // Without a message manager there is no message thread to wait for, so any caller passes; a
    // thread holding the manager's lock passes too.
    return manager == nullptr || manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager();
}

LoadResult HostState::lastChunkOrFailure(juce::MemoryBlock& out) const
{
    if (const auto last = mCache.getLastChunk())
    {
        copyInto(out, *last);
        return LoadResult::success();
    }
    out.reset();
    return LoadResult::failure(offThreadMessage);
}

LoadResult HostState::encodeHostState(juce::MemoryBlock& out, int mode)
{
    if (!onMessageThread())
        return lastChunkOrFailure(out);

    if (mEnvironment.isOfflineRender())
        if (const auto last = mCache.getLastChunk())
        {
            copyInto(out, *last);
            return LoadResult::success();
        }

    // While an apply is under way the last chunk is preferred. A state captured at this point is
    // returned but not remembered, so it cannot become the answer to later calls.
    if (mEnvironment.applyDepth() > 0)
    {
        if (const auto last = mCache.getLastChunk())
        {
            copyInto(out, *last);
            return LoadResult::success();
        }
        const auto bundle = mEnvironment.captureBundle();
        LoadResult result{true, {}};
        mWriter.writeContainerToMemory(result, bundle, out);
        return result;
    }

    if (mode == 1)
    {
        const auto now = mEnvironment.millisecondCounter();
        // The unsigned 32-bit difference stays right when the counter wraps: from 4294967286 to 5
        // it is 15.
        if (mStoreFallbackFlag.load() && static_cast<uint32_t>(now - mStoreFallbackTime) < static_cast<uint32_t>(storeRetryMs))
            mode = 0;
        else
            mStoreFallbackFlag.store(false);
    }

    // Taken before the capture, so the chunk is remembered under the generation its content
    // started from, not one reached during the encode.
    const auto generation = mCache.getGeneration();
    const auto bundle = mEnvironment.captureBundle();

    LoadResult status{true, {}};
    bool fellBack = false;
    juce::StringArray hashes;
    const auto bytes = encodeHostContainer(mCache, bundle, status, mode, nullptr, &fellBack, &hashes, mWriter);
    if (bytes == nullptr)
        return status.ok ? LoadResult::failure("Could not write the project container") : status;

    if (mode == 1)
    {
        if (fellBack)
        {
            // The time is stored before the flag, so whoever sees the flag set also sees its time.
            mStoreFallbackTime = mEnvironment.millisecondCounter();
            mStoreFallbackFlag.store(true);
        }
        else
        {
            // A new set replaces the pointer under the lock, so a set already handed out by
            // getEncodedStoreHashes stays unchanged for its reader.
            auto set = std::make_shared<std::set<juce::String>>(hashes.begin(), hashes.end());
            const std::lock_guard guard(mReceiptsMutex);
            mEncodedStoreHashes = std::move(set);
        }
    }

    mCache.rememberChunk(bytes, generation);
    copyInto(out, *bytes);
    return LoadResult::success();
}

LoadResult HostState::writeToMemory(juce::MemoryBlock& out)
{
    // Capturing here would read the live tree while the message thread may be editing it.
    if (!onMessageThread())
        return lastChunkOrFailure(out);

    const auto generation = mCache.getGeneration();
    const auto bundle = mEnvironment.captureBundle();
    LoadResult result{true, {}};
    mWriter.writeContainerToMemory(result, bundle, out);
    if (!result.ok)
        return result;
    // Remembers a copy of its own, since the caller is free to change out afterwards.
    mCache.rememberChunk(std::make_shared<const juce::MemoryBlock>(out), generation);
    return LoadResult::success();
}

void HostState::noteLoadFinished()
{
    mCache.noteLoadFinished();
    // Ends the waiting time, so the next mode 1 encode tries the store again at once.
    mStoreFallbackFlag.store(false);
}

std::shared_ptr<const std::set<juce::String>> HostState::getEncodedStoreHashes() const
{
    const std::lock_guard guard(mReceiptsMutex);
    return mEncodedStoreHashes;
}
} // namespace ovra::project
