#pragma once

#include "realtime/AudioThreadWake.h"

#include "dsp/ConverterModel.h"
#include "model/PadNumbering.h"
#include "effects/DocumentContext.h"
#include "effects/EffectChain.h"
#include "effects/MixOverlay.h"
#include "engine/BlockRamp.h"
#include "realtime/BlockTransportInfo.h"
#include "engine/ChannelStrip.h"
#include "engine/LatencyCompensator.h"
#include "engine/PeakMeter.h"
#include "realtime/RenderCounters.h"
#include "realtime/RetirerSet.h"
#include "realtime/SidechainKeyBus.h"
#include "engine/ConverterStage.h"
#include "engine/VoiceRenderer.h"
#include "hosting/PadInstrumentHost.h"
#include "engine/IStemSink.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
class ChainRegistry;

// Turns the 32 pad voices into the signal on the outputs. For each span of a block between
// two events it sums every pad's voices into a stereo pad bus and runs the pad's strip,
// effect chain, fader and mute ramp, lines the pad up with the other pads of its group,
// adds it into one of 32 stereo group buses, runs each group's strip, chain and fader, lines
// the groups up and adds each group to the output channels assigned to it (and to the main
// pair unless that is switched off). After a pad falls silent its chain keeps rendering for
// up to 4 seconds so that reverbs and delays ring out. On the way it raises the meters,
// writes each pad's and group's raw mono sum into the sidechain keys that chains read one
// block later, and hands every pad and group bus to the stem sink while a stem export runs.
//
// Threads: prepare and the lifecycle operations run on the message thread (prepare and
// release with the render stopped); renderSpan and everything reached from it run on the
// audio thread, without locks or allocation. Resets that the message thread asks for while
// audio may run are carried out by the next span.
class PadRenderer
{
public:
    static constexpr int numVoices = 32;
    static constexpr int numPads = ovra::numPads;
    static constexpr int numGroups = ovra::numGroups;
    static constexpr int numChains = numPads + numGroups;
    static constexpr int maxOutputs = 64;
    // A pad's or a group's chain runs on after its input falls silent for at most tailSeconds,
    // or for as long as its effects report a longer tail (up to maxReportedTailSeconds); the
    // last span of a tail cut off while it sounds fades out over tailFadeSeconds.
    static constexpr int tailSeconds = 4;
    static constexpr double maxReportedTailSeconds = 30.0;
    static constexpr double tailFadeSeconds = 0.005;
    // A tail ends earlier once the chain's output (RMS left + RMS right) has stayed below
    // tailSilence for as long as its effects report that they may stay silent and still sound
    // (the gap before an echo; one span when they report none).
    static constexpr double tailSilence = 0.00001;

    // Rows of strip values: pads 0..31, the master row (read elsewhere), groups 1..32.
    static constexpr int masterRow = numPads;
    static constexpr int numStripRows = numPads + 1 + numGroups;
    using StripRows = std::array<ChannelStrip::Values, numStripRows>;
    static constexpr int groupRow(int group) noexcept { return numPads + group; }

    // Meter records: pad p after fader and mute, group g after fader, pad p before fader,
    // group g before fader.
    static constexpr int numMeters = 2 * (numPads + numGroups) + 1;
    static constexpr int padMeter(int pad) noexcept { return pad; }
    static constexpr int groupMeter(int group) noexcept { return numPads + group - 1; }
    static constexpr int padPreFaderMeter(int pad) noexcept { return 65 + pad; }
    static constexpr int groupPreFaderMeter(int group) noexcept { return 97 + group - 1; }

    PadRenderer();

    PadRenderer(const PadRenderer&) = delete;
    PadRenderer& operator=(const PadRenderer&) = delete;

    //==============================================================================
    // Lifecycle (message thread).

    // Render stopped: sizes the buses, prepares voices, compensator, chains and strips; the
    // next span takes the strip values at once.
    void prepare(double sampleRate, int blockSize);

    // Hands the render counters to every chain (each stamps its retired effects with them).
    void attachRenderCounters(const RenderCounters* counters);
    // The stored mixes' chains: one that a tail rang through after its stretch is over is
    // found there by its id when the tail stops, and empties its memory at once (null: none).
    void setStoredMixChains(const ChainRegistry* registry) noexcept;
    // The sidechain keys: the renderer writes them and every chain reads them.
    void setSidechainBus(SidechainKeyBus* bus);
    // Every chain copies it into the hosted effects it creates.
    void setRendererDocumentContext(const DocumentContext& context);
    // Every chain rebuilds from its tree; tails, tail chain ids and strip-in-use flags are
    // cleared by the next span.
    void rebuildAllEffectChains();
    // Every chain republishes its slot list when it holds an enabled effect.
    void republishPadAndGroupChains();
    // Render stopped: every chain releases (retired effects kept for housekeeping when
    // keep), every strip resets, tails and strip-in-use flags clear.
    void releaseRendererChains(bool keep);
    // Render stopped: every voice goes idle, every strip resets.
    void resetRendererVoices();
    // Asks the next span to reset every pad and group strip.
    void resetPadAndGroupStrips() noexcept;
    // Housekeeping: retired effects of the 64 chains that may be freed at that time, and
    // freeing them (each chain's list under its own mutex, one at a time).
    int countRendererRetired(uint64_t nowMs) const;
    int purgeRendererRetired(uint64_t nowMs);
    // Hands the retirers of the 64 chains and the instrument host to the engine's set.
    void addRetirers(RetirerSet& set);

    // The stem export's sink while it drives the render, or null.
    void setStemSink(IStemSink* sink) noexcept { mStemSink.store(sink, std::memory_order_release); }
    IStemSink* getStemSink() const noexcept { return mStemSink.load(std::memory_order_acquire); }

    // Asks the next span to clear tails, tail chain ids and strip-in-use flags (what a chain
    // rebuild does once the chains are rebuilt).
    void requestChainRebuild() noexcept { mChainRebuildRequest.store(true, std::memory_order_release); }

    // Entry g (1..32): first output channel in bits 16..31, channel count in bits 0..15.
    // Entry 0 mirrors entry 1. One atomic store per entry.
    void setOutputAssignment(int group, int firstChannel, int channelCount) noexcept;
    uint32_t getOutputAssignment(int group) const noexcept;
    void setRoutedChannelsStayInMain(bool stay) noexcept
    {
        mStayInMain.store(stay, std::memory_order_relaxed);
    }
    bool getRoutedChannelsStayInMain() const noexcept { return mStayInMain.load(std::memory_order_relaxed); }

    // Hands a new set of strip values to the render. jump makes the strips take them at once
    // (an odd stamp) instead of gliding over the ramp length (an even stamp). A span that
    // meets a write half done keeps the old values and takes the new ones on the next span.
    void setStripValues(const StripRows& rows, bool jump) noexcept;
    // Makes the strips take the current values again at once (a new odd stamp).
    void restampStripValues() noexcept;

    void setStripOrderCompressorFirst(bool on) noexcept
    {
        mCompressorFirst.store(on, std::memory_order_relaxed);
    }
    bool getStripOrderCompressorFirst() const noexcept
    {
        return mCompressorFirst.load(std::memory_order_relaxed);
    }

    // The pads' hosted instruments. A loaded instrument renders into its pad's bus every span;
    // its latency holds the pad's own voices back so that both line up, and counts toward the
    // pad's latency against the other pads.
    PadInstrumentHost& instrumentHost() noexcept { return mInstruments; }
    const PadInstrumentHost& instrumentHost() const noexcept { return mInstruments; }

    // Meters (read on the message thread).
    PeakMeter& meter(int record) noexcept { return mMeters[static_cast<size_t>(record)]; }
    const PeakMeter& meter(int record) const noexcept { return mMeters[static_cast<size_t>(record)]; }

    //==============================================================================
    // Audio thread.

    // At the start of every block: the block's transport, bus bits cleared, pending resets
    // carried out.
    void beginBlock(const BlockTransportInfo& transport) noexcept;

    // The gains the pads' mute ramps glide to: 1 for a pad whose bit is set (open), 0 for the
    // rest (muted). Only the pads whose bit changed since the last call are touched.
    void setMuteTargets(uint32_t openPads) noexcept;
    // How many ramps were given a new target so far (tests).
    int64_t muteTargetChanges() const noexcept { return mMuteTargetChanges; }

    // Renders [startSample, startSample + numSamples) of the block into the outputs
    // (numOutputs channel pointers, each for the whole block). In a mix block the span
    // renders with the mix's chains and strip values (none and neutral when mix is null).
    void renderSpan(float* const* outputs, int numOutputs, int startSample, int numSamples,
                    bool mixBlock = false, const MixOverlay* mix = nullptr) noexcept;
    // A span in which nothing can sound (no voice, no loaded instrument, no effect tail, every
    // mute ramp at its target) adds nothing to the outputs and moves nothing that a later span
    // reads: it only takes the strips' values and the instruments' due note-offs, and skips
    // the per-pad sums. Off: every span takes the whole path (for comparisons).
    void setSkipsRestingSpans(bool skips) noexcept { mSkipsRestingSpans = skips; }
    bool skipsRestingSpans() const noexcept { return mSkipsRestingSpans; }
    // Spans that took the resting path since construction (audio thread writes).
    int64_t restingSpans() const noexcept { return mRestingSpans.load(std::memory_order_relaxed); }
    // Nothing sounds in the span about to render, and nothing that a sounding span reads
    // would move in it (audio thread).
    bool spanRests() const noexcept;

    // Voice slots (audio thread for changes).
    VoiceRenderer& voice(int slot) noexcept { return mVoices[static_cast<size_t>(slot)]; }
    const VoiceRenderer& voice(int slot) const noexcept { return mVoices[static_cast<size_t>(slot)]; }
    // The slots whose voices are active, bit per slot.
    uint32_t activeVoiceMask() const noexcept { return mActiveVoices.load(std::memory_order_acquire); }
    int allocateVoice() const noexcept;
    void markStarted(int slot) noexcept;
    // Any thread: the housekeeping's in-use tests compare these with a captured serial.
    uint64_t getStartStamp(int slot) const noexcept
    {
        return mStartStamps[static_cast<size_t>(slot)].load(std::memory_order_acquire);
    }
    uint64_t getStartSerial() const noexcept { return mStampCounter.load(std::memory_order_acquire); }

    // Settings the voices take at start and before each span.
    void setSevenBitPitch(bool on) noexcept { mSevenBitPitch = on; }
    bool getSevenBitPitch() const noexcept { return mSevenBitPitch; }
    void setLoopLimit(int limit) noexcept { mLoopLimit = limit; }
    int getLoopLimit() const noexcept { return mLoopLimit; }
    void setTwelveBitPathSwitches(bool converterStage, bool envelopeSteps) noexcept
    {
        mConverterStageOn = converterStage;
        mEnvelopeStepsOn = envelopeSteps;
    }
    const ConverterModel& getConverter() const noexcept { return mConverter; }

    // The running chains: pad 0..31 ("pad:N") and group 1..32 ("channel:N").
    EffectChain& padChain(int pad) noexcept { return mChains[static_cast<size_t>(pad)]; }
    EffectChain& groupChain(int group) noexcept { return mChains[static_cast<size_t>(numPads + group - 1)]; }

    const LatencyCompensator& getLatencyCompensator() const noexcept { return mLatency; }
    // Output channels (bit k) that received a group in the current block.
    uint64_t getBusBits() const noexcept { return mBusBits; }
    // Samples of chain tail left for a pad, the group it rings into and the chain it rings
    // through (render side).
    int getPadTail(int pad) const noexcept { return mPadTail[static_cast<size_t>(pad)]; }
    // Samples of chain tail left for a group 1..32 that no pad reaches any more.
    int getGroupTail(int group) const noexcept { return mGroupTails[static_cast<size_t>(group - 1)].left; }
    // True while a pad's or a group's chain still rings its tail.
    bool anyTailRings() const noexcept;
    uint64_t getTailChainId(int pad) const noexcept { return mTailChainId[static_cast<size_t>(pad)]; }
    int getTailLength() const noexcept { return mTailLength; }
    int getFadeLength() const noexcept { return mFadeLength; }
    int getBlockSize() const noexcept { return mBlockSize; }

private:
    // The pad whose chain a voice sounds through.
    static int padOfVoice(const VoiceRenderer& v) noexcept;
    void carryOutPendingResets() noexcept;
    void refreshStrips(bool mixBlock, const MixOverlay* mix) noexcept;
    bool readStripTable(uint64_t& stamp) noexcept;
    void advanceMuteRamps(int numSamples) noexcept;
    EffectChain* padChainFor(int pad, bool mixBlock, const MixOverlay* mix) noexcept;
    EffectChain* groupChainFor(int group, bool mixBlock, const MixOverlay* mix) noexcept;
    // A chain that stops being heard empties its memory the moment it stops, so that what it
    // held never sounds when it runs again (much later, or after a stored mix's chain stood in
    // for it) and a hosted plug-in's reset is done long before then: a pad's or a group's chain
    // when its tail ends, the one it rang through when it rings through another (its own, this
    // span's, or a stored mix's found by its id), and - should one have been missed - a chain
    // that starts again without having been emptied since it last ran.
    void stopChain(uint64_t chainId, EffectChain* own, EffectChain* current) noexcept;
    void startChain(EffectChain* chain, bool ringsOn) noexcept;
    void updateLatencies(bool mixBlock, const MixOverlay* mix) noexcept;
    // Returns whether the strip changed the samples (false for a neutral strip).
    bool processStrip(int stripIndex, juce::AudioBuffer<float>& bus, int n) noexcept;
    // Steps after the pad's chain: meters, fader, mute ramp, latency line, stem, group bus.
    // onGroupBus: the pad played on its group's bus, which it was the first to take in this
    // span; reshaped: a strip or an effect may have changed its samples.
    void finishPad(int pad, int group, juce::AudioBuffer<float>& bus, float* const* channels, int start, int n,
                   bool onGroupBus, bool reshaped) noexcept;
    // The span's steps: the sounding voices of each pad, one pad's voices into its bus, a pad
    // that sounds (its voices and its loaded hosted instrument, or null), and the effect tail
    // of a pad that fell silent.
    std::array<uint32_t, numPads> padVoiceSlots() const noexcept;
    void renderPadVoices(uint32_t slots, float* const* channels, int n) noexcept;
    void renderPad(int pad, uint32_t slots, HostedInstrument* instrument, float* const* padChannels,
                   int startSample, int n, bool mixBlock, const MixOverlay* mix) noexcept;
    void renderPadTail(int pad, float* const* padChannels, int startSample, int n, bool mixBlock,
                       const MixOverlay* mix) noexcept;
    // A group that received a pad in this span, or (tail) one whose chain rings on alone.
    void renderGroup(int group, float* const* outputs, int numOutputs, bool mixBlock, const MixOverlay* mix,
                     int start, int n, bool tail) noexcept;
    void routeGroup(int group, const float* left, const float* right, float* const* outputs, int numOutputs,
                    int start, int n) noexcept;
    float* groupChannel(int group, int side) noexcept
    {
        return mGroupChannels[static_cast<size_t>(2 * (group - 1) + side)];
    }
    // Marks the group used in this span; true for its first pad (the group bus is not cleared:
    // that pad's samples are written over it).
    bool takeGroup(int group) noexcept;
    // The pad's loaded hosted instrument: the pad's bus is held back by the
    // instrument's latency and the instrument's span added into it.
    void renderInstrument(int pad, HostedInstrument& instrument, juce::AudioBuffer<float>& bus,
                          int n) noexcept;

    std::atomic<uint32_t> mActiveVoices{0}; // bit per slot, set while its voice is active
    std::array<VoiceRenderer, numVoices> mVoices;
    std::array<std::atomic<uint64_t>, numVoices> mStartStamps{};
    std::atomic<uint64_t> mStampCounter{0};
    bool mSevenBitPitch = true;
    int mLoopLimit = 7;
    ConverterModel mConverter;
    // The converter stage's output level of every code, the one table the sample cache's
    // converted twins are made with too (the same errors as mConverter's).
    const float* mConverterLevels = converterstage::modelLevels().data();
    bool mConverterStageOn = false;
    bool mEnvelopeStepsOn = false;
    WakingAtomic<bool> mStayInMain{true};
    std::array<WakingAtomic<uint32_t>, numGroups + 1> mAssignments;
    uint64_t mBusBits = 0;

    std::array<EffectChain, numChains> mChains;
    LatencyCompensator mLatency;
    PadInstrumentHost mInstruments;
    juce::AudioBuffer<float> mInstrumentBuffer; // a hosted instrument's output, one pad at a time

    std::array<ChannelStrip, numChains> mStrips;
    std::array<bool, numChains> mStripInUse{};
    std::array<bool, numChains> mStripUsedNow{};
    std::array<PeakMeter, numMeters> mMeters;
    WakingAtomic<bool> mCompressorFirst{false};

    std::array<BlockRamp, numPads> mMuteRamps{};
    // Bit p set: pad p's ramp targets 1, else 0. Nothing but setMuteTargets changes a target.
    uint32_t mMuteOpenPads = ~0u;
    int64_t mMuteTargetChanges = 0;
    bool mSkipsRestingSpans = true;
    std::atomic<int64_t> mRestingSpans{0};
    std::array<float, numPads> mSpanStartGain{};
    std::array<float, numPads> mSpanEndGain{};

    // Strip values as the message thread publishes them: the sequence is odd while a write
    // is in progress; the stamp changes with every publication and is odd when the values
    // apply at once.
    std::array<WakingAtomic<float>, numStripRows * ChannelStrip::numValues> mPublishedStrips;
    WakingAtomic<uint64_t> mStripSequence{0};
    WakingAtomic<uint64_t> mStripStamp{1}; // the neutral values, taken at once after prepare
    uint64_t mStripPublications = 0;      // message thread
    uint64_t mLastAppliedStamp = 0;       // 0: never applied
    bool mLastMixBlock = false;
    uint64_t mLastMixSerial = 0;
    StripRows mStripScratch{};

    SidechainKeyBus* mSidechainBus = nullptr;
    const ChainRegistry* mStoredMixChains = nullptr;
    WakingAtomic<IStemSink*> mStemSink{nullptr};
    WakingAtomic<bool> mChainRebuildRequest{false};
    WakingAtomic<bool> mStripResetRequest{false};

    juce::AudioBuffer<float> mPadBus;     // 2 x block size
    juce::AudioBuffer<float> mGroupBuses; // 64 x block size: group g on channels 2g - 2, 2g - 1
    std::array<float*, 2 * numGroups> mGroupChannels{}; // its channels, as of the last prepare
    uint32_t mGroupsUsed = 0;             // this span
    // Per group in this span: how many pads it received, and the after-fader peaks of the
    // first when its samples reached the group bus unchanged (no latency line) - then a
    // group that changes nothing meters the same peaks without scanning its bus again.
    std::array<int, numGroups> mGroupPadCount{};
    std::array<bool, numGroups> mGroupTakesPadPeaks{};
    std::array<PeakMeter::Span, numGroups> mGroupPadPeaks{};
    std::array<int, numPads> mPadTail{};
    std::array<int, numPads> mTailGroup{};
    std::array<uint64_t, numPads> mTailChainId{};
    // Per pad: the silence its effects' tail may hold, and the quiet output so far.
    std::array<int, numPads> mTailGap{};
    std::array<int, numPads> mTailQuiet{};
    // A group chain's tail once no pad reaches the group: samples left, the silence its
    // effects' tail may hold, the quiet output so far and the chain it rings through.
    struct GroupTail
    {
        int left = 0;
        int gap = 0;
        int quiet = 0;
        uint64_t chainId = 0;
    };
    std::array<GroupTail, numGroups> mGroupTails{};
    int mTailLength = 0;
    int mMaxReportedTail = 0;
    int mFadeLength = 1;
    int mBlockSize = 0;
    double mSampleRate = 0.0;
    BlockTransportInfo mTransport;
};
} // namespace ovra
