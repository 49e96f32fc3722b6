#pragma once

#include "engine/PadCommandQueue.h"
#include "sequencer/InternalTransportSource.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace ovra
{
// The audio engine.
//
// Threads: every setter here runs on the message thread. The master output gain is
// the one value the render reads on the audio thread; it is a single atomic float, so
// neither side ever waits for the other.
class AudioEngine : public juce::ChangeBroadcaster
{
public:
    AudioEngine() = default;
    ~AudioEngine() override = default;

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The live master output gain, linear (1 = unity). A plain read, no side effect.
    float getMasterOutputGain() const noexcept;

    // Floors the gain at 0 (NaN gives 0; there is no upper bound, callers clamp) and
    // stores it. When the stored value changed, listeners get an asynchronous change
    // message and the document-change callback runs.
    void setMasterOutputGain(float gain);

    // Installed by whoever tracks unsaved changes of the document; empty by default.
    void setDocumentChangeCallback(std::function<void()> callback);

    // Queues a cut of the pad's voices for the next block; pads outside 0..31 are
    // ignored and a full queue drops the command.
    void cutPad(int pad) noexcept { mPadCommands.cutPad(pad); }

    // True when the last block played from the host's transport or a MIDI clock rather
    // than the engine's own clock. Written by the render, read on the message thread.
    bool isTransportExternal() const noexcept { return mTransportExternal.load(std::memory_order_acquire); }

    // The engine's own clock, owned for the engine's whole life.
    InternalTransportSource& getInternalTransport() noexcept { return mInternalTransport; }
    const InternalTransportSource& getInternalTransport() const noexcept { return mInternalTransport; }

    // The producer side of the pad command ring (message thread).
    PadCommandQueue& getPadCommands() noexcept { return mPadCommands; }

private:
    std::atomic<float> mMasterOutputGain{1.0f};
    std::function<void()> mOnDocumentChange;
    PadCommandQueue mPadCommands;
    InternalTransportSource mInternalTransport;
    std::atomic<bool> mTransportExternal{false};
};
} // namespace ovra
