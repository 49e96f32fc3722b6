#include "processor/conversion/RateConverter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace ovra
{

namespace
{
int queueLengthFor(int blockSize, double ratio)
{
    return static_cast<int>(std::ceil(std::max(1, blockSize) * ratio)) + 76;
}

// Whether all n samples are +0.0f (all bits clear).
bool holdsOnlyZeros(const float* samples, int n) noexcept
{
    std::uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= std::bit_cast<std::uint32_t>(samples[i]);
    return bits == 0;
}

} // namespace

// Where a held-sinc state reads (its history aside), compared bit for bit.
struct HeldSincPosition
{
    std::uint64_t fractionBits = 0;
    int writeIndex = 0;
    bool nextInputTaken = false;

    bool operator==(const HeldSincPosition&) const = default;
};

namespace
{

HeldSincPosition heldSincPositionOf(const HeldSincState& state) noexcept
{
    return {std::bit_cast<std::uint64_t>(state.fraction), state.writeIndex, state.nextInputTaken};
}

void placeHeldSincAt(HeldSincState& state, const HeldSincPosition& position) noexcept
{
    state.fraction = std::bit_cast<double>(position.fractionBits);
    state.writeIndex = position.writeIndex;
    state.nextInputTaken = position.nextInputTaken;
}

// Whether the smoothing filter, fed +0.0f, gives +0.0f and ends with +0.0f in both its
// memories: it holds zeros (of either sign) and its gain is not negative, so that g (0 + x1) is
// +0.0f and adding p y1 (a zero of either sign, the pole may be negative) keeps it +0.0f.
bool smoothingAtRest(const OnePoleLowPass& filter) noexcept
{
    return filter.x1 == 0.0f && filter.y1 == 0.0f && !std::signbit(filter.g);
}

// The bits of channels 0 to count - 1 (at most 64).
std::uint64_t lowChannelBits(int count) noexcept
{
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << std::max(0, count)) - 1;
}
} // namespace

void RateConverter::prepare(int channels, int blockSize, double sourceRate, double targetRate)
{
    mRatio = sourceRate > 0.0 && targetRate > 0.0 ? sourceRate / targetRate : 1.0;
    mChannels = std::max(1, channels);
    mBlockSize = std::max(1, blockSize);
    mDownsampling = mRatio > 1.000000001;
    const auto count = static_cast<size_t>(mChannels);

    mInterpolators.assign(count, LagrangeStreamState{});

    mHoldStates.clear();
    mSmoothingFilters.clear();
    if (usesHeldSinc())
    {
        mHoldStates.resize(count);
        if (mKernelTable.empty())
            mKernelTable = buildHeldSincTable();
        mSharedIntegrals.prepare(count > 1 ? mBlockSize : 0);
        OnePoleLowPass smoothing;
        designOnePoleLowPass(smoothing, targetRate);
        mSmoothingFilters.assign(count, smoothing);
    }

    mAntiAliasFilters.clear();
    mAntiAliasLatency = 0;
    if (mDownsampling)
    {
        AntiAliasLowPass filter;
        designAntiAliasLowPass(filter, 0.492 * targetRate, sourceRate);
        mAntiAliasFilters.assign(count, filter);
        mAntiAliasLatency = static_cast<int>(std::ceil(impulsePeakIndex(filter) / std::max(mRatio, 1e-9)));
    }

    mButterworthFilters.clear();
    mPostFilterLatency = 0;
    if (mMode == Lagrange && !mDownsampling)
    {
        const double cutoff = 0.47 * sourceRate < 10.0 ? 10.0 : std::min(0.49 * targetRate, 0.47 * sourceRate);
        ButterworthLowPass8 filter;
        designButterworthLowPass8(filter, cutoff, targetRate);
        mButterworthFilters.assign(count, filter);
        mPostFilterLatency = impulsePeakIndex(filter);
    }

    const int queueLength = queueLengthFor(mBlockSize, mRatio);
    if (mQueue.getNumChannels() != mChannels || mQueue.getNumSamples() != queueLength)
        mQueue.setSize(mChannels, queueLength);

    mLatency = computeLatencySamples();
    reset();
}

bool RateConverter::isAtRest() const noexcept
{
    if (!usesHeldSinc() || ((mSettledChannels | mSilentChannels) & lowChannelBits(mChannels)) != lowChannelBits(mChannels))
        return false;
    return std::all_of(mSmoothingFilters.begin(), mSmoothingFilters.end(),
                       [](const OnePoleLowPass& filter) { return smoothingAtRest(filter); });
}

void RateConverter::reset()
{
    for (auto& interpolator : mInterpolators)
        interpolator.reset();
    for (auto& state : mHoldStates)
        state.reset();
    for (auto& filter : mAntiAliasFilters)
        filter.reset();
    for (auto& filter : mButterworthFilters)
        filter.reset();
    for (auto& filter : mSmoothingFilters)
        filter.reset();
    mQueue.clear();
    mWaiting = 0;
    mSilentChannels = 0;
    mSilentChannelBlocks = 0;
    // Cleared history and queue: every channel starts settled.
    mSettledChannels = usesHeldSinc() ? lowChannelBits(mChannels) : 0;
    mSettledChannelBlocks = 0;
}

void RateConverter::process(const float* const* input, int inputChannels, int inputSamples,
                            juce::AudioBuffer<float>& output, int outputSamples, std::uint64_t channelMask)
{
    process(input, inputChannels, inputSamples, output.getArrayOfWritePointers(), output.getNumChannels(),
            output.getNumSamples(), outputSamples, channelMask);
}

bool RateConverter::canInterpolatePair(int channel, int channels, const float* const* input, int inputChannels,
                                       int accepted, float* const* output, int outputSamples) const noexcept
{
    const auto next = static_cast<size_t>(channel + 1);
    if (channel + 1 >= channels || next >= mInterpolators.size() || output[channel + 1] == output[channel] ||
        !(mInterpolators[next - 1].position == mInterpolators[next].position))
        return false;
    if (accepted <= 0)
        return true;
    // The next channel's samples are read before this channel's output is written: neither
    // output may lie over them.
    const float* source = input[std::max(0, std::min(channel + 1, inputChannels - 1))];
    const std::less<const float*> before;
    const auto apart = [&](const float* out)
    { return !before(source, out + outputSamples) || !before(out, source + accepted); };
    return apart(output[channel]) && apart(output[channel + 1]);
}

// What one call works with: the input taken in, the output asked for, and what the channels
// leave for each other - the move of channels at rest, a pair's second channel, a low-pass
// waiting for its neighbour.
struct RateConverter::Block
{
    const float* const* input = nullptr;
    int inputChannels = 0;
    int accepted = 0;
    int available = 0;
    int queueLength = 0;
    float* const* output = nullptr;
    int outputSamples = 0;
    int channels = 0;
    // Channels at rest that start from the same read position move the same way: the first
    // one's move serves the others.
    HeldSincPosition restBefore, restAfter;
    int restConsumed = 0;
    bool restMade = false;
    bool lowPassWaiting = false;
    // A channel interpolated together with the one before it: its queue is filled and its output
    // made, and this is what it took.
    int pairedChannel = -1;
    int pairedConsumed = 0;
};

void RateConverter::wakeSilentChannels(int n, std::uint64_t channelMask) noexcept
{
    for (int j = 1; j < std::min(n, 64); ++j)
    {
        const auto bit = std::uint64_t{1} << j;
        if ((channelMask & bit) == 0 || (mSilentChannels & bit) == 0)
            continue;
        auto& state = mHoldStates[static_cast<size_t>(j)];
        state = mHoldStates[0];
        state.history.fill(0.0f);
        mSmoothingFilters[static_cast<size_t>(j)].reset();
        if (mWaiting > 0)
            mQueue.clear(j, 0, mWaiting);
        mSilentChannels &= ~bit;
        mSettledChannels &= ~bit;
    }
}

void RateConverter::queueInput(const Block& block, int j, float* queue) noexcept
{
    const float* source = block.input[std::max(0, std::min(j, block.inputChannels - 1))];
    std::copy(source, source + block.accepted, queue + mWaiting);
    if (mDownsampling)
        mAntiAliasFilters[static_cast<size_t>(j)].processBlock(queue + mWaiting, block.accepted);
}

int RateConverter::holdChannel(Block& block, int j, float* queue, bool settled, bool& rested) noexcept
{
    const auto index = static_cast<size_t>(j);
    float* out = block.output[j];
    const int outputSamples = block.outputSamples;
    auto& state = mHoldStates[index];
    auto& smoothing = mSmoothingFilters[index];
    if (!(mSkipsSilence && (settled || (isHeldSincAtRest(state) && holdsOnlyZeros(queue, block.available)))))
    {
        const int consumed = resampleHeldSinc(state, mKernelTable.data(), queue, block.available, out,
                                              outputSamples, mRatio, &mSharedIntegrals);
        smoothing.processBlock(out, outputSamples);
        return consumed;
    }
    // Silence in, silence out: the held sinc would sum zeros and the smoothing would run down to
    // zeros (or run once more over them when not yet at rest).
    ++mSilentChannelBlocks;
    rested = true;
    int consumed = 0;
    if (block.restMade && heldSincPositionOf(state) == block.restBefore)
    {
        placeHeldSincAt(state, block.restAfter);
        consumed = block.restConsumed;
    }
    else
    {
        block.restBefore = heldSincPositionOf(state);
        consumed = advanceHeldSincAtRest(state, outputSamples, mRatio);
        block.restAfter = heldSincPositionOf(state);
        block.restConsumed = consumed;
        block.restMade = true;
    }
    juce::FloatVectorOperations::clear(out, outputSamples);
    if (smoothingAtRest(smoothing))
    {
        if (outputSamples > 0)
            smoothing.x1 = smoothing.y1 = 0.0f;
    }
    else
        smoothing.processBlock(out, outputSamples);
    return consumed;
}

int RateConverter::interpolateChannel(Block& block, int j, float* queue) noexcept
{
    const auto index = static_cast<size_t>(j);
    float* const* output = block.output;
    float* out = output[j];
    const int outputSamples = block.outputSamples;
    const int n = block.channels;
    int consumed = 0;
    if (j == block.pairedChannel)
        consumed = block.pairedConsumed;
    else if (canInterpolatePair(j, n, block.input, block.inputChannels, block.accepted, output,
                                outputSamples))
    {
        // Two channels at the same position take the same inputs: each output's position is
        // worked out once for both. The next channel's queue is filled first.
        float* nextQueue = mQueue.getWritePointer(j + 1);
        if (block.accepted > 0)
            queueInput(block, j + 1, nextQueue);
        consumed = processLagrangeStreamPair(mInterpolators[index], mInterpolators[index + 1], mRatio, queue,
                                             nextQueue, out, output[j + 1], outputSamples);
        block.pairedChannel = j + 1;
        block.pairedConsumed = consumed;
    }
    else
        consumed = processLagrangeStream(mInterpolators[index], mRatio, queue, out, outputSamples);
    if (!mButterworthFilters.empty())
    {
        // Neighbouring channels go through their low-passes together: a channel waits for the
        // next one's samples unless it is the last or shares its buffer.
        if (block.lowPassWaiting)
        {
            ButterworthLowPass8::processBlockPair(mButterworthFilters[index - 1], mButterworthFilters[index],
                                                  output[j - 1], out, outputSamples);
            block.lowPassWaiting = false;
        }
        else if (j + 1 < n && output[j + 1] != out)
            block.lowPassWaiting = true;
        else
            mButterworthFilters[index].processBlock(out, outputSamples);
    }
    return consumed;
}

void RateConverter::carryQueue(const Block& block, int j, float* queue, int consumed, bool settled,
                               bool rested) noexcept
{
    const auto index = static_cast<size_t>(j);
    const std::uint64_t channelBit = j < 64 ? std::uint64_t{1} << j : 0;
    const int available = block.available;
    const int remaining = available - consumed;
    if (settled)
    {
        // Zeros onto zeros.
        ++mSettledChannelBlocks;
        if (remaining <= 0)
            mHoldStates[index].nextInputTaken = false;
        return;
    }
    if (remaining > 0)
        std::copy(queue + consumed, queue + available, queue);
    else if (usesHeldSinc())
        mHoldStates[index].nextInputTaken = false;
    if (rested && channelBit != 0)
    {
        // A silent block leaves zeros in the history and waiting: the rest of the queue is
        // cleared once, so that the blocks of silence that follow find the channel settled.
        const int kept = std::max(0, remaining);
        if (kept < block.queueLength)
            juce::FloatVectorOperations::clear(queue + kept, block.queueLength - kept);
        mSettledChannels |= channelBit;
    }
}

void RateConverter::process(const float* const* input, int inputChannels, int inputSamples,
                            float* const* output, int outputChannels, int outputCapacity, int outputSamples,
                            std::uint64_t channelMask)
{
    Block block;
    block.queueLength = mQueue.getNumSamples();
    block.input = input;
    block.inputChannels = inputChannels;
    block.accepted = input != nullptr && inputChannels > 0
                         ? std::min(std::max(0, block.queueLength - mWaiting), std::max(0, inputSamples))
                         : 0;
    const int accepted = block.accepted;
    const int n = output != nullptr ? std::min({mQueue.getNumChannels(), outputChannels, mChannels}) : 0;
    // The queue holds enough for the prepared block size; never interpolate past it.
    outputSamples = std::clamp(outputSamples, 0, std::min(mBlockSize, outputCapacity));
    block.output = output;
    block.outputSamples = outputSamples;
    block.channels = n;
    const bool hold = usesHeldSinc();

    if (hold && mSilentChannels != 0 && n >= 2)
        wakeSilentChannels(n, channelMask);

    block.available = mWaiting + accepted;
    int consumed = 0;
    for (int j = 0; j < n; ++j)
    {
        if (hold && j >= 1 && j <= 63 && (channelMask & (std::uint64_t{1} << j)) == 0)
        {
            mSilentChannels |= std::uint64_t{1} << j;
            juce::FloatVectorOperations::clear(output[j], outputSamples);
            continue;
        }

        float* queue = mQueue.getWritePointer(j);
        const std::uint64_t channelBit = j < 64 ? std::uint64_t{1} << j : 0;
        // A settled channel given silence again: its queue already holds the zeros the copy
        // would write, and nothing queued needs to move.
        const bool settled = hold && mSkipsSilence && (mSettledChannels & channelBit) != 0 &&
                             (accepted <= 0 || holdsOnlyZeros(input[std::max(0, std::min(j, inputChannels - 1))], accepted));
        if (!settled)
            mSettledChannels &= ~channelBit;
        if (accepted > 0 && !settled && j != block.pairedChannel)
            queueInput(block, j, queue);

        bool rested = false;
        consumed = hold ? holdChannel(block, j, queue, settled, rested) : interpolateChannel(block, j, queue);
        carryQueue(block, j, queue, consumed, settled, rested);
    }

    mWaiting = std::max(0, block.available - consumed);
}

int RateConverter::computeLatencySamples() const
{
    const double r = std::max(mRatio, 1e-9);
    if (usesHeldSinc())
    {
        if (std::abs(mRatio - 1.0) < 1e-12)
            return 0;
        double d = 0.0;
        if (!mSmoothingFilters.empty())
        {
            const double p = mSmoothingFilters[0].p;
            d = p / (1.0 - p) + 0.5;
        }
        return static_cast<int>(std::lround(0.5 / r + 32.0 + d));
    }
    return mAntiAliasLatency + mPostFilterLatency + static_cast<int>(std::ceil(2.0 / r));
}

} // namespace ovra
