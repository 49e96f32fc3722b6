#pragma once

#include "realtime/AudioThreadWake.h"

#include "dsp/ImportConditioner.h"
#include "engine/EngineJobGroup.h"
#include "realtime/RenderCounters.h"
#include "realtime/PublishedSnapshot.h"
#include "realtime/Retirer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ovra
{
// The engine's store of playable sounds, keyed by sample id (the text a pad's `sampleId`
// holds). Each entry is kept conditioned and at the engine rate, with the rate it was stored
// at and the settings generation it was conditioned under.
//
// Every sound not too long comes with its converted twin (every sample through the voice's
// converter stage). A short sound gets it as it is stored. Once the cache is given a loader
// pool (makeLongTwinsOn), a longer one is stored and published at once without it, and the
// twin is made on the pool and joins the entry on the message thread later. Until then a voice
// that starts on the sound converts every sample it reads itself: the same samples the twin
// holds, so the pad plays the same sound, never silence, whether the twin is there yet or not.
// A twin that arrives after its sound left the entry (replaced or evicted) is dropped, never
// given to another sound.
//
// Threads: every store, eviction and setting runs on the message thread; importDecoded may
// also run on pool threads (conditioning runs one at a time under the conditioning mutex),
// twins of long sounds are made on the loader pool. The audio thread only calls find(): it
// reads an immutable snapshot of the id table that the message thread republishes after
// every change, so a lookup takes no lock, allocates nothing and never sees a half-changed
// table. Replaced snapshots and buffers are retired, never freed under a render, nor while a
// twin is still being made from them.
class SampleCache
{
public:
    using Buffer = juce::AudioBuffer<float>;
    using InUseTestFactory = std::function<std::function<bool()>(const Buffer*)>;

    static constexpr double maxSeconds = 600.0;
    // Sounds of at most this many frames get their twin as they are stored (well under a
    // millisecond); longer ones on the loader pool once there is one.
    static constexpr int maxInPlaceTwinFrames = 1 << 16;
    // No file is read whose header declares more frames than this (600 s at 192 kHz).
    static constexpr int64_t maxFrames = 115'200'000;

    struct Result
    {
        bool ok = false;
        juce::String error;
    };

    struct ImportResult
    {
        std::unique_ptr<Buffer> buffer;
        double sourceRate = 0.0;
        double rate = 0.0;
        bool ok = false;
        juce::String error;
    };

    struct ReresampleEntry
    {
        juce::String id;
        std::unique_ptr<Buffer> buffer;
        double rate = 0.0;
    };

    // What the audio thread gets back from find(): the sound, its rate and, for sounds not
    // too long, its converted twin (every sample through the voice's converter stage).
    struct Lookup
    {
        const Buffer* buffer = nullptr;
        double rate = 0.0;
        const Buffer* converted = nullptr;
    };

    explicit SampleCache(const RenderCounters* counters = nullptr);
    ~SampleCache();

    SampleCache(const SampleCache&) = delete;
    SampleCache& operator=(const SampleCache&) = delete;

    // Message thread.
    Result loadFile(const juce::File& file);
    Result importAndInsert(const juce::String& id, Buffer buffer, double rate);
    Result insertProcessed(const juce::String& id, std::unique_ptr<Buffer>& buffer, double rate);
    Result insertBuffer(const juce::String& id, Buffer buffer, double rate);
    // Stores the finished sound under the id even when the id already holds a current one (a
    // derived sound whose source changed); the sound it replaces is retired.
    Result replaceProcessed(const juce::String& id, std::unique_ptr<Buffer>& buffer, double rate);
    Result storePadRender(Buffer buffer, int pad, double rate);
    std::vector<ReresampleEntry> reconditionAll(double rate) const;
    void reconditionEntry(const juce::String& id, std::unique_ptr<Buffer>& buffer, double rate);
    int evictWithPrefix(const juce::String& prefix, const std::function<bool(const juce::String&)>& keep);
    bool isCurrent(const juce::String& id) const;
    const Buffer* getBuffer(const juce::String& id) const;
    std::optional<double> getRate(const juce::String& id) const;
    // Raised for every new buffer stored under any id; 0 when the id is absent.
    uint64_t getVersion(const juce::String& id) const;
    int size() const { return static_cast<int>(mEntries.size()); }

    // Any thread (pool threads included): conditions and brings to the target rate; stores
    // nothing.
    ImportResult importDecoded(Buffer decoded, double sourceRate);

    // Audio thread (and any other): lock-free, allocation-free lookup by UTF-8 id.
    Lookup find(const char* utf8Id) const noexcept;

    // Message thread, once: from now on the twins of sounds longer than maxInPlaceTwinFrames
    // are made on this pool (without one they are made as the sound is stored).
    void makeLongTwinsOn(std::shared_ptr<EngineJobPool> pool);
    // Whether the id's sound still waits for its twin.
    bool isTwinPending(const juce::String& id) const;

    // Settings (message thread).
    void setTargetRate(double rate) noexcept { mTargetRate.store(rate, std::memory_order_relaxed); }
    double getTargetRate() const noexcept { return mTargetRate.load(std::memory_order_relaxed); }
    void advanceSettingsGeneration() noexcept { ++mSettingsGeneration; }
    void setInUseTestFactory(InUseTestFactory factory) { mInUseTestFactory = std::move(factory); }

    // The conditioning state; anyone who runs it holds the conditioning mutex meanwhile.
    ImportConditioner& getConditioner() noexcept { return mConditioner; }
    std::mutex& getConditioningMutex() noexcept { return mConditioningMutex; }

    juce::AudioFormatManager& getFormatManager() noexcept { return mFormats; }
    RetireList& getRetireList() noexcept { return mRetired; }

    // Hash used for the lock-free table (FNV-1a over the UTF-8 bytes).
    static uint64_t hashId(const char* utf8Id) noexcept;

private:
    // One twin being made on the loader pool, shared by its job and the sound's entry.
    struct TwinRequest
    {
        // False once the sound has left its entry: a job that has not finished gives up.
        std::atomic<bool> wanted{true};
        // True until the job no longer reads the sound: a retired sound is kept meanwhile.
        std::atomic<bool> reading{true};
    };

    struct Entry
    {
        std::unique_ptr<Buffer> buffer;
        std::unique_ptr<Buffer> converted;
        // Set while the twin is being made on the pool.
        std::shared_ptr<TwinRequest> twinRequest;
        double rate = 0.0;
        int generation = 0;
        uint64_t version = 0;
        // Raised for every buffer put into the entry (a recondition too): a late twin joins
        // only the sound it was made from.
        uint64_t soundSerial = 0;
    };

    // What a new sound replaced in its entry, to be retired once the table no longer names it.
    struct ReplacedSound
    {
        std::unique_ptr<Buffer> buffer;
        std::unique_ptr<Buffer> converted;
        std::shared_ptr<TwinRequest> twinRequest;
    };

    struct PublishedEntry
    {
        uint64_t hash = 0;
        std::string id;
        const Buffer* buffer = nullptr;
        const Buffer* converted = nullptr;
        double rate = 0.0;
    };

    // Sorted by hash; never changed once published.
    struct Snapshot
    {
        std::vector<PublishedEntry> entries;
    };

    void store(const juce::String& id, std::unique_ptr<Buffer>& buffer, double rate);
    // Retires a sound and its twin together: the twin lives as long as any voice plays the
    // sound, the sound as long as a twin job still reads it.
    void retireSound(ReplacedSound& sound);
    // Puts a new sound into the entry (its twin made here or asked of the pool) and hands back
    // what it replaces.
    ReplacedSound replaceSound(const juce::String& id, Entry& entry, std::unique_ptr<Buffer>& buffer);
    void requestTwin(const juce::String& id, Entry& entry);
    // Message thread: a twin made on the pool joins its entry if the entry still holds the
    // sound it was made from.
    void attachTwin(const juce::String& id, uint64_t soundSerial, std::unique_ptr<Buffer> twin);
    void publish();

    juce::AudioFormatManager mFormats;
    std::map<juce::String, Entry> mEntries;
    int mSettingsGeneration = 0;
    uint64_t mLastVersion = 0;
    uint64_t mLastSoundSerial = 0;
    // Twins that arrive after the cache has gone are dropped.
    std::shared_ptr<int> mLiveness = std::make_shared<int>(0);
    RetireList mRetired;
    InUseTestFactory mInUseTestFactory;
    WakingAtomic<double> mTargetRate{0.0};
    ImportConditioner mConditioner;
    std::mutex mConditioningMutex;

    // The id table the audio thread looks sounds up in.
    PublishedSnapshot<Snapshot> mPublished{mRetired};

    // The twin jobs; last, so that it waits for a running job before anything the job reads
    // goes.
    std::unique_ptr<EngineJobGroup> mTwinJobs;
};
} // namespace ovra
