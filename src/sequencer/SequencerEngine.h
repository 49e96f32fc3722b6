#pragma once

#include "sequencer/SequencerTrigger.h"
#include "sequencer/TransportSource.h"

#include <array>
#include <cstdint>

namespace ovra
{
// The sequencer as the audio engine runs it: once per block it writes the block's triggers,
// sorted by sample offset (releases first at equal offsets), and says whether the song has
// ended, which pads still hold a gated note and which stored mix the current song step
// recalls. This build plays no pattern yet, so every block has no triggers; the interface is
// the one the render merges sample by sample with its other event streams.
class SequencerEngine
{
public:
    static constexpr int maxTriggersPerBlock = 512;

    // Audio thread: renders the block and returns the number of triggers written.
    int render(const TransportPosition& position, int numSamples, double sampleRate) noexcept
    {
        (void)position;
        (void)numSamples;
        (void)sampleRate;
        mSongFinished = false;
        mHeldPadMask = 0;
        mMixIdForEngine = -1;
        return 0;
    }

    const SequencerTrigger* triggers() const noexcept { return mTriggers.data(); }
    // Set in the block in which a song that does not loop played out.
    bool isSongFinished() const noexcept { return mSongFinished; }
    // Bit p: pad p has a gated note that still sounds.
    uint32_t getHeldPadMask() const noexcept { return mHeldPadMask; }
    // The stored mix of the song step at the block start, -1 when the step recalls none.
    int32_t getMixIdForEngine() const noexcept { return mMixIdForEngine; }

private:
    std::array<SequencerTrigger, maxTriggersPerBlock> mTriggers{};
    bool mSongFinished = false;
    uint32_t mHeldPadMask = 0;
    int32_t mMixIdForEngine = -1;
};
} // namespace ovra
