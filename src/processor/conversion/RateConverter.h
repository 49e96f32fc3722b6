#pragma once

#include "dsp/AntiAliasLowPass.h"
#include "dsp/ConverterFilters.h"
#include "dsp/HeldSinc.h"
#include "dsp/LagrangeStream.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ovra
{

// Streaming sample-rate converter for multichannel float audio. Each process call takes the
// new input the caller has and produces exactly the output asked for; input not yet consumed
// waits in a per-channel queue. Feed no more than ceil(ratio x outputSamples) - waiting + 8
// input samples per call; anything the queue cannot take is dropped.
//
// Upsampling in HeldSinc mode reproduces the input as a band-limited staircase (the machine's
// sample-and-hold output), followed by a gentle one-pole smoothing; in Lagrange mode it
// interpolates and then runs an eighth-order Butterworth low-pass. Downsampling always runs a
// steep anti-alias low-pass at the source rate followed by Lagrange interpolation.
class RateConverter
{
public:
    enum Mode
    {
        Lagrange = 1,
        HeldSinc = 2,
    };

    RateConverter() { mLatency = computeLatencySamples(); }
    explicit RateConverter(int mode) : mMode(mode) { mLatency = computeLatencySamples(); }

    void setMode(int mode)
    {
        mMode = mode;
        mLatency = computeLatencySamples();
    }
    int mode() const { return mMode; }

    // Sizes everything for calls of up to blockSize output samples. Not on the audio thread.
    void prepare(int channels, int blockSize, double sourceRate, double targetRate);

    // Converts. Channels of `output` beyond those prepared are left alone. In HeldSinc mode a
    // channel from 1 to 63 whose bit in channelMask is clear is skipped and its output cleared;
    // when its bit returns it continues from channel 0's position with an empty history.
    void process(const float* const* input, int inputChannels, int inputSamples, juce::AudioBuffer<float>& output,
                 int outputSamples, std::uint64_t channelMask = ~std::uint64_t{0});
    // The same into raw channels (outputChannels pointers, each with room for outputCapacity
    // samples): no buffer object has to be made for a view of many channels.
    void process(const float* const* input, int inputChannels, int inputSamples, float* const* output,
                 int outputChannels, int outputCapacity, int outputSamples,
                 std::uint64_t channelMask = ~std::uint64_t{0});

    // Clears all history and the queue.
    void reset();
    // Whether a reset would change nothing the converter puts out from here on but where its
    // grid lies: in HeldSinc mode every channel's history and queue hold only +0.0f (or the
    // channel is skipped) and its smoothing has run down. False in every other mode.
    bool isAtRest() const noexcept;

    // In HeldSinc mode a channel whose history and queued input hold only +0.0f skips the
    // held-sinc work (and the smoothing once it has run down): its output is +0.0f, exactly what
    // the filters would give, and only its read position moves, bit for bit as the filters
    // would move it. On by default; turned off, every block runs the filters (the two give the
    // same output and state).
    void setSkipsSilence(bool skip) noexcept { mSkipsSilence = skip; }
    bool skipsSilence() const noexcept { return mSkipsSilence; }
    // How many channel blocks took the silent path since prepare or reset.
    std::int64_t silentChannelBlocks() const noexcept { return mSilentChannelBlocks; }
    // Of those, how many found the channel settled (channels 0 to 63 whose history and whole
    // queue are known to hold only +0.0f since an earlier block): such a block looks at its new
    // input only, and copies and moves no queued sample.
    std::int64_t settledChannelBlocks() const noexcept { return mSettledChannelBlocks; }

    // The converter's delay in output samples (worked out when the mode or the rates change,
    // not at every block that asks).
    int latencySamples() const { return mLatency; }

    double ratio() const { return mRatio; }
    int waitingSamples() const { return mWaiting; }
    // Input samples the queue holds at most (waiting ones included).
    int queueCapacity() const { return mQueue.getNumSamples(); }
    // Input samples the queue can still take.
    int freeInputSamples() const { return std::max(0, mQueue.getNumSamples() - mWaiting); }
    int channels() const { return mChannels; }
    bool isDownsampling() const { return mDownsampling; }

private:
    // Whether the given channel and the next one may be interpolated together: both take the
    // Lagrange path from the same position into outputs of their own, which do not lie over
    // the next channel's input.
    bool canInterpolatePair(int channel, int channels, const float* const* input, int inputChannels, int accepted,
                            float* const* output, int outputSamples) const noexcept;
    bool usesHeldSinc() const { return mMode == HeldSinc && !mDownsampling; }
    // The steps of process: channels woken from silence, a channel's input queued, its output
    // made by the held sinc or the Lagrange interpolator, and what its queue keeps for the next
    // call.
    struct Block;
    void wakeSilentChannels(int n, std::uint64_t channelMask) noexcept;
    void queueInput(const Block& block, int j, float* queue) noexcept;
    int holdChannel(Block& block, int j, float* queue, bool settled, bool& rested) noexcept;
    int interpolateChannel(Block& block, int j, float* queue) noexcept;
    void carryQueue(const Block& block, int j, float* queue, int consumed, bool settled,
                    bool rested) noexcept;
    int computeLatencySamples() const;

    int mMode = Lagrange;
    double mRatio = 1.0;
    int mChannels = 1;
    int mBlockSize = 1;
    int mWaiting = 0;
    bool mDownsampling = false;
    int mPostFilterLatency = 0;
    int mAntiAliasLatency = 0;
    int mLatency = 0;
    std::uint64_t mSilentChannels = 0;
    // Channels whose history and whole queue hold only +0.0f (see settledChannelBlocks).
    std::uint64_t mSettledChannels = 0;
    std::int64_t mSettledChannelBlocks = 0;
    bool mSkipsSilence = true;
    std::int64_t mSilentChannelBlocks = 0;

    std::vector<LagrangeStreamState> mInterpolators;
    std::vector<HeldSincState> mHoldStates;
    // The kernel's integrals of a block, worked out by its first channel for the others.
    HeldSincIntegrals mSharedIntegrals;
    std::vector<float> mKernelTable;
    std::vector<AntiAliasLowPass> mAntiAliasFilters;
    std::vector<ButterworthLowPass8> mButterworthFilters;
    std::vector<OnePoleLowPass> mSmoothingFilters;
    juce::AudioBuffer<float> mQueue;
};

} // namespace ovra
