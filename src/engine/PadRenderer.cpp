#include "engine/PadRenderer.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
PadRenderer::PadRenderer()
{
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

void PadRenderer::setStripValues(const StripRows& rows, bool jump) noexcept
{
    // Single writer (the message thread): odd while the values change.
    const uint64_t start = mStripSequence.load(std::memory_order_relaxed);
    mStripSequence.store(start + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int row = 0; row < numStripRows; ++row)
        for (int k = 0; k < ChannelStrip::numValues; ++k)
            mPublishedStrips[static_cast<size_t>(row * ChannelStrip::numValues + k)].store(
                rows[static_cast<size_t>(row)][static_cast<size_t>(k)], std::memory_order_relaxed);
    mStripJump.store(jump, std::memory_order_relaxed);
    mStripSequence.store(start + 2, std::memory_order_release);
}

void PadRenderer::takeStripValues() noexcept
{
    const uint64_t before = mStripSequence.load(std::memory_order_acquire);
    if ((before & 1u) != 0 || (mStripsEverApplied && before == mAppliedStripSequence))
        return;
    for (int row = 0; row < numStripRows; ++row)
        for (int k = 0; k < ChannelStrip::numValues; ++k)
            mStripScratch[static_cast<size_t>(row)][static_cast<size_t>(k)] =
                mPublishedStrips[static_cast<size_t>(row * ChannelStrip::numValues + k)].load(
                    std::memory_order_relaxed);
    const bool jump = mStripJump.load(std::memory_order_relaxed) || !mStripsEverApplied;
    std::atomic_thread_fence(std::memory_order_acquire);
    if (mStripSequence.load(std::memory_order_relaxed) != before)
        return; // a write overlapped: try again next span

    mAppliedStripSequence = before;
    mStripsEverApplied = true;
    for (int i = 0; i < numPads + numGroups; ++i)
    {
        const int row = i < numPads ? i : groupRow(i - numPads + 1);
        auto& strip = mStrips[static_cast<size_t>(i)];
        if (jump)
            strip.snapParams(mStripScratch[static_cast<size_t>(row)]);
        else
            strip.setParams(mStripScratch[static_cast<size_t>(row)]);
    }
}

void PadRenderer::setMuteTarget(int pad, float gain) noexcept
{
    if (pad < 0 || pad >= numPads)
        return;
    mMuteRamps[static_cast<size_t>(pad)].setTarget(gain);
}

void PadRenderer::setInstrumentLatency(int pad, int samples) noexcept
{
    if (pad < 0 || pad >= numPads)
        return;
    mInstrumentLatency[static_cast<size_t>(pad)].store(std::clamp(samples, 0, LatencyCompensator::maxDelay),
                                                       std::memory_order_relaxed);
}

void PadRenderer::prepare(double sampleRate, int blockSize)
{
    mSampleRate = sampleRate;
    mBlockSize = std::max(1, blockSize);
    mBusStorage.assign(static_cast<size_t>(2 * (numPads + numGroups)) * static_cast<size_t>(mBlockSize),
                       0.0f);
    for (auto& v : mVoices)
    {
        v.reset();
        v.prepare(sampleRate);
    }
    for (auto& chain : mChains)
        chain.prepare(mBlockSize, sampleRate);
    mPadTail.fill(0);
    mTailGroup.fill(1);

    mLatency.prepare(mBlockSize, sampleRate);
    const int rampLength = static_cast<int>(std::floor(0.025 * sampleRate));
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& ramp = mMuteRamps[static_cast<size_t>(pad)];
        ramp.length = rampLength;
        ramp.snap(ramp.target);
        mSpanStartGain[static_cast<size_t>(pad)] = ramp.target;
        mSpanEndGain[static_cast<size_t>(pad)] = ramp.target;
    }
    for (auto& strip : mStrips)
    {
        strip.prepare(sampleRate > 0.0 ? sampleRate : 44100.0);
        strip.reset();
    }
    mStripsEverApplied = false;
    mStripInUse.fill(false);
    for (auto& keys : mSidechainKeys)
    {
        keys.setSize(maxOutputs, mBlockSize);
        keys.clear();
    }
    mSidechainWrite = 0;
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

int PadRenderer::allocateVoice() const noexcept
{
    for (int slot = 0; slot < numVoices; ++slot)
        if (!mVoices[static_cast<size_t>(slot)].isActive())
            return slot;
    int oldest = 0;
    for (int slot = 1; slot < numVoices; ++slot)
        if (mStartStamps[static_cast<size_t>(slot)] < mStartStamps[static_cast<size_t>(oldest)])
            oldest = slot;
    return oldest;
}

void PadRenderer::markStarted(int slot) noexcept
{
    const uint64_t stamp = mStampCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
    mStartStamps[static_cast<size_t>(slot)] = stamp;
}

float* PadRenderer::padBus(int pad, int channel) noexcept
{
    return mBusStorage.data() + static_cast<size_t>(2 * pad + channel) * static_cast<size_t>(mBlockSize);
}

float* PadRenderer::groupBus(int group, int channel) noexcept
{
    return mBusStorage.data() +
           static_cast<size_t>(2 * (numPads + group - 1) + channel) * static_cast<size_t>(mBlockSize);
}

void PadRenderer::beginBlock(const BlockTransportInfo& transport) noexcept
{
    mTransport = transport;
    mBusBits = 0;
    if (mChainRebuildRequest.exchange(false, std::memory_order_acq_rel))
    {
        // Carried out here, on the audio thread, so that nothing the render reads is
        // written from another thread while a block runs.
        for (size_t i = 0; i < mChains.size(); ++i)
        {
            mChains[i].resetEffects();
            mChainLatency[i] = mChains[i].getLatencySamples();
        }
        mPadTail.fill(0);
        mStripInUse.fill(false);
    }

    // The key buffers alternate: what this block writes, chains read in the next one.
    if (mSidechainKeys[0].getNumChannels() > 0)
    {
        mSidechainWrite = 1 - mSidechainWrite;
        mSidechainKeys[static_cast<size_t>(mSidechainWrite)].clear();
    }
}

void PadRenderer::routeGroup(int group, float* const* outputs, int numOutputs, int start, int n) noexcept
{
    const uint32_t entry = mAssignments[static_cast<size_t>(group)].load(std::memory_order_relaxed);
    const int first = static_cast<int>(entry >> 16);
    const int width = static_cast<int>(entry & 0xffffu);
    const int count = numOutputs;
    if (first >= count)
        return;

    const float* left = groupBus(group, 0) + start;
    const float* right = groupBus(group, 1) + start;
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
        juce::FloatVectorOperations::add(outputs[first] + start, left, n);
        juce::FloatVectorOperations::add(outputs[first + 1] + start, right, n);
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
            juce::FloatVectorOperations::add(outputs[0] + start, left, n);
            juce::FloatVectorOperations::add(outputs[1] + start, right, n);
        }
    }
}

void PadRenderer::writeSidechainKey(int channel, const float* left, const float* right, int start,
                                    int n) noexcept
{
    auto& keys = mSidechainKeys[static_cast<size_t>(mSidechainWrite)];
    if (channel >= keys.getNumChannels())
        return;
    const int k = std::min(keys.getNumSamples() - start, n);
    if (k <= 0)
        return;
    // getWritePointer marks the buffer as not silent.
    float* key = keys.getWritePointer(channel, start);
    for (int i = 0; i < k; ++i)
        key[i] += (left[i] + right[i]) * 0.5f;
}

void PadRenderer::updateLatencies(const std::array<int8_t, numPads>& padGroup, uint32_t padMask) noexcept
{
    std::array<int, numPads> padLatency{};
    std::array<int, numGroups> groupLatency{};
    bool any = false;
    for (int pad = 0; pad < numPads; ++pad)
    {
        const int latency = mChains[static_cast<size_t>(pad)].getLatencySamples() +
                            mInstrumentLatency[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
        padLatency[static_cast<size_t>(pad)] = latency;
        any = any || latency != 0;
    }
    for (int group = 1; group <= numGroups; ++group)
    {
        const int latency = mChains[static_cast<size_t>(31 + group)].getLatencySamples();
        groupLatency[static_cast<size_t>(group - 1)] = latency;
        any = any || latency != 0;
    }
    if (!any && !mLatency.isActive())
        return;
    std::array<int, numPads> groups{};
    for (int pad = 0; pad < numPads; ++pad)
        if ((padMask & (1u << pad)) != 0)
            groups[static_cast<size_t>(pad)] = padGroup[static_cast<size_t>(pad)];
    mLatency.computeDelays(padLatency.data(), groupLatency.data(), groups.data(), numPads, numGroups);
}

void PadRenderer::finishPad(int pad, int group, int start, int n) noexcept
{
    const auto index = static_cast<size_t>(pad);
    float* bus[2] = {padBus(pad, 0) + start, padBus(pad, 1) + start};
    const bool compressorFirst = mCompressorFirst.load(std::memory_order_relaxed);

    writeSidechainKey(pad, bus[0], bus[1], start, n);

    // A strip that sat idle carries no equaliser or compressor state from before.
    auto& strip = mStrips[index];
    if (!mStripInUse[index])
        strip.reset();
    mStripUsedNow[index] = true;
    strip.process(bus, 2, n, n, compressorFirst);

    float* whole[2] = {padBus(pad, 0), padBus(pad, 1)};
    mChains[index].process(whole, n, start, &mTransport);

    mMeters[static_cast<size_t>(padPreFaderMeter(pad))].update(bus, 2, n, 0, n);
    strip.applyFader(bus, 2, n);

    const float g0 = mSpanStartGain[index];
    const float g1 = mSpanEndGain[index];
    if (!(g0 == 1.0f && g1 == 1.0f) && n > 0)
    {
        const float step = (g1 - g0) / static_cast<float>(n);
        for (auto* channel : bus)
            for (int i = 0; i < n; ++i)
                channel[i] *= g0 + static_cast<float>(i) * step;
    }
    mMeters[static_cast<size_t>(padMeter(pad))].update(bus, 2, n, 0, n);

    {
        // A view of two channels keeps its pointers inside the buffer object: no allocation.
        juce::AudioBuffer<float> view(bus, 2, n);
        mLatency.delayPad(pad, view, 0, n);
    }

    juce::FloatVectorOperations::add(groupBus(group, 0) + start, bus[0], n);
    juce::FloatVectorOperations::add(groupBus(group, 1) + start, bus[1], n);
}

void PadRenderer::finishGroup(int group, float* const* outputs, int numOutputs, int start, int n) noexcept
{
    const auto index = static_cast<size_t>(numPads + group - 1);
    float* bus[2] = {groupBus(group, 0) + start, groupBus(group, 1) + start};
    const bool compressorFirst = mCompressorFirst.load(std::memory_order_relaxed);

    writeSidechainKey(31 + group, bus[0], bus[1], start, n);

    auto& strip = mStrips[index];
    if (!mStripInUse[index])
        strip.reset();
    mStripUsedNow[index] = true;
    strip.process(bus, 2, n, n, compressorFirst);

    float* whole[2] = {groupBus(group, 0), groupBus(group, 1)};
    mChains[static_cast<size_t>(31 + group)].process(whole, n, start, &mTransport);

    mMeters[static_cast<size_t>(groupPreFaderMeter(group))].update(bus, 2, n, 0, n);
    strip.applyFader(bus, 2, n);
    mMeters[static_cast<size_t>(groupMeter(group))].update(bus, 2, n, 0, n);

    {
        juce::AudioBuffer<float> view(bus, 2, n);
        mLatency.delayGroup(group, view, 0, n);
    }

    routeGroup(group, outputs, numOutputs, start, n);
}

void PadRenderer::renderSpan(float* const* outputs, int numOutputs, int startSample, int numSamples,
                             bool mixBlock, const MixOverlay* mix) noexcept
{
    (void)mixBlock;
    (void)mix;
    if (mBusStorage.empty() || numSamples <= 0 || startSample < 0 || startSample >= mBlockSize)
        return;
    const int n = std::min(numSamples, mBlockSize - startSample);
    numOutputs = std::clamp(numOutputs, 0, maxOutputs);

    takeStripValues();

    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto index = static_cast<size_t>(pad);
        mSpanStartGain[index] = mMuteRamps[index].current;
        mSpanEndGain[index] = mMuteRamps[index].advance(numSamples);
    }

    uint32_t padMask = 0;
    std::array<int8_t, numPads> padGroup{};

    for (auto& v : mVoices)
    {
        if (!v.isActive())
            continue;
        const int pad = v.getPad();
        if (pad < 0 || pad >= numPads)
            continue;
        const uint32_t bit = 1u << pad;
        if ((padMask & bit) == 0)
        {
            padMask |= bit;
            juce::FloatVectorOperations::clear(padBus(pad, 0) + startSample, n);
            juce::FloatVectorOperations::clear(padBus(pad, 1) + startSample, n);
        }
        padGroup[static_cast<size_t>(pad)] = static_cast<int8_t>(std::clamp(v.getMixGroup(), 1, numGroups));
        v.setConverter(mConverter.errorTable().data(), mConverterStageOn);
        v.setEnvelopeZipper(mEnvelopeStepsOn);
        v.setLiveTurntablePitch(true);
        float* bus[2] = {padBus(pad, 0), padBus(pad, 1)};
        v.renderVoice(bus, 2, startSample, n);
    }

    // A pad's own voices wait for its hosted instrument's latency, so both line up.
    for (int pad = 0; pad < numPads; ++pad)
    {
        const int instrumentLatency =
            mInstrumentLatency[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
        if ((padMask & (1u << pad)) == 0 || instrumentLatency <= 0)
            continue;
        float* bus[2] = {padBus(pad, 0) + startSample, padBus(pad, 1) + startSample};
        juce::AudioBuffer<float> view(bus, 2, n);
        mLatency.delayRow(pad, instrumentLatency, view, 0, n);
    }

    // Pads whose chains still ring after their voices ended keep rendering silence through
    // the chain until the tail runs out, into the group they last sounded in.
    for (int pad = 0; pad < numPads; ++pad)
    {
        int& tail = mPadTail[static_cast<size_t>(pad)];
        const uint32_t bit = 1u << pad;
        if ((padMask & bit) != 0)
        {
            mTailGroup[static_cast<size_t>(pad)] = padGroup[static_cast<size_t>(pad)];
            tail = mChains[static_cast<size_t>(pad)].hasActiveEffects()
                       ? static_cast<int>(mSampleRate * tailSeconds)
                       : 0;
        }
        else if (tail > 0)
        {
            tail = std::max(0, tail - n);
            padMask |= bit;
            padGroup[static_cast<size_t>(pad)] = mTailGroup[static_cast<size_t>(pad)];
            juce::FloatVectorOperations::clear(padBus(pad, 0) + startSample, n);
            juce::FloatVectorOperations::clear(padBus(pad, 1) + startSample, n);
        }
    }

    updateLatencies(padGroup, padMask);
    mStripUsedNow.fill(false);

    uint32_t groupMask = 0;
    for (int pad = 0; pad < numPads; ++pad)
    {
        if ((padMask & (1u << pad)) == 0)
            continue;
        const int group = std::clamp<int>(padGroup[static_cast<size_t>(pad)], 1, numGroups);
        const uint32_t gbit = 1u << (group - 1);
        if ((groupMask & gbit) == 0)
        {
            groupMask |= gbit;
            juce::FloatVectorOperations::clear(groupBus(group, 0) + startSample, n);
            juce::FloatVectorOperations::clear(groupBus(group, 1) + startSample, n);
        }
        finishPad(pad, group, startSample, n);
    }

    for (int group = 1; group <= numGroups; ++group)
    {
        if ((groupMask & (1u << (group - 1))) == 0)
            continue;
        finishGroup(group, outputs, numOutputs, startSample, n);
    }

    mStripInUse = mStripUsedNow;
}
} // namespace ovra
