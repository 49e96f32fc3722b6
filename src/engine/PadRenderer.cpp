#include "engine/PadRenderer.h"

#include <algorithm>

namespace ovra
{
PadRenderer::PadRenderer()
{
    for (auto& entry : mAssignments)
        entry.store(2u, std::memory_order_relaxed);
}

void PadRenderer::prepare(double sampleRate, int blockSize)
{
    mSampleRate = sampleRate;
    mBlockSize = std::max(1, blockSize);
    mBusStorage.assign(static_cast<size_t>(2 * (numPads + numGroups)) * static_cast<size_t>(mBlockSize), 0.0f);
    for (auto& v : mVoices)
    {
        v.reset();
        v.prepare(sampleRate);
    }
    for (auto& chain : mChains)
        chain.prepare(mBlockSize, sampleRate);
    mPadTail.fill(0);
}

void PadRenderer::setOutputAssignment(int group, int firstChannel, int channelCount) noexcept
{
    if (group < 1 || group > numGroups)
        return;
    const uint32_t packed = (static_cast<uint32_t>(firstChannel) << 16) + (static_cast<uint32_t>(channelCount) & 0xffffu);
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

void PadRenderer::renderSpan(float* const* outputs, int numOutputs, int startSample, int numSamples) noexcept
{
    if (mBusStorage.empty() || numSamples <= 0 || startSample < 0 || startSample >= mBlockSize)
        return;
    const int n = std::min(numSamples, mBlockSize - startSample);
    numOutputs = std::clamp(numOutputs, 0, maxOutputs);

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
        float* bus[2] = {padBus(pad, 0), padBus(pad, 1)};
        v.renderVoice(bus, 2, startSample, n);
    }

    // Pads whose chains still ring after their voices ended keep rendering silence through
    // the chain until the tail runs out.
    for (int pad = 0; pad < numPads; ++pad)
    {
        int& tail = mPadTail[static_cast<size_t>(pad)];
        const uint32_t bit = 1u << pad;
        if ((padMask & bit) != 0)
        {
            tail = mChains[static_cast<size_t>(pad)].hasActiveEffects()
                       ? static_cast<int>(mSampleRate * tailSeconds)
                       : 0;
        }
        else if (tail > 0)
        {
            tail = std::max(0, tail - n);
            padMask |= bit;
            padGroup[static_cast<size_t>(pad)] = static_cast<int8_t>(pad + 1);
            juce::FloatVectorOperations::clear(padBus(pad, 0) + startSample, n);
            juce::FloatVectorOperations::clear(padBus(pad, 1) + startSample, n);
        }
    }

    uint32_t groupMask = 0;
    for (int pad = 0; pad < numPads; ++pad)
    {
        if ((padMask & (1u << pad)) == 0)
            continue;
        float* bus[2] = {padBus(pad, 0), padBus(pad, 1)};
        mChains[static_cast<size_t>(pad)].process(bus, n, startSample, &mTransport);

        const int group = padGroup[static_cast<size_t>(pad)];
        const uint32_t gbit = 1u << (group - 1);
        float* gl = groupBus(group, 0) + startSample;
        float* gr = groupBus(group, 1) + startSample;
        if ((groupMask & gbit) == 0)
        {
            groupMask |= gbit;
            juce::FloatVectorOperations::copy(gl, bus[0] + startSample, n);
            juce::FloatVectorOperations::copy(gr, bus[1] + startSample, n);
        }
        else
        {
            juce::FloatVectorOperations::add(gl, bus[0] + startSample, n);
            juce::FloatVectorOperations::add(gr, bus[1] + startSample, n);
        }
    }

    for (int group = 1; group <= numGroups; ++group)
    {
        if ((groupMask & (1u << (group - 1))) == 0)
            continue;
        float* bus[2] = {groupBus(group, 0), groupBus(group, 1)};
        mChains[static_cast<size_t>(31 + group)].process(bus, n, startSample, &mTransport);
        routeGroup(group, outputs, numOutputs, startSample, n);
    }
}
} // namespace ovra
