#pragma once

#include "realtime/AudioThreadWake.h"

#include "effects/DocumentContext.h"
#include "effects/DryPathDelay.h"
#include "effects/Effect.h"
#include "realtime/Retirer.h"
#include "realtime/BlockTransportInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class SidechainKeyBus;
struct RenderCounters;

// One slot of an effect chain; the message thread owns it.
struct EffectSlot
{
    std::unique_ptr<Effect> effect; // the live effect, or none
    int32_t type = 0;               // EffectType number; 0 = none
    int64_t instanceId = 0;         // the slot's effectInstanceId
    bool bypass = false;
    float wetDry = 1.0f;          // 0..1
    int32_t sidechainSource = -1; // 0..63 (pads, then groups 1..32), or -1
};

// Up to 16 effects in series on one stereo signal: a pad's, a mixer group's, the master's
// or a stored mix's. The chain's node in the project tree (its `effectSlot` children) says
// what runs; rebuildFromTree turns it into live effects, keeping every effect whose identity
// (instance id, type, plug-in uid) is unchanged so that its state survives edits, and then
// publishes a compact list of the active slots to the audio thread without a lock.
//
// Rules: the message thread owns the slots and is their only writer; the audio thread sees
// only published slot lists, which never change while they may be read; a list is reused
// only after the audio thread has taken a newer one; an effect taken out of the slots stays
// alive at least 4000 ms, until every render that may have seen it has ended, and while a
// published list may still name it.
//
// Threads: process runs on the audio thread (no lock, no allocation); everything else on
// the message thread, serialised by the chain's owner. The chain's mutex guards only its
// list of retired effects.
class EffectChain
{
public:
    static constexpr int numSlots = 16;
    static constexpr int numSlotLists = 32;
    static constexpr int maxDryDelay = DryPathDelay::maxDelay;
    static constexpr float mixOff = 0.0001f;
    static constexpr float mixFull = 0.9999f;

    // The published form of the active slots: immutable while it may be read.
    struct SlotList
    {
        struct Entry
        {
            Effect* effect = nullptr;
            int32_t sidechainSource = -1;
            int32_t slot = 0; // the slot the effect sits in (its dry delay line is the slot's)
        };
        int32_t generation = 0; // publication number; 0 = never published
        int32_t count = 0;
        std::array<Entry, numSlots> entries{};
    };

    EffectChain();
    ~EffectChain();

    EffectChain(const EffectChain&) = delete;
    EffectChain& operator=(const EffectChain&) = delete;

    //==============================================================================
    // Wiring (message thread, before prepare).

    // The chain node (shared, not copied); an invalid tree makes an empty chain.
    void setTree(const juce::ValueTree& tree) { mTree = tree; }
    const juce::ValueTree& getTree() const noexcept { return mTree; }

    // Called after a hosted effect of this chain has gone live and the list was republished.
    void setHostedReadyCallback(std::function<void()> callback) { mOnHostedReady = std::move(callback); }
    // Called on the message thread with a slot's instance id and the undo step's name when the
    // slot's plug-in changed its own settings (in its editor, say).
    void setHostedSettingsCallback(std::function<void(int64_t instanceId, const juce::String& stepName)> callback)
    {
        mOnHostedSettingsChanged = std::move(callback);
    }

    // The sidechain keys the chain's effects may read; null runs without sidechain input.
    // The published effects' sources stay subscribed on the bus (moved over when the bus
    // changes), so the bus must outlive the chain.
    void setSidechainBus(SidechainKeyBus* bus) noexcept;
    const SidechainKeyBus* getSidechainBus() const noexcept { return mSidechainBus; }

    // Copied into every hosted effect the chain creates or keeps.
    void setDocumentContext(const DocumentContext& context) noexcept { mDocumentContext = context; }
    const DocumentContext& getDocumentContext() const noexcept { return mDocumentContext; }

    // The render counters and the delay of the retired effects (under the chain's mutex).
    void setRenderCounters(const RenderCounters* counters) { mRetired.setCounters(counters); }
    void setRetireDelayMs(int delayMs) { mRetired.setDelayMs(delayMs); }

    //==============================================================================
    // Message thread.

    // Stores both, sizes the buffers, prepares every slot's effect (bypassed ones too), then
    // rebuilds from the tree when it is valid, otherwise publishes the active slots.
    void prepare(int blockSize, double sampleRate);

    // Turns the tree's `effectSlot` children into the 16 slots and publishes them; effects
    // that leave the chain are retired.
    void rebuildFromTree();

    // Publishes the slots that hold an effect and are not bypassed. False when no slot list
    // is free (the audio thread has not taken a newer list while 32 publications went by):
    // the old list then stays published.
    bool publishActiveSlots();

    // Publishes again when any slot holds an enabled effect.
    void republishIfActive();

    // Clears every slot's effect and the dry delay lines; the retired effects lose
    // their time condition (deferRetired) or are freed now (except those a published list
    // may still name).
    void releaseResources(bool deferRetired);

    // Every slot's effect cleared (hosted ones too); dry delay lines cleared. The render stopped.
    void resetEffects();
    // Every built-in effect cleared (hosted plug-ins keep running); dry delay lines cleared.
    void flushEffects();

    // False while a non-bypassed slot holds a hosted effect that is still loading.
    bool allHostedEffectsReady() const;
    // Instance ids, in slot order, of the slots that hold an effect, are not bypassed and do
    // not hold a hosted effect without a live plug-in.
    std::vector<int64_t> activeInstanceIds() const;
    // Instance ids, in slot order, of the slots that will process: an effect, not bypassed,
    // not a hosted effect that is still loading.
    std::vector<int64_t> collectSlots() const;
    // The effect of the first slot with that instance id, or null.
    Effect* findEffect(int64_t instanceId) const;
    // The meter of the first slot with that instance id while it is on and its mix is above
    // 0.0001; -120 otherwise.
    float meterDbOf(int64_t instanceId) const;

    // "pad:" followed by 0..31 gives 0..31; "channel:" followed by 1..32 gives 32..63; any
    // other text -1. Digits only, case-sensitive prefixes.
    static int parseChainId(const juce::String& text);

    // Retired effects (housekeeping, message thread).
    int countRetired(uint64_t nowMs) const { return mRetired.countDue(nowMs); }
    int purgeRetired(uint64_t nowMs) { return mRetired.freeDue(nowMs); }
    int getNumRetired() const { return mRetired.size(); }
    bool isRetired(const Effect* effect) const { return mRetired.contains(effect); }
    // The chain's retirer, for the engine's housekeeping pass.
    Retirer& retirer() noexcept { return mRetired; }

    // Slot 0..15 (clamped).
    const EffectSlot& getSlot(int index) const noexcept
    {
        return mSlots[static_cast<size_t>(std::clamp(index, 0, numSlots - 1))];
    }
    uint64_t getChainId() const noexcept { return mChainId; }
    int getBlockSize() const noexcept { return mBlockSize; }
    double getSampleRate() const noexcept { return mSampleRate; }
    bool isPrepared() const noexcept { return mPrepared; }

    //==============================================================================
    // Audio thread.

    // Runs the published active slots in order over the first numSamples samples of the
    // buffer (at most the prepared block size), each mixed with its input by its slot's wet
    // share, the dry path delayed by the effect's latency. NaN and infinite samples are set
    // to 0 on the way in and after every effect, so none reaches an effect or leaves the
    // chain. blockOffset is where the buffer's first sample sits in the engine's block;
    // transport may be null.
    //
    // What an effect holds never comes out late: an effect whose memory was asked to be
    // emptied (requestClear: a slot switched on again, the chain stopped) is cleared before its
    // block, together with its slot's dry delay line; one whose share is 0 is not run, and is
    // cleared once, so that it starts from silence when its share comes back.
    void process(juce::AudioBuffer<float>& buffer, int numSamples, int blockOffset,
                 const EffectTransportInfo* transport) noexcept;
    // The same with the engine's block transport (null: no transport).
    void process(juce::AudioBuffer<float>& buffer, int numSamples, int blockOffset,
                 const BlockTransportInfo* transport) noexcept;
    // Without a transport.
    void process(juce::AudioBuffer<float>& buffer, int numSamples, int blockOffset, std::nullptr_t) noexcept
    {
        process(buffer, numSamples, blockOffset, static_cast<const EffectTransportInfo*>(nullptr));
    }

    // The published list (null before the first publication). Does not acknowledge it.
    const SlotList* getPublishedList() const noexcept { return mPublished.load(std::memory_order_acquire); }
    // True when a published list holds at least one entry.
    bool hasActiveSlots() const noexcept;
    // Sum of the latencies of the published entries whose mix is above 0.0001.
    int publishedLatencySamples() const noexcept;
    // The tail of the published entries whose mix is above 0.0001 (samples): their tails
    // added up, as one effect's tail runs through the next.
    int publishedTailSamples() const noexcept;
    // The longest silence that tail may hold before it sounds again: the entries' gaps added up.
    int publishedTailGapSamples() const noexcept;

    // How a chain stopped being heard: cut off while what its effects hold may still sound (its
    // tail ran out, its pad or the master renders through another chain, the render moved on),
    // or fallen silent: its output stayed below the silence for as long as its effects may stay
    // silent and still sound, so that nothing they hold can sound any more.
    enum class Stop
    {
        cut,
        fellSilent
    };
    // The thread that runs process, when the chain's output stops being heard: every effect of
    // the published list is asked to empty its memory (a hosted plug-in's reset begins now, or
    // from a live render is left to the message thread's next turn, long before the chain runs
    // again), so that nothing it holds comes out when the chain runs again; the dry delay lines
    // are cleared with it. Should the chain run before a plug-in's reset is done, a plug-in that
    // fell silent runs as it is, and one that was cut off passes its input through until its
    // reset.
    void emptyMemory(Stop stop = Stop::cut) noexcept;
    // True from emptyMemory until the chain next runs an effect: nothing it holds can sound.
    bool isEmptied() const noexcept { return mEmptied; }

private:
    // Sets NaN and infinite samples among the first numSamples of every channel to 0.
    static void zeroNonFiniteSamples(juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void retireEffect(std::unique_ptr<Effect> effect, bool publicationFailed, int32_t counterAtRetirement);
    void attachHosted(Effect& effect);
    void clearDryDelays() noexcept;
    // The key channels (bit per channel) the list reads.
    static uint64_t keysReadBy(const SlotList& list) noexcept;

    // The bus's subscriptions of this chain: raise and lower the channels' counts.
    void subscribeKeys(uint64_t keys) noexcept;
    void unsubscribeKeys(uint64_t keys) noexcept;

    std::function<void()> mOnHostedReady;
    std::function<void(int64_t, const juce::String&)> mOnHostedSettingsChanged;
    SidechainKeyBus* mSidechainBus = nullptr;
    uint64_t mSubscribedKeys = 0; // the channels the published list reads
    DocumentContext mDocumentContext;
    juce::ValueTree mTree;
    std::array<EffectSlot, numSlots> mSlots;
    Retirer mRetired;
    uint64_t mChainId;
    std::array<std::unique_ptr<SlotList>, numSlotLists> mSlotLists;
    WakingAtomic<SlotList*> mPublished{nullptr};
    std::atomic<int32_t> mAcknowledgedGeneration{0};
    int32_t mPublishCounter = 0;
    juce::AudioBuffer<float> mDryBuffer;
    juce::AudioBuffer<float> mDelayScratch;
    std::array<DryPathDelay, numSlots> mDryDelays;
    juce::HeapBlock<float> mDryDelayStorage; // the lines' memory, allocated zeroed once
    // The render's own: per slot, the count of the run it last ran in (a slot that missed the
    // run before, switched off, holds a stale dry line) and whether its share is 0 and its
    // effect was asked to clear; the count of runs; emptied since the last run.
    std::array<uint64_t, numSlots> mSlotLastRun{};
    std::array<bool, numSlots> mSlotParked{};
    uint64_t mRuns = 0;
    bool mDryLinesStale = false;
    bool mEmptied = true; // a new or prepared chain holds nothing
    double mSampleRate = 44100.0;
    int32_t mBlockSize = 0;
    bool mPrepared = false;
};
} // namespace ovra
