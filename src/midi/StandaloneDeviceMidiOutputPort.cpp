#include "midi/StandaloneDeviceMidiOutputPort.h"

#include <algorithm>
#include <iostream>

namespace ovra
{
class StandaloneDeviceMidiOutputPort::SendingThread final : public juce::Thread
{
public:
    explicit SendingThread(StandaloneDeviceMidiOutputPort& port)
        : juce::Thread("Ovra MIDI output")
        , mPort(port)
    {
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            mPort.sendDue(false);
            wait(1);
        }
    }

private:
    StandaloneDeviceMidiOutputPort& mPort;
};

StandaloneDeviceMidiOutputPort::StandaloneDeviceMidiOutputPort() = default;

StandaloneDeviceMidiOutputPort::~StandaloneDeviceMidiOutputPort()
{
    close();
}

bool StandaloneDeviceMidiOutputPort::openDevice(const juce::String& identifier)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (isOpen() && identifier == deviceIdentifier)
        return true;
    close();
    if (identifier.isEmpty())
    {
        mLastError = "No MIDI output device was chosen.";
        return false;
    }
    mDevice = juce::MidiOutput::openDevice(identifier);
    if (mDevice == nullptr)
    {
        mLastError = "The MIDI output device \"" + identifier + "\" could not be opened.";
        std::cerr << "[Ovra:Midi] " << mLastError << std::endl;
        return false;
    }
    mLastError.clear();
    deviceIdentifier = identifier;
    mTimed.skipAll();
    mUntimed.skipAll();
    mWaitingCount = 0;
    mOpen.store(true, std::memory_order_release);
    mThread = std::make_unique<SendingThread>(*this);
    mThread->startThread();
    return true;
}

void StandaloneDeviceMidiOutputPort::close()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const bool wasOpen = mOpen.exchange(false, std::memory_order_acq_rel);
    if (mThread != nullptr)
    {
        mThread->stopThread(1000);
        mThread.reset();
    }
    if (wasOpen && mDevice != nullptr)
    {
        // What was queued leaves first, then every held note ends.
        sendDue(true);
        mOpen.store(true, std::memory_order_release);
        sendAllNotesOff();
        mOpen.store(false, std::memory_order_release);
        sendDue(true);
    }
    forgetHeldNotes();
    mDevice.reset();
    deviceIdentifier.clear();
}

void StandaloneDeviceMidiOutputPort::prepare(int, double sampleRate)
{
    mSampleRate.store(sampleRate > 0.0 ? sampleRate : 26040.0, std::memory_order_relaxed);
    reset();
}

void StandaloneDeviceMidiOutputPort::reset()
{
    forgetHeldNotes();
}

bool StandaloneDeviceMidiOutputPort::send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2,
                                          bool) noexcept
{
    if (!isOpen())
        return false;
    const double offsetMs = 1000.0 * std::max(0, sampleOffset) / mSampleRate.load(std::memory_order_relaxed);
    return mTimed.push({juce::Time::getMillisecondCounterHiRes() + offsetMs, status, data1, data2});
}

bool StandaloneDeviceMidiOutputPort::sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    if (!isOpen())
        return false;
    return mUntimed.push({0.0, status, data1, data2});
}

void StandaloneDeviceMidiOutputPort::sendDue(bool everything)
{
    mUntimed.drain([this](const TimedMessage& message) { sendToDevice(message); });
    mTimed.drain(
        [this](const TimedMessage& message)
        {
            if (mWaitingCount < ringCapacity)
                mWaiting[static_cast<size_t>(mWaitingCount++)] = message;
        });
    const double now = juce::Time::getMillisecondCounterHiRes();
    int kept = 0;
    for (int i = 0; i < mWaitingCount; ++i)
    {
        const auto& message = mWaiting[static_cast<size_t>(i)];
        if (everything || message.dueMs <= now)
            sendToDevice(message);
        else
            mWaiting[static_cast<size_t>(kept++)] = message;
    }
    mWaitingCount = kept;
}

void StandaloneDeviceMidiOutputPort::sendToDevice(const TimedMessage& message)
{
    if (mDevice == nullptr)
        return;
    const uint8_t bytes[3] = {message.status, message.data1, message.data2};
    const int size = juce::MidiMessage::getMessageLengthFromFirstByte(message.status);
    mDevice->sendMessageNow(juce::MidiMessage(bytes, size));
}
} // namespace ovra
