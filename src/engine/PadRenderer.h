#pragma once

#include "dsp/ConverterModel.h"
#include "effects/EffectChainProcessor.h"
#include "engine/BlockRamp.h"
#include "engine/BlockTransportInfo.h"
#include "engine/ChannelStrip.h"
#include "engine/LatencyCompensator.h"
#include "engine/PeakMeter.h"
#include "engine/VoiceRenderer.h"
#include "hosting/PadInstrumentHost.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace ovra
{
struct MixOverlay;

// Turns the 32 pad voices into the signal on the outputs. For each span of a block it sums
// every pad's voices into its stereo pad bus, runs the pad's chain, adds the pad into one of
// 32 stereo group buses, runs each group's chain and adds each group to the output channels
// assigned to it (and to the main pair unless that is switched off).
//
// Threads: prepare and the setters run on the message thread; renderSpan and everything
// reached from it on the audio thread, without locks or allocation. Output assignments and
// the stay-in-main switch are atomics the render reads once per span. Chain rebuilds are
// requested from the message thread and carried out by the next block.
class PadRenderer
{
public:
    static constexpr int numVoices = 32;
    static constexpr int numPads = 32;
    static constexpr int numGroups = 32;
    static constexpr int maxOutputs = 64;
    static constexpr int tailSeconds = 4;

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

    // Message thread, render stopped: sizes the buses and prepares voices and chains.
    void prepare(double sampleRate, int blockSize);

    // Entry g (1..32): first output channel in bits 16..31, channel count in bits 0..15.
    // Entry 0 mirrors entry 1. One atomic store per entry.
    void setOutputAssignment(int group, int firstChannel, int channelCount) noexcept;
    uint32_t getOutputAssignment(int group) const noexcept;
    void setRoutedChannelsStayInMain(bool stay) noexcept
    {
        mStayInMain.store(stay, std::memory_order_relaxed);
    }
    bool getRoutedChannelsStayInMain() const noexcept { return mStayInMain.load(std::memory_order_relaxed); }

    // Message thread: asks the next block to rebuild every pad and group chain's render
    // state (tails, latency sums). Writes nothing the render reads besides the request.
    void requestChainRebuild() noexcept { mChainRebuildRequest.store(true, std::memory_order_release); }
    bool isChainRebuildPending() const noexcept
    {
        return mChainRebuildRequest.load(std::memory_order_acquire);
    }

    // Message thread: hands a new set of strip values to the render. jump makes the strips
    // take them at once (a loaded mix) instead of gliding over the ramp length. The values
    // are published under a sequence count; a span that meets a write half done keeps the
    // old values and picks the new ones up on the next span.
    void setStripValues(const StripRows& rows, bool jump) noexcept;

    // Message thread (meters): the peak records the render raises.
    PeakMeter& meter(int record) noexcept { return mMeters[static_cast<size_t>(record)]; }
    const PeakMeter& meter(int record) const noexcept { return mMeters[static_cast<size_t>(record)]; }

    // Audio thread (block render): the gain a pad's mute ramp glides to (0 muted, 1 open).
    void setMuteTarget(int pad, float gain) noexcept;

    // The pads' hosted instruments. A loaded instrument renders into its pad's bus every span;
    // its latency holds the pad's own voices back so that both line up, and counts toward the
    // pad's latency against the other pads.
    PadInstrumentHost& instrumentHost() noexcept { return mInstruments; }
    const PadInstrumentHost& instrumentHost() const noexcept { return mInstruments; }
    // Housekeeping (message thread): retired objects of the renderer that may be freed now,
    // and freeing them.
    int countRetired(uint64_t nowMs) const { return mInstruments.countRetired(nowMs); }
    int purgeRetired(uint64_t nowMs) { return mInstruments.purgeRetired(nowMs); }

    // Audio thread: the sidechain keys the previous block wrote (pad p on channel p,
    // group g on channel 31 + g, each the mono sum of its raw bus). Chains keyed by a pad or
    // group read this one block late.
    const juce::AudioBuffer<float>& getSidechainKeysRead() const noexcept
    {
        return mSidechainKeys[static_cast<size_t>(1 - mSidechainWrite)];
    }
    const juce::AudioBuffer<float>& getSidechainKeysWritten() const noexcept
    {
        return mSidechainKeys[static_cast<size_t>(mSidechainWrite)];
    }

    void setStripOrderCompressorFirst(bool on) noexcept
    {
        mCompressorFirst.store(on, std::memory_order_relaxed);
    }

    const LatencyCompensator& getLatencyCompensator() const noexcept { return mLatency; }

    // Audio thread, at the start of every block.
    void beginBlock(const BlockTransportInfo& transport) noexcept;

    // Audio thread: renders [startSample, startSample + numSamples) of the block into the
    // outputs (numOutputs channel pointers, 0..64 of them, each for the whole block).
    // In a mix block the span renders with the mix's chains and strip values (none when mix
    // is null).
    void renderSpan(float* const* outputs, int numOutputs, int startSample, int numSamples,
                    bool mixBlock = false, const MixOverlay* mix = nullptr) noexcept;

    // Voice slots (audio thread for changes).
    VoiceRenderer& voice(int slot) noexcept { return mVoices[static_cast<size_t>(slot)]; }
    const VoiceRenderer& voice(int slot) const noexcept { return mVoices[static_cast<size_t>(slot)]; }
    int allocateVoice() const noexcept;
    void markStarted(int slot) noexcept;
    uint64_t getStartStamp(int slot) const noexcept { return mStartStamps[static_cast<size_t>(slot)]; }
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

    EffectChainProcessor& padChain(int pad) noexcept { return mChains[static_cast<size_t>(pad)]; }
    EffectChainProcessor& groupChain(int group) noexcept { return mChains[static_cast<size_t>(31 + group)]; }

    // Output channels (bit k) that received a group in the current block.
    uint64_t getBusBits() const noexcept { return mBusBits; }
    // Samples of chain tail left for a pad (render side).
    int getPadTail(int pad) const noexcept { return mPadTail[static_cast<size_t>(pad)]; }
    int getBlockSize() const noexcept { return mBlockSize; }

private:
    float* padBus(int pad, int channel) noexcept;
    float* groupBus(int group, int channel) noexcept;
    void routeGroup(int group, float* const* outputs, int numOutputs, int start, int n) noexcept;
    void takeStripValues() noexcept;
    void updateLatencies(const std::array<int8_t, numPads>& padGroup, uint32_t padMask) noexcept;
    void writeSidechainKey(int channel, const float* left, const float* right, int start, int n) noexcept;
    // The pad's loaded hosted instrument: the pad's bus is held back by the instrument's
    // latency and the instrument's span added into it.
    void renderInstrument(int pad, HostedInstrument& instrument, int start, int n) noexcept;
    // Strip, chain, fader, meters, mute ramp and latency line of one pad; the result is
    // added into its group bus.
    void finishPad(int pad, int group, int start, int n) noexcept;
    void finishGroup(int group, float* const* outputs, int numOutputs, int start, int n) noexcept;

    std::array<VoiceRenderer, numVoices> mVoices;
    std::array<uint64_t, numVoices> mStartStamps{};
    std::atomic<uint64_t> mStampCounter{0};
    bool mSevenBitPitch = true;
    int mLoopLimit = 7;
    ConverterModel mConverter;
    bool mConverterStageOn = false;
    bool mEnvelopeStepsOn = false;
    std::atomic<bool> mStayInMain{true};
    std::array<std::atomic<uint32_t>, numGroups + 1> mAssignments;
    uint64_t mBusBits = 0;

    std::array<EffectChainProcessor, numPads + numGroups> mChains;
    std::atomic<bool> mChainRebuildRequest{false};
    std::array<int, numPads> mPadTail{};
    std::array<int8_t, numPads> mTailGroup{};
    std::array<int, numPads + numGroups> mChainLatency{};

    std::array<ChannelStrip, numPads + numGroups> mStrips;
    std::array<bool, numPads + numGroups> mStripInUse{};
    std::array<bool, numPads + numGroups> mStripUsedNow{};
    std::array<PeakMeter, numMeters> mMeters;
    std::atomic<bool> mCompressorFirst{false};

    // Strip values as published by the message thread: an odd count marks a write in
    // progress.
    std::array<std::atomic<float>, numStripRows * ChannelStrip::numValues> mPublishedStrips;
    std::atomic<uint64_t> mStripSequence{0};
    std::atomic<bool> mStripJump{true};
    uint64_t mAppliedStripSequence = 0;
    bool mStripsEverApplied = false;
    StripRows mStripScratch{};

    std::array<BlockRamp, numPads> mMuteRamps{};
    std::array<float, numPads> mSpanStartGain{};
    std::array<float, numPads> mSpanEndGain{};

    LatencyCompensator mLatency;
    PadInstrumentHost mInstruments;
    juce::AudioBuffer<float> mInstrumentBuffer; // the hosted instrument's output, one pad at a time

    std::array<juce::AudioBuffer<float>, 2> mSidechainKeys;
    int mSidechainWrite = 0;

    // Bus storage: 32 stereo pad buses then 32 stereo group buses, blockSize each.
    std::vector<float> mBusStorage;
    int mBlockSize = 0;
    double mSampleRate = 0.0;
    BlockTransportInfo mTransport;
};
} // namespace ovra
