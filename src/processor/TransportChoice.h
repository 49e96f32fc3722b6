#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace ovra
{
class AudioEngine;

// Which transport the engine's next chunk follows: in the program the internal one, or the
// incoming MIDI clock while it is the sync source and the internal transport stands; inside a
// host the internal one while it plays (at the host's tempo), else the host's play-head. The
// host's tempo is kept for the message thread. Audio thread, except the setters and getters.
class TransportChoice
{
public:
    // chunkOffset: where the chunk starts in the device block, at the device rate.
    void choose(AudioEngine& engine, bool standalone, juce::AudioPlayHead* playHead, int chunkOffset,
                double deviceRate) noexcept;

    double hostTempo() const noexcept { return mHostTempo.load(std::memory_order_relaxed); }
    // The MIDI clock sync source is external (its settings applier writes it).
    void setFollowExternalClock(bool follow) noexcept { mFollowExternalClock.store(follow); }
    bool isFollowingExternalClock() const noexcept { return mFollowExternalClock.load(); }

private:
    // Inside a host, with the internal transport standing: the host's position at the chunk.
    static void followHost(AudioEngine& engine, juce::AudioPlayHead::PositionInfo info, int chunkOffset,
                           double deviceRate) noexcept;

    std::atomic<double> mHostTempo{0.0};
    std::atomic<bool> mFollowExternalClock{false};
};
} // namespace ovra
