#pragma once

#include "realtime/AudioThreadWake.h"

#include "midi/MidiOutputPort.h"
#include "realtime/BlockClock.h"
#include "realtime/SpscRing.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ovra
{
// The MIDI output of the standalone application: one hardware MIDI output chosen by the user.
// The audio thread stamps each message with the port's running sample clock (64-bit) and
// queues it in a lock-free ring of 1024; a drain thread ("Ovra MIDI out") takes the ring every
// millisecond and hands it to the device as one scheduled block.
//
// Timing: after every block on an open device the audio thread publishes the sample clock of
// the block's start and the time its callback ran, smoothed into a line from sample clock to
// milliseconds; a message stamped s leaves at line(s) + one (the longest) block + 1 ms, so
// messages keep their sample distance across drain passes and blocks (nothing restarts at
// "now"). A closed port's blocks only move the sample clock: they read no time.
//
// While closed the port refuses every timed message. Forwarded messages meet a reserve: with
// 896 messages waiting only note-offs and the port's own messages get in.
//
// Threads: onPadEvent, flushPendingNoteOffs, thru and send on the audio thread; openDevice,
// close, prepare, reset, sendNow and sendUntimed on the message thread.
class StandaloneDeviceMidiOutputPort : public MidiOutputPort
{
public:
    static constexpr int ringCapacity = 1024;
    static constexpr int forwardedReserve = 128;
    static constexpr int maxCloseWaitMs = 250;

    explicit StandaloneDeviceMidiOutputPort(const IPadManager* padManager = nullptr);
    ~StandaloneDeviceMidiOutputPort() override;

    // The identifier of the open output device; empty while closed.
    juce::String deviceIdentifier;

    // Opens the output with that identifier (true at once when it is open on it already),
    // closing the previous one first. False, with the port closed and the reason in
    // getLastError, when the device cannot be opened.
    bool openDevice(const juce::String& identifier);
    // Sends all notes off, stops the drain thread and closes the device.
    void close();
    bool isOpen() const noexcept { return mOpen.load(std::memory_order_acquire); }
    // The output devices there are to open, in the system's order.
    virtual juce::Array<juce::MidiDeviceInfo> availableDevices() const;
    const juce::String& getLastError() const noexcept { return mLastError; }

    void prepare(double sampleRate, int32_t maxBlockSize) override;
    void reset() override;
    void flushPendingNoteOffs(int32_t numSamples) noexcept override;
    bool sendNow(uint8_t status, uint8_t data1, uint8_t data2) override;
    bool canSend() const noexcept override { return isOpen(); }
    bool send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2, bool forwarded) noexcept override;
    bool sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept override;

    // Hands a block to the device: each message leaves at startMs + position x 1000 / sampleRate
    // on the high-resolution millisecond counter. Drain thread.
    virtual void sendBlock(const juce::MidiBuffer& buffer, double startMs, double sampleRate);
    // Sends one message now.
    virtual void sendToDevice(const juce::MidiMessage& message);

    // Engine samples of every block ended since the port was built.
    int64_t getSampleClock() const noexcept { return mSampleClock.load(std::memory_order_acquire); }
    // When a message stamped at this sample clock leaves (ms on the high-resolution counter).
    double dueTimeMs(int64_t stamp) const noexcept;
    int32_t waitingMessages() const noexcept { return mRing.waiting(); }
    // One drain pass (what the drain thread does every millisecond); returns how many it sent.
    int drainOnce();

    // The time in milliseconds on the high-resolution counter (set before the port opens).
    std::function<double()> clock;
    // Where the block's reading of the clock is left by what ran before in the block: the end
    // of a block takes the time from there instead of reading `clock` (set while no block
    // renders; null for none).
    void setBlockClock(BlockClock* blockClock) noexcept { mBlockClock = blockClock; }

protected:
    // Opens the device and starts its sending thread; false when it cannot be opened.
    virtual bool openOutput(const juce::String& identifier);
    // Stops and deletes the device.
    virtual void closeOutput();
    // Whether an open device gets the drain thread (else drainOnce is called by hand).
    virtual bool startsDrainThread() const { return true; }

private:
    struct Queued
    {
        int64_t time = 0; // the port's sample clock
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
        bool forwarded = false;
    };
    class DrainThread;

    void publishLine(int64_t startSample, double callbackMs, int32_t blockSamples) noexcept;

    std::recursive_mutex mLock;
    SpscRing<Queued, ringCapacity> mRing;
    std::array<Queued, ringCapacity> mTaken{};
    std::atomic<int64_t> mSampleClock{0};
    juce::MidiBuffer mDrainBuffer;
    WakingAtomic<bool> mOpen{false};
    BlockClock* mBlockClock = nullptr;
    std::unique_ptr<juce::MidiOutput> mOutput;
    std::unique_ptr<DrainThread> mDrainThread;
    juce::String mLastError;

    // The line from sample clock to milliseconds, written by the audio thread under a sequence
    // counter (odd while being written) and read by the drain thread.
    std::atomic<uint32_t> mLineSequence{0};
    std::atomic<double> mLineInterceptMs{0.0};
    std::atomic<double> mLineMsPerSample{1000.0 / defaultSampleRate};
    std::atomic<double> mLineBlockMs{0.0};
    std::atomic<bool> mHaveLine{false};
    // The audio thread's own copy of the line's intercept, and the longest block (prepared or
    // seen) that messages are sent behind.
    double mFitInterceptMs = 0.0;
    int32_t mMarginSamples = 0;
    bool mFitted = false;
};
} // namespace ovra
