#pragma once

#include "realtime/AudioThreadWake.h"

#include "engine/VoiceRenderer.h"
#include "realtime/RenderCounters.h"
#include "realtime/Retirer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace ovra
{
// The file preview: a voice of its own that plays a decoded file into the first one or two
// output channels at the preview gain. A long file plays from its first seconds while the
// rest decodes, then continues on the whole sound.
//
// Threads: requests, publishing and the switches run on the message thread; renderStep runs
// on the audio thread. The message thread publishes a buffer (and its rate) before it moves
// the generation that makes the render look at it; replaced buffers are retired and held
// while the preview voice sounds.
class PreviewPlayer
{
public:
    explicit PreviewPlayer(const RenderCounters* counters)
        : mRetired(counters)
    {
    }

    PreviewPlayer(const PreviewPlayer&) = delete;
    PreviewPlayer& operator=(const PreviewPlayer&) = delete;

    // Message thread. A new request supersedes every earlier one; a stop too.
    int32_t beginRequest() noexcept { return ++mRequest; }
    bool isCurrentRequest(int32_t request) const noexcept { return request == mRequest; }
    void stop() noexcept
    {
        ++mRequest;
        // The stop covers the starts published so far, not one published after it before the
        // render next looks.
        mStoppedStartGeneration.store(mStartGeneration.load(std::memory_order_relaxed),
                                      std::memory_order_relaxed);
        mStoppedBufferGeneration.store(mBufferGeneration.load(std::memory_order_relaxed),
                                       std::memory_order_relaxed);
        mStopRequest.store(true, std::memory_order_release);
    }
    // A decoded sound for the current request: the first one starts a new voice; a later
    // one (the whole of a long file) lets a voice still playing the first seconds continue.
    void publish(bool first, std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate);

    // The preview's level (0..1, clamped), applied as it is added to the output.
    void setGain(float gain) noexcept;
    float getGain() const noexcept { return mGain.load(std::memory_order_relaxed); }

    bool isPlaying() const noexcept { return mPlaying.load(std::memory_order_acquire); }
    int32_t startCount() const noexcept { return mStartCount.load(std::memory_order_acquire); }
    // How often a voice was given the whole sound of a long file.
    int32_t bufferGeneration() const noexcept { return mBufferGeneration.load(std::memory_order_acquire); }

    // True while the preview voice sounds (the in-use test of retired preview buffers; the
    // retirer that holds them is the player's own).
    std::function<bool()> makeLivenessGuard() const;

    // Render stopped: the voice at the engine rate, its scratch buffer for the block size,
    // and everything back to rest (buffers retired; freed at once unless keep).
    void prepare(int blockSize, double rate, bool keep);
    void release(bool keep);

    // Audio thread: serves the stop, start and replacement requests and adds the voice into
    // the view at the preview gain (copies when the view is marked clear).
    void renderStep(float* const* view, int viewChannels, int numSamples, bool viewClear) noexcept;

    Retirer& retirer() noexcept { return mRetired; }

private:
    Retirer mRetired;
    // Message thread.
    int32_t mRequest = 0;
    std::unique_ptr<juce::AudioBuffer<float>> mBuffer;
    // Published to the render.
    WakingAtomic<const juce::AudioBuffer<float>*> mSound{nullptr};
    WakingAtomic<const juce::AudioBuffer<float>*> mReplacement{nullptr};
    WakingAtomic<double> mSoundRate{0.0};
    WakingAtomic<int32_t> mStartGeneration{0};
    WakingAtomic<int32_t> mBufferGeneration{0};
    std::atomic<int32_t> mStoppedStartGeneration{0};
    std::atomic<int32_t> mStoppedBufferGeneration{0};
    WakingAtomic<bool> mStopRequest{false};
    WakingAtomic<float> mGain{1.0f};
    // Written by the render.
    std::atomic<bool> mPlaying{false};
    std::atomic<int32_t> mStartCount{0};
    // Audio thread only.
    VoiceRenderer mVoice;
    juce::AudioBuffer<float> mVoiceBuffer;
    int32_t mPlayedStartGeneration = 0;
    int32_t mPlayedBufferGeneration = 0;
};
} // namespace ovra
