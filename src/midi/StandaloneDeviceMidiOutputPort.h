#pragma once

#include "midi/PadNotePort.h"
#include "realtime/SpscRing.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace ovra
{
// The MIDI output of the standalone application: a hardware MIDI output device. What the
// engine sends during a block waits in a time-stamped ring (1024 messages) and the port's
// own sending thread passes it to the device when it is due; messages sent outside any
// block (all notes off, Stop) wait in a ring of their own and leave first.
//
// While no device is open the port refuses every message.
//
// Threads: onPadEvent, flushPendingNoteOffs and send on the audio thread; sendUntimed on
// the message thread; openDevice, close, prepare and reset on the message thread.
class StandaloneDeviceMidiOutputPort final : public PadNotePort
{
public:
    static constexpr int ringCapacity = 1024;

    StandaloneDeviceMidiOutputPort();
    ~StandaloneDeviceMidiOutputPort() override;

    StandaloneDeviceMidiOutputPort(const StandaloneDeviceMidiOutputPort&) = delete;
    StandaloneDeviceMidiOutputPort& operator=(const StandaloneDeviceMidiOutputPort&) = delete;

    // The identifier of the open output device; empty while closed.
    juce::String deviceIdentifier;

    // Opens the output device with that identifier (true at once when it is already open on
    // it), closing the previous one first. False, with the port closed and the reason in
    // getLastError, when the device cannot be opened.
    bool openDevice(const juce::String& identifier);
    // Stops the sending thread, sends all notes off, closes the device.
    void close();
    bool isOpen() const noexcept { return mOpen.load(std::memory_order_acquire); }
    // Why the last openDevice failed; empty after a success.
    const juce::String& getLastError() const noexcept { return mLastError; }

    // Message thread, no block rendering. A rate that is not positive counts as 26040 Hz.
    void prepare(int maxBlockSize, double sampleRate);
    void reset();

    void flushPendingNoteOffs(int32_t) noexcept override {}
    bool send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2, bool forwarded) noexcept override;
    bool sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept override;

    // Messages refused because a ring was full.
    int32_t droppedMessages() const noexcept { return mTimed.dropped() + mUntimed.dropped(); }

private:
    struct TimedMessage
    {
        double dueMs = 0.0; // on the high-resolution millisecond counter
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
    };

    class SendingThread;

    // Sending thread (or close, once the thread stopped): hands what is due to the device.
    void sendDue(bool everything);
    void sendToDevice(const TimedMessage& message);

    std::recursive_mutex mMutex;
    std::unique_ptr<juce::MidiOutput> mDevice;
    std::unique_ptr<SendingThread> mThread;
    std::atomic<bool> mOpen{false};
    std::atomic<double> mSampleRate{26040.0};
    juce::String mLastError;
    SpscRing<TimedMessage, ringCapacity> mTimed;
    SpscRing<TimedMessage, ringCapacity> mUntimed;
    // The sending thread's messages taken from the timed ring but not due yet.
    std::array<TimedMessage, ringCapacity> mWaiting{};
    int mWaitingCount = 0;
};
} // namespace ovra
