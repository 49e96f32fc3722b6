#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>

namespace ovra
{
// Carries the host slots' new values to a host that does not drive the plug-in's message thread
// (no editor open: the framework runs the plug-in's messages on a thread of its own, which the
// host never accepts a call on). A value is posted from the message thread and sent from a
// thread of the courier's, which the framework's wrapper does not take for the message thread:
// it passes the value to the host with the next audio block, as a parameter change of the block
// (VST3: the process call's output parameter changes). Gestures are not carried: a host begins
// and ends them only on its own thread.
//
// The courier sends only while the host processes the plug-in (between prepare and release) and
// until the host lets the plug-in go: a host tears an instance down only after it stopped
// processing it, and stop() returns once no send runs.
//
// post and withdraw: message thread. start and stop: the host's thread (prepare, release,
// destruction). The courier's thread takes no lock the audio thread takes.
class HostValueCourier final : private juce::Thread
{
public:
    static constexpr int slotCapacity = 66;

    HostValueCourier();
    ~HostValueCourier() override;
    HostValueCourier(const HostValueCourier&) = delete;
    HostValueCourier& operator=(const HostValueCourier&) = delete;

    // The parameter of slot n; set before the first start.
    void setParameter(int slot, juce::AudioProcessorParameter* parameter) noexcept;

    // The newest value of a slot goes to the host; an older one still waiting is dropped.
    void post(int slot, float value) noexcept;
    // The slot's waiting value is not sent (the host was told on its own thread meanwhile).
    void withdraw(int slot);

    // Sending begins (the host prepared the plug-in) or ends; stop waits for a send that runs.
    void start();
    void stop();

    bool isSending() const noexcept { return mOpen.load(); }
    // Values sent so far (tests).
    int sentCount() const noexcept { return mSent.load(); }

private:
    void run() override;
    void sendWaiting();

    std::array<juce::AudioProcessorParameter*, slotCapacity> mParameters{};
    std::array<std::atomic<float>, slotCapacity> mValues{};
    std::array<std::atomic<bool>, slotCapacity> mWaiting{};
    juce::WaitableEvent mWake;
    // Held for each round of sends: stop and withdraw wait for it.
    std::mutex mSending;
    std::atomic<bool> mOpen{false};
    std::atomic<int> mSent{0};
};
} // namespace ovra
