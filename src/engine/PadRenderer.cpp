#include "engine/PadRenderer.h"

#include "engine/EffectTail.h"
#include "engine/MixLoops.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

namespace ovra
{
static_assert(SidechainKeyBus::padChannels == numPads && SidechainKeyBus::groupChannels == numGroups,
              "the sidechain keys have a channel for each pad and each group");

PadRenderer::PadRenderer()
{
    for (int slot = 0; slot < numVoices; ++slot)
        mVoices[static_cast<size_t>(slot)].setActiveMask(&mActiveVoices, slot);
    for (auto& entry : mAssignments)
        entry.store(2u, std::memory_order_relaxed);
    for (int row = 0; row < numStripRows; ++row)
        for (int k = 0; k < ChannelStrip::numValues; ++k)
            mPublishedStrips[static_cast<size_t>(row * ChannelStrip::numValues + k)].store(
                ChannelStrip::neutralValues[static_cast<size_t>(k)], std::memory_order_relaxed);
    for (auto& ramp : mMuteRamps)
        ramp.snap(1.0f);
    mSpanStartGain.fill(1.0f);
    mSpanEndGain.fill(1.0f);
    mTailGroup.fill(1);
}

//==============================================================================
// Lifecycle.

void PadRenderer::prepare(double sampleRate, int blockSize)
{
    mSampleRate = sampleRate;
    mBlockSize = std::max(1, blockSize);
    for (auto& v : mVoices)
    {
        v.reset();
        v.prepare(sampleRate);
    }
    mPadBus.setSize(2, mBlockSize);
    mPadBus.clear();
    mGroupBuses.setSize(2 * numGroups, mBlockSize);
    mGroupBuses.clear();
    for (int channel = 0; channel < 2 * numGroups; ++channel)
        mGroupChannels[static_cast<size_t>(channel)] = mGroupBuses.getWritePointer(channel);

    mLatency.prepare(mBlockSize, sampleRate);
    mTailLength = static_cast<int>(tailSeconds * sampleRate);
    mMaxReportedTail = static_cast<int>(maxReportedTailSeconds * sampleRate);
    mFadeLength = std::max(1, static_cast<int>(tailFadeSeconds * sampleRate));
    mPadTail.fill(0);
    mTailGroup.fill(1);
    mTailChainId.fill(0);
    mGroupTails.fill({});

    const int rampLength = static_cast<int>(std::floor(0.025 * sampleRate));
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& ramp = mMuteRamps[static_cast<size_t>(pad)];
        ramp.length = rampLength;
        ramp.snap(ramp.target);
        mSpanStartGain[static_cast<size_t>(pad)] = ramp.target;
        mSpanEndGain[static_cast<size_t>(pad)] = ramp.target;
    }

    for (auto& chain : mChains)
        chain.prepare(blockSize, sampleRate);
    for (auto& strip : mStrips)
    {
        strip.prepare(sampleRate > 0.0 ? sampleRate : 44100.0);
        strip.reset();
    }
    mLastAppliedStamp = 0;
    mStripInUse.fill(false);
    mChainRebuildRequest.store(false, std::memory_order_relaxed);
    mStripResetRequest.store(false, std::memory_order_relaxed);

    mInstrumentBuffer.setSize(2, mBlockSize);
    mInstrumentBuffer.clear();
    mInstruments.prepare(mBlockSize, sampleRate);
}

void PadRenderer::attachRenderCounters(const RenderCounters* counters)
{
    for (auto& chain : mChains)
        chain.setRenderCounters(counters);
    mInstruments.attachRenderCounters(counters);
}

void PadRenderer::setSidechainBus(SidechainKeyBus* bus)
{
    mSidechainBus = bus;
    for (auto& chain : mChains)
        chain.setSidechainBus(bus);
}

void PadRenderer::setRendererDocumentContext(const DocumentContext& context)
{
    for (auto& chain : mChains)
        chain.setDocumentContext(context);
    mInstruments.setDocumentContext(context);
}

void PadRenderer::rebuildAllEffectChains()
{
    for (auto& chain : mChains)
        chain.rebuildFromTree();
    requestChainRebuild();
}

void PadRenderer::republishPadAndGroupChains()
{
    for (auto& chain : mChains)
        chain.republishIfActive();
}

void PadRenderer::releaseRendererChains(bool keep)
{
    for (auto& chain : mChains)
        chain.releaseResources(keep);
    for (auto& strip : mStrips)
        strip.reset();
    mStripInUse.fill(false);
    mPadTail.fill(0);
    mTailChainId.fill(0);
    mGroupTails.fill({});
    mInstruments.release(keep);
}

void PadRenderer::resetRendererVoices()
{
    for (auto& v : mVoices)
        v.reset();
    for (auto& strip : mStrips)
        strip.reset();
    mStripInUse.fill(false);
}

void PadRenderer::resetPadAndGroupStrips() noexcept
{
    mStripResetRequest.store(true, std::memory_order_release);
}

int PadRenderer::countRendererRetired(uint64_t nowMs) const
{
    int count = 0;
    for (const auto& chain : mChains)
        count += chain.countRetired(nowMs);
    return count + mInstruments.countRetired(nowMs);
}

int PadRenderer::purgeRendererRetired(uint64_t nowMs)
{
    int count = 0;
    for (auto& chain : mChains)
        count += chain.purgeRetired(nowMs);
    return count + mInstruments.purgeRetired(nowMs);
}

void PadRenderer::addRetirers(RetirerSet& set)
{
    for (auto& chain : mChains)
        set.add(chain.retirer());
    set.add(mInstruments.retirer());
}

void PadRenderer::setOutputAssignment(int group, int firstChannel, int channelCount) noexcept
{
    if (group < 1 || group > numGroups)
        return;
    const uint32_t packed =
        (static_cast<uint32_t>(firstChannel) << 16) + (static_cast<uint32_t>(channelCount) & 0xffffu);
    mAssignments[static_cast<size_t>(group)].store(packed, std::memory_order_relaxed);
    if (group == 1)
        mAssignments[0].store(packed, std::memory_order_relaxed);
}

uint32_t PadRenderer::getOutputAssignment(int group) const noexcept
{
    if (group < 0 || group > numGroups)
        return 0;
    return mAssignments[static_cast<size_t>(group)].load(std::memory_order_relaxed);
}

void PadRenderer::setStripValues(const StripRows& rows, bool jump) noexcept
{
    // Single writer (the message thread): the sequence is odd while the values change.
    const uint64_t start = mStripSequence.load(std::memory_order_relaxed);
    mStripSequence.store(start + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int row = 0; row < numStripRows; ++row)
        for (int k = 0; k < ChannelStrip::numValues; ++k)
            mPublishedStrips[static_cast<size_t>(row * ChannelStrip::numValues + k)].store(
                rows[static_cast<size_t>(row)][static_cast<size_t>(k)], std::memory_order_relaxed);
    // Stamps grow with every publication: 2p + 3 applies at once, 2p + 2 glides.
    const uint64_t stamp = 2 * mStripPublications + (jump ? 3u : 2u);
    ++mStripPublications;
    mStripStamp.store(stamp, std::memory_order_relaxed);
    mStripSequence.store(start + 2, std::memory_order_release);
}

void PadRenderer::restampStripValues() noexcept
{
    const uint64_t start = mStripSequence.load(std::memory_order_relaxed);
    mStripSequence.store(start + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    mStripStamp.store(2 * mStripPublications + 3, std::memory_order_relaxed);
    ++mStripPublications;
    mStripSequence.store(start + 2, std::memory_order_release);
}

void PadRenderer::renderInstrument(int pad, HostedInstrument& instrument, juce::AudioBuffer<float>& bus,
                                   int n) noexcept
{
    const int latency = std::clamp(instrument.getLatencySamples(), 0, LatencyCompensator::maxDelay);
    if (latency > 0)
        mLatency.delayRow(pad, latency, bus, 0, n);
    instrument.render(mInstrumentBuffer, n);
    if (n > 0 && !mInstrumentBuffer.hasBeenCleared())
    {
        bus.addFrom(0, 0, mInstrumentBuffer, 0, 0, n);
        bus.addFrom(1, 0, mInstrumentBuffer, 1, 0, n);
    }
}

//==============================================================================
// Audio thread.

void PadRenderer::beginBlock(const BlockTransportInfo& transport) noexcept
{
    mTransport = transport;
    mBusBits = 0;
    carryOutPendingResets();
}

void PadRenderer::carryOutPendingResets() noexcept
{
    // Each request is looked at with a load first, so a block with none does no
    // read-modify-write; the exchange that takes a request orders what follows it.
    if (mChainRebuildRequest.load(std::memory_order_relaxed) &&
        mChainRebuildRequest.exchange(false, std::memory_order_acq_rel))
    {
        // Tails stop and strips start afresh on their next use.
        mStripInUse.fill(false);
        mPadTail.fill(0);
        mTailChainId.fill(0);
        mGroupTails.fill({});
    }
    if (mStripResetRequest.load(std::memory_order_relaxed) &&
        mStripResetRequest.exchange(false, std::memory_order_acq_rel))
        for (auto& strip : mStrips)
            strip.reset();
}

void PadRenderer::setMuteTargets(uint32_t openPads) noexcept
{
    // A ramp given the target it has changes nothing, so the pads whose bit stayed are left.
    static_assert(numPads == 32);
    for (uint32_t changed = openPads ^ mMuteOpenPads; changed != 0; changed &= changed - 1)
    {
        const int pad = std::countr_zero(changed);
        mMuteRamps[static_cast<size_t>(pad)].setTarget(((openPads >> pad) & 1u) != 0 ? 1.0f : 0.0f);
        ++mMuteTargetChanges;
    }
    mMuteOpenPads = openPads;
}

int PadRenderer::allocateVoice() const noexcept
{
    for (int slot = 0; slot < numVoices; ++slot)
        if (!mVoices[static_cast<size_t>(slot)].isActive())
            return slot;
    int oldest = 0;
    for (int slot = 1; slot < numVoices; ++slot)
        if (getStartStamp(slot) < getStartStamp(oldest))
            oldest = slot;
    return oldest;
}

void PadRenderer::markStarted(int slot) noexcept
{
    const uint64_t stamp = mStampCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
    mStartStamps[static_cast<size_t>(slot)].store(stamp, std::memory_order_release);
}

int PadRenderer::padOfVoice(const VoiceRenderer& v) noexcept
{
    const int parameterPad = v.getParameterPad();
    return parameterPad >= 0 && parameterPad < numPads ? parameterPad : v.getPad();
}

bool PadRenderer::readStripTable(uint64_t& stamp) noexcept
{
    const uint64_t before = mStripSequence.load(std::memory_order_acquire);
    if ((before & 1u) != 0)
        return false;
    stamp = mStripStamp.load(std::memory_order_relaxed);
    for (int row = 0; row < numStripRows; ++row)
        for (int k = 0; k < ChannelStrip::numValues; ++k)
            mStripScratch[static_cast<size_t>(row)][static_cast<size_t>(k)] =
                mPublishedStrips[static_cast<size_t>(row * ChannelStrip::numValues + k)].load(
                    std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    return mStripSequence.load(std::memory_order_relaxed) == before;
}

void PadRenderer::refreshStrips(bool mixBlock, const MixOverlay* mix) noexcept
{
    const uint64_t serial = mix != nullptr ? mix->getSerial() : 0;
    const bool mixStateChanged = mixBlock != mLastMixBlock || serial != mLastMixSerial;
    uint64_t stamp = mStripStamp.load(std::memory_order_acquire);
    if (!mixStateChanged && stamp == mLastAppliedStamp)
        return;

    bool jump = true;
    if (!mixBlock)
    {
        // A write half done: keep the old values and try again on the next span.
        if (!readStripTable(stamp))
            return;
        if (!mixStateChanged)
            jump = mLastAppliedStamp == 0 || (stamp & 1u) != 0;
    }
    mLastAppliedStamp = stamp;
    mLastMixBlock = mixBlock;
    mLastMixSerial = serial;

    for (int i = 0; i < numChains; ++i)
    {
        const bool isPad = i < numPads;
        const int group = i - numPads + 1;
        const ChannelStrip::Values* values = &ChannelStrip::neutralValues;
        if (!mixBlock)
            values = &mStripScratch[static_cast<size_t>(isPad ? i : groupRow(group))];
        else if (mix != nullptr)
            values = &mix->getStrip(isPad ? MixOverlay::padStrip(i) : MixOverlay::groupStrip(group)).values;

        auto& strip = mStrips[static_cast<size_t>(i)];
        if (jump)
            strip.snapParams(*values);
        else
            strip.setParams(*values);
    }
}

bool PadRenderer::spanRests() const noexcept
{
    if (activeVoiceMask() != 0)
        return false;
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto index = static_cast<size_t>(pad);
        if (mPadTail[index] > 0)
            return false;
        const auto& ramp = mMuteRamps[index];
        if (ramp.remaining != 0 || std::bit_cast<uint32_t>(ramp.current) != std::bit_cast<uint32_t>(ramp.target))
            return false;
        const auto* instrument = mInstruments.liveInstrument(pad);
        if (instrument != nullptr && instrument->isLoaded())
            return false;
    }
    for (const auto& tail : mGroupTails)
        if (tail.left > 0)
            return false;
    return true;
}

void PadRenderer::advanceMuteRamps(int numSamples) noexcept
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto index = static_cast<size_t>(pad);
        // A pad that did not sound in the last span (its strip idle) has no glide to make
        // heard: a mute or solo changed meanwhile is in force from its next sample.
        if (!mStripInUse[index])
            mMuteRamps[index].snap(mMuteRamps[index].target);
        mSpanStartGain[index] = mMuteRamps[index].current;
        mSpanEndGain[index] = mMuteRamps[index].advance(numSamples);
    }
}

EffectChain* PadRenderer::padChainFor(int pad, bool mixBlock, const MixOverlay* mix) noexcept
{
    if (mixBlock)
        return mix != nullptr ? mix->findPadChain(pad) : nullptr;
    return &mChains[static_cast<size_t>(pad)];
}

EffectChain* PadRenderer::groupChainFor(int group, bool mixBlock, const MixOverlay* mix) noexcept
{
    if (mixBlock)
        return mix != nullptr ? mix->findGroupChain(group) : nullptr;
    return &mChains[static_cast<size_t>(numPads + group - 1)];
}

void PadRenderer::updateLatencies(bool mixBlock, const MixOverlay* mix) noexcept
{
    std::array<int, numPads> padLatency{};
    std::array<int, numGroups> groupLatency{};
    bool any = false;
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto* chain = padChainFor(pad, mixBlock, mix);
        // The hosted instrument's latency counts while its plug-in is loaded.
        const auto* instrument = mInstruments.liveInstrument(pad);
        const bool loaded = instrument != nullptr && instrument->isLoaded();
        const int latency = (chain != nullptr ? chain->publishedLatencySamples() : 0) +
                            (loaded ? instrument->getLatencySamples() : 0);
        padLatency[static_cast<size_t>(pad)] = latency;
        any = any || latency != 0;
    }
    for (int group = 1; group <= numGroups; ++group)
    {
        const auto* chain = groupChainFor(group, mixBlock, mix);
        const int latency = chain != nullptr ? chain->publishedLatencySamples() : 0;
        groupLatency[static_cast<size_t>(group - 1)] = latency;
        any = any || latency != 0;
    }
    if (!any && !mLatency.isActive())
        return;

    // Where each pad sounds in this span: its voices' group (the last slot wins), else the
    // group its tail rings into, else nowhere.
    std::array<int, numPads> padGroups{};
    for (const auto& v : mVoices)
    {
        if (!v.isActive())
            continue;
        const int pad = padOfVoice(v);
        if (pad >= 0 && pad < numPads)
            padGroups[static_cast<size_t>(pad)] = std::clamp(v.getMixGroup(), 1, numGroups);
    }
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto index = static_cast<size_t>(pad);
        // A loaded instrument's routing-word group comes before the tail group.
        const auto* instrument = mInstruments.liveInstrument(pad);
        if (padGroups[index] == 0 && instrument != nullptr && instrument->isLoaded())
            padGroups[index] =
                std::clamp(static_cast<int>(mInstruments.routingWord(pad) & 0xffu), 1, numGroups);
        if (padGroups[index] == 0 && mPadTail[index] > 0)
            padGroups[index] = std::clamp(mTailGroup[index], 1, numGroups);
    }
    mLatency.computeDelays(padLatency.data(), groupLatency.data(), padGroups.data(), numPads, numGroups);
}

bool PadRenderer::processStrip(int stripIndex, juce::AudioBuffer<float>& bus, int n) noexcept
{
    const auto index = static_cast<size_t>(stripIndex);
    auto& strip = mStrips[index];
    // A strip that sat idle carries no equaliser or compressor state from before, and takes
    // the values set meanwhile from its first sample: no glide was heard while it was silent.
    if (!mStripInUse[index])
    {
        strip.reset();
        strip.resetCompressor();
        strip.settle();
    }
    mStripUsedNow[index] = true;
    if (strip.isNeutral())
        return false;
    strip.process(bus, n, mCompressorFirst.load(std::memory_order_relaxed));
    return true;
}

bool PadRenderer::takeGroup(int group) noexcept
{
    const uint32_t bit = 1u << (group - 1);
    if ((mGroupsUsed & bit) != 0)
        return false;
    mGroupsUsed |= bit;
    return true;
}

void PadRenderer::finishPad(int pad, int group, juce::AudioBuffer<float>& bus, float* const* channels,
                            int start, int n, bool onGroupBus, bool reshaped) noexcept
{
    const auto index = static_cast<size_t>(pad);
    // One scan serves both meters while fader and mute ramp leave the samples as they are.
    const auto preFader = PeakMeter::measure(channels, 2, n, 0, n);
    mMeters[static_cast<size_t>(padPreFaderMeter(pad))].raise(preFader);
    bool changed = mStrips[index].applyFader(channels, 2, n);

    const float g0 = mSpanStartGain[index];
    const float g1 = mSpanEndGain[index];
    if (!(g0 == 1.0f && g1 == 1.0f) && n > 0 && !bus.hasBeenCleared())
    {
        const float step = (g1 - g0) / static_cast<float>(n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                channels[c][i] *= g0 + static_cast<float>(i) * step;
        changed = true;
    }
    const auto afterFader = changed ? PeakMeter::measure(channels, 2, n, 0, n) : preFader;
    mMeters[static_cast<size_t>(padMeter(pad))].raise(afterFader);

    const bool delayed = mLatency.padDelay(pad) > 0;
    mLatency.delayPad(pad, bus, 0, n);

    if (auto* sink = mStemSink.load(std::memory_order_acquire))
        sink->writePadStem(pad, bus, start, n);

    const bool firstPad = takeGroup(group);
    const auto slot = static_cast<size_t>(group - 1);
    const int count = ++mGroupPadCount[slot];
    mGroupTakesPadPeaks[slot] = count == 1 && !delayed;
    mGroupPadPeaks[slot] = afterFader;
    if (onGroupBus)
    {
        // The pad played on the group bus. Its voices' sums, which start from +0.0, are never
        // -0.0; a strip, an effect, the fader or the mute ramp may have left one, which the
        // group's +0.0 start turns into +0.0.
        if (reshaped || changed)
            for (int side = 0; side < 2; ++side)
                juce::FloatVectorOperations::add(channels[side], channels[side], 0.0f, n);
        return;
    }
    for (int side = 0; side < 2; ++side)
    {
        float* sum = groupChannel(group, side);
        if (n > 0 && !bus.hasBeenCleared())
        {
            // The first pad lands on the group bus as a cleared bus plus its samples would:
            // +0.0 + x (a -0.0 becomes +0.0), in one pass.
            if (firstPad)
                juce::FloatVectorOperations::add(sum, bus.getReadPointer(side), 0.0f, n);
            else
                mixloops::add(sum, bus.getReadPointer(side), n);
        }
        else if (firstPad)
        {
            juce::FloatVectorOperations::clear(sum, n);
        }
    }
}

void PadRenderer::renderGroup(int group, float* const* outputs, int numOutputs, bool mixBlock,
                              const MixOverlay* mix, int start, int n, bool tail) noexcept
{
    const auto slot = static_cast<size_t>(group - 1);
    auto& groupTail = mGroupTails[slot];
    float* channels[2] = {groupChannel(group, 0), groupChannel(group, 1)};
    auto* chain = groupChainFor(group, mixBlock, mix);
    if (tail)
    {
        // The chain rings on alone while it is the one the tail began in and has effects.
        if (chain == nullptr || chain->getChainId() != groupTail.chainId || !chain->hasActiveSlots())
        {
            groupTail.left = 0;
            return;
        }
        juce::FloatVectorOperations::clear(channels[0], n);
        juce::FloatVectorOperations::clear(channels[1], n);
    }
    juce::AudioBuffer<float> bus(channels, 2, n);

    if (mSidechainBus != nullptr && n > 0 && mSidechainBus->isSubscribed(SidechainKeyBus::groupChannel(group)))
        mSidechainBus->addKey(SidechainKeyBus::groupChannel(group), channels[0], channels[1], start, n);

    // A group that holds one pad's samples unchanged (a neutral strip, no effect before or
    // after its chain ran) has that pad's peaks.
    const bool stripChanged = processStrip(numPads + group - 1, bus, n);
    bool chainIdle = true;
    if (chain != nullptr)
    {
        chainIdle = !chain->hasActiveSlots();
        chain->process(bus, n, start, &mTransport);
        chainIdle = chainIdle && !chain->hasActiveSlots();
    }

    if (tail)
    {
        const double loudness = EffectTail::loudness(bus, n);
        // The last span of a tail that still sounds fades out.
        if (groupTail.left <= n && loudness >= tailSilence)
            EffectTail::fadeOut(channels, 2, n, mFadeLength);
        groupTail.left = std::max(0, groupTail.left - n);
        groupTail.quiet = loudness < tailSilence ? groupTail.quiet + n : 0;
        if (loudness < tailSilence && groupTail.quiet >= groupTail.gap)
            groupTail.left = 0;
    }
    else if (chain != nullptr && !chainIdle)
    {
        // From the last span a pad reached the group, its chain may ring on as a pad's does.
        groupTail.left = std::max(mTailLength, std::min(chain->publishedTailSamples(), mMaxReportedTail));
        groupTail.gap = std::min(chain->publishedTailGapSamples(), mMaxReportedTail);
        groupTail.quiet = 0;
        groupTail.chainId = chain->getChainId();
    }
    else
    {
        groupTail.left = 0;
    }

    const bool samePeaks = mGroupTakesPadPeaks[slot] && !stripChanged && chainIdle;
    const auto preFader = samePeaks ? mGroupPadPeaks[slot] : PeakMeter::measure(channels, 2, n, 0, n);
    mMeters[static_cast<size_t>(groupPreFaderMeter(group))].raise(preFader);
    const bool faded = mStrips[static_cast<size_t>(numPads + group - 1)].applyFader(channels, 2, n);
    mMeters[static_cast<size_t>(groupMeter(group))].raise(faded ? PeakMeter::measure(channels, 2, n, 0, n)
                                                                 : preFader);

    mLatency.delayGroup(group, bus, 0, n);

    if (auto* sink = mStemSink.load(std::memory_order_acquire))
        sink->writeGroupStem(group, bus, start, n);

    routeGroup(group, channels[0], channels[1], outputs, numOutputs, start, n);
}

void PadRenderer::routeGroup(int group, const float* left, const float* right, float* const* outputs,
                             int numOutputs, int start, int n) noexcept
{
    const uint32_t entry = mAssignments[static_cast<size_t>(group)].load(std::memory_order_relaxed);
    const int first = static_cast<int>(entry >> 16);
    const int width = static_cast<int>(entry & 0xffffu);
    const int count = numOutputs;
    if (first >= count)
        return;

    const bool mono = width <= 1 || first + 1 >= count;
    if (mono)
    {
        float* out = outputs[first] + start;
        for (int i = 0; i < n; ++i)
            out[i] += (left[i] + right[i]) * 0.5f;
        if (first < 64)
            mBusBits |= uint64_t{1} << first;
    }
    else
    {
        mixloops::add(outputs[first] + start, left, n);
        mixloops::add(outputs[first + 1] + start, right, n);
        if (first < 64)
            mBusBits |= uint64_t{1} << first;
        if (first + 1 < 64)
            mBusBits |= uint64_t{1} << (first + 1);
    }

    const int mainCount = std::min(2, count);
    if (first >= mainCount && mStayInMain.load(std::memory_order_relaxed))
    {
        if (mono || count < 2)
        {
            for (int ch = 0; ch < mainCount; ++ch)
            {
                float* out = outputs[ch] + start;
                for (int i = 0; i < n; ++i)
                    out[i] += (left[i] + right[i]) * 0.5f;
            }
        }
        else
        {
            mixloops::add(outputs[0] + start, left, n);
            mixloops::add(outputs[1] + start, right, n);
        }
    }
}

inline std::array<uint32_t, PadRenderer::numPads> PadRenderer::padVoiceSlots() const noexcept
{
    // The sounding voices of each pad, in slot order.
    std::array<uint32_t, numPads> padVoices{};
    for (uint32_t active = activeVoiceMask(); active != 0; active &= active - 1)
    {
        const int slot = std::countr_zero(active);
        const auto& v = mVoices[static_cast<size_t>(slot)];
        if (!v.isActive())
            continue;
        const int pad = padOfVoice(v);
        if (pad >= 0 && pad < numPads)
            padVoices[static_cast<size_t>(pad)] |= 1u << slot;
    }
    return padVoices;
}

inline void PadRenderer::renderPadVoices(uint32_t slots, float* const* channels, int n) noexcept
{
    // The first voice renders over what the bus holds, as into a cleared bus.
    for (uint32_t rest = slots; rest != 0; rest &= rest - 1)
    {
        auto& v = mVoices[static_cast<size_t>(__builtin_ctz(rest))];
        v.setConverter(mConverter.errorTable().data(), mConverterStageOn, mConverterLevels);
        v.setEnvelopeZipper(mEnvelopeStepsOn);
        v.setLiveTurntablePitch(true);
        if (rest == slots)
            v.renderVoiceOver(channels, 2, 0, n);
        else
            v.renderVoice(channels, 2, 0, n);
    }
}

inline void PadRenderer::renderPad(int pad, uint32_t slots, HostedInstrument* instrument,
                                   float* const* padChannels, int startSample, int n, bool mixBlock,
                                   const MixOverlay* mix) noexcept
{
    const auto index = static_cast<size_t>(pad);
    const bool played = instrument != nullptr;

    // The pad's group: that of its last voice in slot order.
    int group = 0;
    const bool voiced = slots != 0;
    if (voiced)
        group =
            std::clamp(mVoices[static_cast<size_t>(31 - __builtin_clz(slots))].getMixGroup(), 1, numGroups);

    // The first pad of a group without a hosted instrument or a latency line plays straight on
    // the group's bus: the group bus then holds what a cleared bus plus the pad's samples would
    // (finishPad sees to a -0.0 the pad's steps may leave).
    const bool onGroupBus =
        voiced && !played && (mGroupsUsed & (1u << (group - 1))) == 0 && mLatency.padDelay(pad) == 0;
    float* groupChannels[2] = {onGroupBus ? groupChannel(group, 0) : nullptr,
                               onGroupBus ? groupChannel(group, 1) : nullptr};
    float* const* channels = onGroupBus ? groupChannels : padChannels;
    juce::AudioBuffer<float> bus(channels, 2, n);
    if (!voiced)
        bus.clear();
    renderPadVoices(slots, channels, n);
    if (voiced)
        bus.setNotClear();

    // The pad's own samples wait for its hosted instrument's latency, so both line up; the
    // instrument's output joins the pad bus here. Without a voice the pad sounds in the group of
    // its routing word.
    if (played)
    {
        renderInstrument(pad, *instrument, bus, n);
        if (!voiced)
            group = std::clamp(static_cast<int>(mInstruments.routingWord(pad) & 0xffu), 1, numGroups);
    }

    // Sidechain key: the raw mono sum, when some chain reads it.
    if (mSidechainBus != nullptr && !bus.hasBeenCleared() &&
        mSidechainBus->isSubscribed(SidechainKeyBus::padChannel(pad)))
        mSidechainBus->addKey(SidechainKeyBus::padChannel(pad), channels[0], channels[1], startSample, n);

    // Strip, chain, and the tail that follows the pad from now on.
    bool reshaped = processStrip(pad, bus, n);
    auto* chain = padChainFor(pad, mixBlock, mix);
    if (chain != nullptr)
    {
        reshaped = reshaped || chain->hasActiveSlots();
        chain->process(bus, n, startSample, &mTransport);
        reshaped = reshaped || chain->hasActiveSlots();
    }
    const int reported = chain != nullptr ? std::min(chain->publishedTailSamples(), mMaxReportedTail) : 0;
    mTailGroup[index] = group;
    mPadTail[index] = std::max(mTailLength, reported);
    mTailGap[index] = chain != nullptr ? std::min(chain->publishedTailGapSamples(), mMaxReportedTail) : 0;
    mTailQuiet[index] = 0;
    mTailChainId[index] = chain != nullptr ? chain->getChainId() : 0;

    // Meters, fader, mute ramp, latency line, stem sink and group bus.
    finishPad(pad, group, bus, channels, startSample, n, onGroupBus, reshaped);
}

inline void PadRenderer::renderPadTail(int pad, float* const* padChannels, int startSample, int n,
                                       bool mixBlock, const MixOverlay* mix) noexcept
{
    const auto index = static_cast<size_t>(pad);
    auto* chain = padChainFor(pad, mixBlock, mix);
    if (chain == nullptr || chain->getChainId() != mTailChainId[index] || !chain->hasActiveSlots())
    {
        mPadTail[index] = 0;
        return;
    }

    juce::AudioBuffer<float> bus(padChannels, 2, n);
    bus.clear();
    processStrip(pad, bus, n);
    chain->process(bus, n, startSample, &mTransport);

    const double loudness = EffectTail::loudness(bus, n);
    // The last span of a tail that still sounds fades out.
    if (mPadTail[index] <= n && loudness >= tailSilence)
        EffectTail::fadeOut(padChannels, 2, n, mFadeLength);

    finishPad(pad, std::clamp(mTailGroup[index], 1, numGroups), bus, padChannels, startSample, n, false,
              true);

    mPadTail[index] = std::max(0, mPadTail[index] - n);
    mTailQuiet[index] = loudness < tailSilence ? mTailQuiet[index] + n : 0;
    if (loudness < tailSilence && mTailQuiet[index] >= mTailGap[index])
        mPadTail[index] = 0;
}

void PadRenderer::renderSpan(float* const* outputs, int numOutputs, int startSample, int numSamples,
                             bool mixBlock, const MixOverlay* mix) noexcept
{
    carryOutPendingResets();

    // Nothing for an empty span, an output without channels or an unprepared renderer.
    if (numSamples < 1 || numOutputs < 1 || startSample < 0 || startSample >= mBlockSize ||
        mPadBus.getNumSamples() == 0)
        return;
    const int n = std::min(numSamples, mBlockSize - startSample);
    numOutputs = std::min(numOutputs, maxOutputs);

    // Strip values, empty group buses (and the hosted instruments' due note-offs), mute ramps
    // and latencies come first.
    refreshStrips(mixBlock, mix);
    mGroupsUsed = 0;
    mGroupPadCount.fill(0);
    mGroupTakesPadPeaks.fill(false);
    mInstruments.flushPendingNoteOffs(n);
    if (mSkipsRestingSpans && spanRests())
    {
        // The mute ramps stand at their targets, the latencies are summed again by the next
        // span that sounds (from the same inputs), and no strip was used.
        mStripInUse.fill(false);
        mRestingSpans.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    advanceMuteRamps(numSamples);
    updateLatencies(mixBlock, mix);
    mStripUsedNow.fill(false);

    float* padChannels[2] = {mPadBus.getWritePointer(0), mPadBus.getWritePointer(1)};
    std::array<bool, numPads> sounded{};

    // Pads that sound.
    const std::array<uint32_t, numPads> padVoices = padVoiceSlots();
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto index = static_cast<size_t>(pad);
        const uint32_t slots = padVoices[index];
        auto* instrument = mInstruments.liveInstrument(pad);
        const bool played = instrument != nullptr && instrument->isLoaded();
        // Nothing sounds on this pad: its bus stays as it is, its effect tail may ring below.
        if (slots == 0 && !played)
            continue;
        renderPad(pad, slots, played ? instrument : nullptr, padChannels, startSample, n, mixBlock, mix);
        sounded[index] = true;
    }

    // Effect tails of pads that fell silent.
    for (int pad = 0; pad < numPads; ++pad)
        if (!sounded[static_cast<size_t>(pad)] && mPadTail[static_cast<size_t>(pad)] > 0)
            renderPadTail(pad, padChannels, startSample, n, mixBlock, mix);

    // Groups that received a pad in this span, then the tails of group chains no pad reaches.
    for (int group = 1; group <= numGroups; ++group)
    {
        if ((mGroupsUsed & (1u << (group - 1))) != 0)
            renderGroup(group, outputs, numOutputs, mixBlock, mix, startSample, n, false);
        else if (mGroupTails[static_cast<size_t>(group - 1)].left > 0)
            renderGroup(group, outputs, numOutputs, mixBlock, mix, startSample, n, true);
    }

    // Strips that stayed idle in this span are reset before their next use.
    mStripInUse = mStripUsedNow;
}
} // namespace ovra
