#pragma once

#include "realtime/AudioThreadWake.h"

#include "realtime/PublishedSnapshot.h"
#include "realtime/RenderCounters.h"
#include "realtime/Retirer.h"
#include "sequencer/PatternBuffer.h"
#include "sequencer/SequencerTrigger.h"
#include "sequencer/TransportSource.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ovra
{
class SegmentEvents;
class SequencerState;
class SongSteps;

// The sequencer as the audio engine runs it.
//
// Message thread: compiles a segment or a whole song into a new pattern buffer, stamps it
// with the next generation and publishes it as the one the render reads; the buffer it
// replaces goes to the sequencer's retirer and is freed only once every render that may
// still hold it has ended. A publish therefore always reaches the render, with audio
// running or not.
//
// Audio thread: once per block, render plays the published buffer against the block's
// transport snapshot and writes the block's triggers, sorted by sample offset (releases
// first at equal offsets). No lock, no allocation.
class SequencerEngine
{
public:
    static constexpr int maxTriggersPerBlock = 512;
    static constexpr int maxPendingReleases = 256;

    // The counters of the renders that read the published buffers (null: only the
    // retirer's delay holds a replaced buffer).
    explicit SequencerEngine(const RenderCounters* renderCounters = nullptr);
    ~SequencerEngine();

    SequencerEngine(const SequencerEngine&) = delete;
    SequencerEngine& operator=(const SequencerEngine&) = delete;

    //==============================================================================
    // Compile and hand-over (message thread).

    // Compiles a segment tree's events into out: swing applied, hits that cannot play
    // dropped, sorted by tick. A negative swingPercent takes the segment's own swing.
    // Returns the number of records written.
    static int compileSegmentEvents(const juce::ValueTree& segment, int ticksPerQuarter, int64_t lengthTicks,
                                    CompiledEvent* out, int maxEvents, bool swingOnHalfBeat,
                                    double swingPercent);

    // Each compiles, stamps and publishes a new buffer.
    void publishSegment(SegmentEvents& segment, int ticksPerQuarter, bool swingOnHalfBeat);
    void publishSong(SongSteps& song, SequencerState& sequencer, const juce::ValueTree& mixes, int ticksPerQuarter,
                     double defaultBpm);
    void publishEmpty(int ticksPerQuarter);

    // Where replaced buffers wait until no render can hold them; the owner's housekeeping
    // frees what is due.
    Retirer& retirer() noexcept { return mRetirer; }

    // The live recorder asks the next segment publish to fire the current pass's downbeat
    // hits that the publish came too late for.
    void requestRestart() noexcept { mRestartRequested = true; }
    bool isRestartRequested() const noexcept { return mRestartRequested; }

    // One entry per compiled step of the latest buffer: its full length in ticks.
    std::vector<int64_t> songStepPositions() const;
    // The same steps' tempos, as they play (their own, else the song's default).
    std::vector<double> songStepTempos() const;

    // Song play from a step: the next block jumps to the start of the compiled step whose
    // stepIndex is given (the song start when none is).
    void relocateToStep(int stepIndex);
    void requestRelocation(int64_t songTick) noexcept { mRelocateTick.store(songTick); }

    // The published buffer (message thread, the only writer).
    const PatternBuffer* latestBuffer() const noexcept { return mPublished.current(); }
    int32_t getPublishCount() const noexcept { return mPublishCount; }
    int32_t getGenerationInUse() const noexcept { return mGenerationInUse.load(std::memory_order_acquire); }

    //==============================================================================
    // Render (audio thread).

    // Renders the block and returns the number of triggers written.
    int render(const TransportPosition& position, int numSamples, double sampleRate) noexcept;

    const SequencerTrigger* triggers() const noexcept { return mTriggers.data(); }
    // A segment block looks only at the events whose ticks can fall in it (off: every event,
    // every block; both queue the same hits in the same order).
    void setScansEveryEvent(bool scan) noexcept { mScansEveryEvent = scan; }
    int getTriggerCount() const noexcept { return mTriggerCount; }
    // Set in the block in which a song that does not loop played out.
    bool isSongFinished() const noexcept { return mSongFinished; }
    // Bit p: pad p has a gated note that still sounds.
    uint32_t getHeldPadMask() const noexcept { return mHeldPadMask; }
    // The stored mix of the song step at the block start, -1 when the step recalls none.
    int32_t getMixIdForEngine() const noexcept { return mMixIdForEngine.load(std::memory_order_relaxed); }
    // Where in the block a song step with another mix (-1: none) starts, in order: the block
    // renders with that mix from that sample on. At most maxMixChanges a block; a block that
    // would hold more keeps the last mix from its last recorded change on.
    struct MixChange
    {
        int32_t sampleOffset = 0;
        int32_t mixId = -1;
    };
    static constexpr int maxMixChanges = 8;
    int getMixChangeCount() const noexcept { return mMixChangeCount; }
    const MixChange& mixChangeAt(int index) const noexcept { return mMixChanges[static_cast<size_t>(index)]; }
    int32_t getMixIdForViews() const noexcept { return mMixIdForViews.load(std::memory_order_relaxed); }
    // Song mode: the step playing and the song tick at the end of the last block; -1
    // outside song mode.
    int32_t getCurrentStepIndex() const noexcept { return mCurrentStepIndex.load(std::memory_order_relaxed); }
    int64_t getSongTickForDisplay() const noexcept { return mSongTickForDisplay.load(std::memory_order_relaxed); }
    int getPendingReleaseCount() const noexcept { return mPendingReleaseCount; }

private:
    // A tempo or rate the engine can divide by: finite, normal and above zero.
    static bool isPositiveNormal(double value) noexcept { return std::isnormal(value) && value > 0.0; }

    struct PendingRelease
    {
        int32_t pad = 0;
        int64_t releaseTick = 0; // transport ticks in segment mode, song ticks in song mode
        float pitchOffset = 0.0f;
    };

    // Hand-over.
    void publishBuffer(std::unique_ptr<PatternBuffer> next);

    // Render.
    void renderSong(const PatternBuffer& buffer, const TransportPosition& position, int numSamples,
                    double sampleRate) noexcept;
    void renderSegment(const PatternBuffer* buffer, const TransportPosition& position, int numSamples,
                       double sampleRate) noexcept;
    // The index ranges, rising and apart, of the segment events a block from tick earliest to
    // latest can queue (with the downbeat's events when it catches up): every event whose
    // ticks could meet the block, a tick's margin either side, or all of them.
    struct SegmentEventSpans
    {
        std::array<std::pair<int, int>, 3> spans{};
    };
    SegmentEventSpans segmentEventSpans(const PatternBuffer& buffer, double earliest, double latest,
                                        bool catchUp) noexcept;
    // The segment block's steps: the events it queues (with the downbeat's catch-up) and the
    // releases that fall due in it.
    struct SegmentBlock;
    void markDownbeat(int pad, int64_t pass) noexcept;
    void queueSegmentEvents(const PatternBuffer& buffer, const SegmentBlock& block) noexcept;
    void emitSegmentReleases(const SegmentBlock& block) noexcept;
    // The song block's steps: the start (false when the song does not play this block), the
    // block's mix, and each stretch's events and releases.
    struct SongChunk;
    bool startSongBlock(const PatternBuffer& buffer, const TransportPosition& position, int numSamples,
                        double sampleRate, int q) noexcept;
    void publishSongMix(const PatternBuffer& buffer, double x) noexcept;
    void queueSongEvents(const PatternBuffer& buffer, const SongStepSpan& step,
                         const SongChunk& chunk) noexcept;
    void emitSongReleases(const SongChunk& chunk) noexcept;
    void queueSegmentHit(const CompiledEvent& event, double tick, int64_t releaseBase,
                         const TransportPosition& position, int numSamples, double sampleRate, int q) noexcept;
    bool emitRelease(const PendingRelease& release, int offset, bool flushed) noexcept;
    void flushPendingReleases(int offset, bool flushed) noexcept;
    bool scheduleRelease(int pad, int64_t releaseTick, float pitchOffset) noexcept;
    SequencerTrigger* appendNoteOn(const CompiledEvent& event, int offset) noexcept;
    void finishBlock() noexcept;
    void clearSongDisplay() noexcept;

    // Hand-over fields (the retirer outlives the snapshot that retires into it).
    Retirer mRetirer;
    PublishedSnapshot<PatternBuffer> mPublished{mRetirer};
    std::atomic<int32_t> mGenerationInUse{0};
    int32_t mPublishCount = 0;
    bool mRestartRequested = false;

    // Playback fields (audio thread).
    std::array<SequencerTrigger, maxTriggersPerBlock> mTriggers{};
    int mTriggerCount = 0;
    std::array<PendingRelease, maxPendingReleases> mPendingReleases{};
    int mPendingReleaseCount = 0;
    bool mWasPlaying = false;
    int32_t mLastGeneration = 0;
    // Whether the segment buffer of mIndexedGeneration holds its events in rising tick order
    // within its length, so that a block looks only at the events its ticks can meet.
    int32_t mIndexedGeneration = 0;
    const PatternBuffer* mIndexedBuffer = nullptr;
    bool mIndexedInOrder = false;
    bool mScansEveryEvent = false;
    double mLastBlockEndTick = 0.0;
    int64_t mDownbeatPass = -1;
    uint32_t mDownbeatMask = 0;
    double mSongPosition = 0.0;
    int64_t mLastSongLength = -1;
    std::atomic<int32_t> mCurrentStepIndex{-1};
    std::atomic<int64_t> mSongTickForDisplay{-1};
    WakingAtomic<int64_t> mRelocateTick{-1};
    std::atomic<int32_t> mMixIdForEngine{-1};
    std::atomic<int32_t> mMixIdForViews{-1};
    bool mSongFinished = false;
    uint32_t mHeldPadMask = 0;
    std::array<MixChange, maxMixChanges> mMixChanges{};
    int mMixChangeCount = 0;
    int32_t mBlockMixSoFar = -1;
    void noteMixAt(int sampleOffset, int32_t mixId) noexcept;
};
} // namespace ovra
