#pragma once

#include "realtime/AudioThreadWake.h"

#include "effects/DocumentContext.h"
#include "effects/MixOverlay.h"
#include "realtime/PublishedSnapshot.h"
#include "realtime/Retirer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace ovra
{
class SidechainKeyBus;
struct RenderCounters;

// Prepares, ahead of time, what the stored mixes named by the active song's steps put in
// place of the live mixer: one MixOverlay per referenced mix, published to the audio thread
// as one immutable map keyed by mix id. A map that a rebuild replaces is retired and freed
// on the message thread once no render can still hold it. A rebuild first derives a
// signature of everything it would build and does nothing when it equals the last one.
//
// Threads: findOverlay runs on the audio thread (one lock-free lookup). Everything else runs
// on the message thread, except rebuild, reset and setSidechainTable, which may also run on
// the thread that prepares the processor. The registry's mutex (plain, taken before the
// retire list's or a chain's) guards everything but the published map pointer.
class ChainRegistry
{
public:
    using OverlayMap = std::map<int, std::unique_ptr<MixOverlay>>;
    static constexpr int defaultRetireDelayMs = 4000;

    ChainRegistry();
    // The retired maps go first (the last retired first), then the owned map.
    ~ChainRegistry();

    ChainRegistry(const ChainRegistry&) = delete;
    ChainRegistry& operator=(const ChainRegistry&) = delete;

    // Builds the overlays of the mixes that the steps reference (each step's mixRef; steps is
    // the `steps` node or the `song` that holds it) from the project's `mixes` node, with
    // chains prepared for maxBlock and sampleRate, and publishes them; nothing is built when
    // the signature is unchanged and a map is published.
    void rebuild(const juce::ValueTree& steps, const juce::ValueTree& mixes, int maxBlock, double sampleRate);
    // Publishes an empty map (no active song with steps).
    void reset();
    // Unpublishes and retires the owned map; deferFree leaves every retired map to the next
    // purge, otherwise they are freed now.
    void releaseAll(bool deferFree);

    // The engine's render counters: stamped on retired maps and handed to every chain built.
    void attachEngine(const RenderCounters* counters);
    // The sidechain keys every chain built reads.
    void setSidechainTable(SidechainKeyBus* table);
    // What hosted plug-in effects of the chains need to load.
    void setDocumentContext(const DocumentContext& context);

    // Every chain republishes its slot list when it holds an enabled effect.
    void republishAll();
    // Every chain's effects reset (hard), or only their built-in effects' tails.
    void resetChains(bool hard);
    // Calls the function with every chain of the published overlays, under the mutex (not on
    // the audio thread).
    void visitChains(const std::function<void(EffectChain&)>& function);
    // Completes chains with hosted plug-ins that a rebuild off the message thread left without
    // the document context; returns how many it rebuilt.
    int rebuildDirty();

    // Retired maps that may be freed at that time, and freeing them.
    int countPendingEntries(uint64_t nowMs);
    int purgeRetired(uint64_t nowMs);

    // Audio thread: the overlay of the mix, or null (nothing published, or no such overlay).
    // It stays valid at least until the render that looked it up ends.
    const MixOverlay* findOverlay(int mixId) const noexcept;

    // Inspection.
    bool isDirty() const noexcept { return mDirty.load(std::memory_order_acquire); }
    bool hasValidSignature() const;
    int getNumRetired() const { return mRetired.size(); }
    // The registry's retirer, for the engine's housekeeping pass.
    Retirer& retirer() noexcept { return mRetired; }
    const OverlayMap* getPublishedMap() const noexcept { return mMaps.read(); }

private:
    void install(std::unique_ptr<OverlayMap> map);
    template <typename Function>
    void forEachChainLocked(Function&& function);

    SidechainKeyBus* mSidechainTable = nullptr;
    Retirer mRetired;
    PublishedSnapshot<OverlayMap> mMaps{mRetired};
    const RenderCounters* mChainCounters = nullptr;
    int mChainRetireDelayMs = defaultRetireDelayMs;
    DocumentContext mDocumentContext;
    juce::ValueTree mSignature;
    WakingAtomic<bool> mDirty{false};
    mutable std::mutex mMutex;
};
} // namespace ovra
