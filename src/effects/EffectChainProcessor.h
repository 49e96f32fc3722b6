#pragma once

#include "engine/BlockTransportInfo.h"

#include <atomic>
#include <cstdint>

namespace ovra
{
// The render side of one effect chain (a pad's, a group's or the master's): what the audio
// thread calls to run the chain's active effects over a stereo span. This build has no
// effects behind it yet, so the chain passes audio through unchanged and adds no latency.
class EffectChainProcessor
{
public:
    EffectChainProcessor() noexcept
        : mChainId(nextChainId())
    {
    }

    EffectChainProcessor(const EffectChainProcessor&) = delete;
    EffectChainProcessor& operator=(const EffectChainProcessor&) = delete;

    // Message thread, render stopped.
    void prepare(int blockSize, double sampleRate) noexcept
    {
        mBlockSize = blockSize < 1 ? 1 : blockSize;
        mSampleRate = sampleRate;
    }

    // Audio thread: processes channels[0..1] over [startSample, startSample + numSamples) in
    // place. A null transport means 120 bpm, position 0, stopped.
    void process(float* const* channels, int numSamples, int startSample,
                 const BlockTransportInfo* transport) noexcept
    {
        (void)channels;
        (void)numSamples;
        (void)startSample;
        (void)transport;
    }

    // Audio thread: clears the effects' tails and delay lines.
    void resetEffects() noexcept {}

    // Sum of the active effects' latencies, in samples.
    int getLatencySamples() const noexcept { return 0; }

    // True while the chain has an effect that would still ring after its input fell silent.
    bool hasActiveEffects() const noexcept { return false; }

    uint64_t getChainId() const noexcept { return mChainId; }
    int getBlockSize() const noexcept { return mBlockSize; }
    double getSampleRate() const noexcept { return mSampleRate; }

private:
    static uint64_t nextChainId() noexcept
    {
        static std::atomic<uint64_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    uint64_t mChainId;
    int mBlockSize = 1;
    double mSampleRate = 44100.0;
};
} // namespace ovra
