#pragma once

#include "realtime/AudioThreadWake.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// The sidechain keys of one block: a pair of 64-channel buffers that alternate every block.
// The pad renderer writes each pad's mono sum (pads 0..31 on channels 0..31) and each
// group's (group g on channel 31 + g) into the buffer of the current block while effect
// chains read the other one, so a chain keyed by a pad or group hears it one block late.
//
// Keys cost a pass over every sounding pad and group each span, so only channels somebody
// reads are written: an effect list that reads a channel subscribes to it while it is
// published, and the renderer asks isSubscribed before it writes a key.
//
// prepare runs on the message thread with the render stopped; subscribe and unsubscribe on
// any thread; everything else runs on the audio thread without locking or allocating.
class SidechainKeyBus
{
public:
    // A channel for each of the 32 pads, then one for each of the 32 groups (this layer lies
    // below the pad numbering; the pad renderer checks that the counts agree with it).
    static constexpr int padChannels = 32;
    static constexpr int groupChannels = 32;
    static constexpr int numChannels = padChannels + groupChannels;

    // Channel of a pad (0..31) and of a group (1..32).
    static constexpr int padChannel(int pad) noexcept { return pad; }
    static constexpr int groupChannel(int group) noexcept { return padChannels + group - 1; }

    // Both buffers get 64 channels of max(blockSize, 1) samples (rounded up to a multiple
    // of four), reallocated only when the size changed, and are cleared; the length is
    // max(blockSize, 1), the written buffer 0 and the read buffer 1; the pair is enabled.
    void prepare(int blockSize);

    // Any thread: asks the next beginBlock to clear both buffers.
    void requestClear() noexcept { mClearRequest.store(true, std::memory_order_release); }

    // Audio thread, at the start of a block: clears the buffer this block writes (unless it
    // is already marked clear), and both when asked to.
    void beginBlock() noexcept;
    // Audio thread, at the end of a block: what this block wrote becomes readable.
    void endBlock() noexcept;
    // Clears both buffers (a reset of every chain): done at once, so call it only where the
    // render does not run, or from the audio thread.
    void clearBoth() noexcept;

    // Any thread: one more (or one fewer) reader of the channel's key; channels outside
    // 0..63 are ignored. Every subscribe is matched by one unsubscribe.
    void subscribe(int channel) noexcept;
    void unsubscribe(int channel) noexcept;
    // Audio thread: whether any reader wants the channel's key.
    bool isSubscribed(int channel) const noexcept
    {
        return channel >= 0 && channel < numChannels &&
               mSubscribers[static_cast<size_t>(channel)].load(std::memory_order_relaxed) > 0;
    }

    bool isEnabled() const noexcept { return mEnabled.load(std::memory_order_acquire); }
    int getLength() const noexcept { return mLength; }

    // Audio thread: adds (left + right) / 2 of the span into the channel of the written
    // buffer from startSample on, cut at the pair's length. right may equal left.
    void addKey(int channel, const float* left, const float* right, int startSample, int numSamples) noexcept;

    // Audio thread: the channel of the readable buffer from offset on, when the pair is
    // enabled, the channel exists and offset + numSamples lies within the valid length;
    // null otherwise.
    const float* readKey(int channel, int offset, int numSamples) const noexcept;

    const juce::AudioBuffer<float>& getWritten() const noexcept
    {
        return mBuffers[static_cast<size_t>(mWritten)];
    }
    const juce::AudioBuffer<float>& getReadable() const noexcept
    {
        return mBuffers[static_cast<size_t>(mRead)];
    }

private:
    std::array<juce::AudioBuffer<float>, 2> mBuffers;
    int mWritten = 0;
    int mRead = 1;
    int mLength = 1;
    WakingAtomic<bool> mEnabled{false};
    WakingAtomic<bool> mClearRequest{false};
    std::array<WakingAtomic<int32_t>, numChannels> mSubscribers{};
};
} // namespace ovra
