#pragma once

#include "dsp/ImportConditioner.h"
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
// Threads: every store, eviction and setting runs on the message thread; importDecoded may
// also run on pool threads (conditioning runs one at a time under the conditioning mutex).
// The audio thread only calls find(): it reads an immutable snapshot of the id table that
// the message thread republishes after every change, so a lookup takes no lock, allocates
// nothing and never sees a half-changed table. Replaced snapshots and buffers are retired,
// never freed under a render.
class SampleCache
{
public:
    using Buffer = juce::AudioBuffer<float>;
    using InUseTestFactory = std::function<std::function<bool()>(const Buffer*)>;

    static constexpr double maxSeconds = 600.0;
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
    struct Entry
    {
        std::unique_ptr<Buffer> buffer;
        std::unique_ptr<Buffer> converted;
        double rate = 0.0;
        int generation = 0;
        uint64_t version = 0;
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
    // Retires a sound and its twin together: the twin lives as long as any voice plays the sound.
    void retireBuffer(std::unique_ptr<Buffer>& buffer, std::unique_ptr<Buffer>& converted);
    // Puts a new sound into the entry (its twin made here) and hands back the ones it replaces.
    static void replaceSound(Entry& entry, std::unique_ptr<Buffer>& buffer, std::unique_ptr<Buffer>& previous,
                             std::unique_ptr<Buffer>& previousConverted);
    void publish();

    juce::AudioFormatManager mFormats;
    std::map<juce::String, Entry> mEntries;
    int mSettingsGeneration = 0;
    uint64_t mLastVersion = 0;
    RetireList mRetired;
    InUseTestFactory mInUseTestFactory;
    std::atomic<double> mTargetRate{0.0};
    ImportConditioner mConditioner;
    std::mutex mConditioningMutex;

    // The id table the audio thread looks sounds up in.
    PublishedSnapshot<Snapshot> mPublished{mRetired};
};
} // namespace ovra
