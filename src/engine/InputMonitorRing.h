#pragma once

#include "realtime/AudioThreadWake.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace ovra
{
// Carries the processed sampling input to the main output so that it can be heard while
// sampling. One side (the input device's thread, or the render's file step) pushes whole
// blocks; the render mixes what has arrived near the end of every block.
//
// Single producer, single consumer: the write counter is advanced only after the samples are
// in place, the read counter only after they were mixed. Both counters only grow; counter i
// lives in slot i & (capacity - 1). prepare runs on the message thread while neither side runs.
class InputMonitorRing
{
public:
    static constexpr int minimumCapacity = 16384;

    // Smallest power of two that holds max(16384, 8 x blockSize) samples.
    static int capacityForBlockSize(int blockSize);

    // Message thread, neither side running: sizes (re-allocating only when the capacity
    // changes) and clears the ring and empties it.
    void prepare(int blockSize);

    // Producer side; real-time safe. A block that does not fit is dropped whole. A mono block
    // is written to both sides. Nothing is written while monitoring is off.
    void pushMonitorBlock(const juce::AudioBuffer<float>& block, int numSamples);

    // Consumer side (the render); real-time safe. Adds what has arrived, at most numSamples,
    // to the output's first one or two channels. With monitoring off the waiting samples are
    // skipped, so nothing old is heard when it comes back on.
    void mixMonitor(juce::AudioBuffer<float>& output, int numSamples);
    // The same on plain channel pointers (the render's output view), each of numSamples.
    void mixMonitor(float* const* channels, int numChannels, int numSamples) noexcept;

    void setEnabled(bool enabled) noexcept { mEnabled.store(enabled, std::memory_order_relaxed); }
    bool isEnabled() const noexcept { return mEnabled.load(std::memory_order_relaxed); }

    // Level at which the monitored input is mixed (1 = unity, the default).
    void setGain(float gain) noexcept { mGain.store(gain, std::memory_order_relaxed); }
    float getGain() const noexcept { return mGain.load(std::memory_order_relaxed); }

    int capacity() const noexcept { return mCapacity; }
    // Samples pushed and not yet mixed.
    int waiting() const noexcept;

private:
    juce::AudioBuffer<float> mRing;
    int mCapacity = 0;
    WakingAtomic<uint32_t> mWrite{0};
    std::atomic<uint32_t> mRead{0};
    WakingAtomic<bool> mEnabled{true};
    WakingAtomic<float> mGain{1.0f};
};
} // namespace ovra
