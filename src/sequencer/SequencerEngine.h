#pragma once

#include "sequencer/TransportSource.h"

#include <array>
#include <cstdint>

namespace ovra
{
// One pad event the sequencer wants played in the current block.
struct SequencerTrigger
{
    int32_t sampleOffset = 0;
    int32_t pad = -1;
    float velocity = 1.0f;
    bool noteOn = true;
    float pitchOffset = 0.0f;
    bool hasStart = false;
    float startPoint = 0.0f;
    bool hasEnd = false;
    float endPoint = 1.0f;
};

// The sequencer as the audio engine runs it: once per block it writes the block's
// triggers. This build plays no sequence yet, so every block has none; the interface is
// the one the render merges sample by sample with its other event streams.
class SequencerEngine
{
public:
    static constexpr int maxTriggersPerBlock = 512;

    // Audio thread: renders the block and returns the number of triggers written.
    int render(double sampleRate, const TransportPosition& position, int numSamples) noexcept
    {
        (void)sampleRate;
        (void)position;
        (void)numSamples;
        mSoundingMask = 0;
        return 0;
    }

    const SequencerTrigger* triggers() const noexcept { return mTriggers.data(); }
    bool hasEnded() const noexcept { return mEnded; }
    uint32_t soundingMask() const noexcept { return mSoundingMask; }
    int32_t currentMixIndex() const noexcept { return -1; }

private:
    std::array<SequencerTrigger, maxTriggersPerBlock> mTriggers{};
    bool mEnded = false;
    uint32_t mSoundingMask = 0;
};
} // namespace ovra
