#pragma once

#include "processor/conversion/RateConverter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace ovra
{
class InputMonitorRing;
class LiveSampler;

// Carries the sampling input device's blocks to the render without a lock: the input
// device's thread copies each block into a ring of frames, and the render takes what has
// arrived at the start of each block, runs it through the live sampler and brings the
// processed signal to the machine rate for the input monitor.
//
// Input is dropped only while the hand-over is paused (re-prepare, offline render, stop) or
// when the ring is full because no render runs; both are counted.
//
// Threads: prepare, pause and resume on the message thread (prepare only while paused and
// while no render runs); pushInputBlock on the input device's thread; deliver on the render.
// The two real-time sides never allocate, lock or wait.
class LiveInputHandOver
{
public:
    static constexpr int blockFrames = 8192;     // frames the live sampler takes per call
    static constexpr int ringFrames = 1 << 16;   // about 1.4 s at 48 kHz
    static constexpr int converterHeadroom = 16; // output samples beyond the converter block

    LiveInputHandOver();

    LiveInputHandOver(const LiveInputHandOver&) = delete;
    LiveInputHandOver& operator=(const LiveInputHandOver&) = delete;

    // Sizes the processed block for `channels` (1 or 2) and the converter from the device
    // rate to the machine rate. Buffers are re-allocated only when their size changes.
    void prepare(int channels, double deviceRate, double machineRate);

    // Pause: blocks that arrive are dropped and counted, and what waited from before the pause
    // is thrown away by the next render. Resume: blocks flow again.
    void pause() noexcept;
    void resume() noexcept { mAccepting.store(true, std::memory_order_release); }
    bool isAccepting() const noexcept { return mAccepting.load(std::memory_order_acquire); }

    // Input device thread: one block as the device delivers it.
    void pushInputBlock(const float* const* inputs, int numChannels, int numSamples) noexcept;

    // Render: everything that has arrived goes through the sampler and, at the machine rate,
    // into the monitor ring. Returns the input frames taken.
    int deliver(LiveSampler& sampler, InputMonitorRing& monitor) noexcept;

    int channels() const noexcept { return mChannels; }
    // Converter block (output samples per call) plus the headroom.
    int convertedBlockSize() const noexcept { return mConverted.getNumSamples(); }
    double converterRatio() const noexcept { return mConverter.ratio(); }
    int waitingFrames() const noexcept;

    // Blocks dropped while paused, and blocks that found the ring full.
    int64_t blocksDroppedWhilePaused() const noexcept { return mPausedDrops.load(std::memory_order_relaxed); }
    int64_t blocksDroppedRingFull() const noexcept { return mOverflowDrops.load(std::memory_order_relaxed); }
    // Frames that waited at a pause and were thrown away.
    int64_t framesDiscarded() const noexcept { return mDiscardedFrames.load(std::memory_order_relaxed); }

private:
    void processPiece(LiveSampler& sampler, InputMonitorRing& monitor, uint32_t read, int frames) noexcept;

    std::vector<float> mRingLeft;
    std::vector<float> mRingRight;
    std::atomic<uint32_t> mWrite{0};
    std::atomic<uint32_t> mRead{0};
    std::atomic<bool> mAccepting{true};
    std::atomic<bool> mDiscardRequested{false};
    std::atomic<uint32_t> mDiscardMark{0};
    std::atomic<int64_t> mPausedDrops{0};
    std::atomic<int64_t> mOverflowDrops{0};
    std::atomic<int64_t> mDiscardedFrames{0};

    int mChannels = 2;
    juce::AudioBuffer<float> mInputPiece; // the ring's frames, planar, for the sampler
    juce::AudioBuffer<float> mProcessed;  // the sampler's output at the device rate
    RateConverter mConverter{RateConverter::Lagrange};
    juce::AudioBuffer<float> mConverted; // the processed signal at the machine rate
};
} // namespace ovra
