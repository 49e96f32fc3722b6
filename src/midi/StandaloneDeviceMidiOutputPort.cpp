#include "midi/StandaloneDeviceMidiOutputPort.h"

#include "platform/LogLine.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace ovra
{
namespace
{
// How fast the line follows the blocks' end times, and how far off a block may be before the
// line starts again from it (a stalled or restarted device).
constexpr double lineFollow = 0.02;
constexpr double lineRestartMs = 100.0;

juce::MidiMessage messageOf(uint8_t status, uint8_t data1, uint8_t data2)
{
    const uint8_t bytes[3] = {status, data1, data2};
    const int size = std::clamp(juce::MidiMessage::getMessageLengthFromFirstByte(status), 1, 3);
    return juce::MidiMessage(bytes, size);
}
} // namespace

class StandaloneDeviceMidiOutputPort::DrainThread final : public juce::Thread
{
public:
    explicit DrainThread(StandaloneDeviceMidiOutputPort& port)
        : juce::Thread("Ovra MIDI out")
        , mPort(port)
    {
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            mPort.drainOnce();
            wait(1);
        }
    }

private:
    StandaloneDeviceMidiOutputPort& mPort;
};

StandaloneDeviceMidiOutputPort::StandaloneDeviceMidiOutputPort(const IPadManager* padManager)
    : MidiOutputPort(padManager)
    , clock([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    mDrainBuffer.ensureSize(8 * 1024);
}

StandaloneDeviceMidiOutputPort::~StandaloneDeviceMidiOutputPort()
{
    // A subclass's device is gone by now: close here only stops what this class owns.
    close();
}

bool StandaloneDeviceMidiOutputPort::openOutput(const juce::String& identifier)
{
    mOutput = juce::MidiOutput::openDevice(identifier);
    if (mOutput == nullptr)
        return false;
    mOutput->startBackgroundThread();
    return true;
}

juce::Array<juce::MidiDeviceInfo> StandaloneDeviceMidiOutputPort::availableDevices() const
{
    return juce::MidiOutput::getAvailableDevices();
}

void StandaloneDeviceMidiOutputPort::closeOutput()
{
    if (mOutput == nullptr)
        return;
    mOutput->stopBackgroundThread();
    mOutput.reset();
}

bool StandaloneDeviceMidiOutputPort::openDevice(const juce::String& identifier)
{
    if (isOpen() && identifier == deviceIdentifier)
        return true;
    close();
    if (identifier.isEmpty())
    {
        mLastError = "No MIDI output device was chosen.";
        return false;
    }
    if (!openOutput(identifier))
    {
        mLastError = "The MIDI output device \"" + identifier + "\" could not be opened.";
        platform::logLine("Midi", mLastError);
        return false;
    }
    mLastError.clear();
    deviceIdentifier = identifier;
    {
        const std::lock_guard<std::recursive_mutex> lock(mLock);
        mRing.skipAll();
    }
    // The line of a device open earlier has not followed the blocks since: the first block on
    // this one draws it again.
    mHaveLine.store(false, std::memory_order_release);
    mOpen.store(true, std::memory_order_release);
    if (startsDrainThread())
    {
        mDrainThread = std::make_unique<DrainThread>(*this);
        mDrainThread->startThread();
    }
    return true;
}

void StandaloneDeviceMidiOutputPort::close()
{
    const bool wasOpen = mOpen.exchange(false, std::memory_order_acq_rel);
    const auto start = juce::Time::getMillisecondCounter();
    while (mActiveCalls.load(std::memory_order_acquire) != 0 &&
           juce::Time::getMillisecondCounter() - start < static_cast<uint32_t>(maxCloseWaitMs))
        std::this_thread::yield();
    if (wasOpen)
    {
        // What was queued leaves first, then every held note ends.
        drainOnce();
        sendAllNotesOff();
    }
    if (mDrainThread != nullptr)
    {
        mDrainThread->stopThread(500);
        mDrainThread.reset();
    }
    closeOutput();
    deviceIdentifier.clear();
    const std::lock_guard<std::recursive_mutex> lock(mLock);
    mRing.skipAll();
}

void StandaloneDeviceMidiOutputPort::prepare(double sampleRate, int32_t maxBlockSize)
{
    MidiOutputPort::prepare(sampleRate, maxBlockSize);
    const std::lock_guard<std::recursive_mutex> lock(mLock);
    mDrainBuffer.clear();
    mDrainBuffer.ensureSize(static_cast<size_t>(std::max(1024, 8 * maxBlockSize)));
    mFitted = false;
    mMarginSamples = std::max(0, maxBlockSize);
    mHaveLine.store(false, std::memory_order_release);
    mLineMsPerSample.store(1000.0 / getSampleRate(), std::memory_order_release);
}

void StandaloneDeviceMidiOutputPort::reset()
{
    MidiOutputPort::reset();
    const std::lock_guard<std::recursive_mutex> lock(mLock);
    mRing.skipAll();
}

bool StandaloneDeviceMidiOutputPort::send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2,
                                          bool forwarded) noexcept
{
    if (!isOpen())
        return false;
    if (forwarded && !isNoteOff(status, data2) && mRing.waiting() >= ringCapacity - forwardedReserve)
    {
        mDroppedForwarded.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    if (mRing.waiting() >= ringCapacity - 1)
    {
        mDroppedFull.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const int64_t time = mSampleClock.load(std::memory_order_relaxed) + sampleOffset;
    return mRing.push({time, status, data1, data2, forwarded});
}

void StandaloneDeviceMidiOutputPort::flushPendingNoteOffs(int32_t numSamples) noexcept
{
    MidiOutputPort::flushPendingNoteOffs(numSamples);
    if (numSamples <= 0)
        return;
    const int64_t start = mSampleClock.load(std::memory_order_relaxed);
    // With no device open no message needs a place on the line: the clock is not read, and
    // the first block on a device starts a line of its own.
    if (isOpen())
        publishLine(start, mBlockClock != nullptr ? mBlockClock->take() : clock(), numSamples);
    else
        mFitted = false;
    mSampleClock.store(start + numSamples, std::memory_order_release);
}

// The line ties a block's first sample to the time its callback ran; blocks of varying length
// move neither the line nor the margin of one (the longest) block that messages are sent behind.
void StandaloneDeviceMidiOutputPort::publishLine(int64_t startSample, double callbackMs,
                                                 int32_t blockSamples) noexcept
{
    const double msPerSample = 1000.0 / getSampleRate();
    const double predicted = mFitInterceptMs + static_cast<double>(startSample) * msPerSample;
    const double error = callbackMs - predicted;
    if (!mFitted || std::abs(error) > lineRestartMs)
    {
        mFitInterceptMs = callbackMs - static_cast<double>(startSample) * msPerSample;
        mFitted = true;
    }
    else
        mFitInterceptMs += lineFollow * error;
    mMarginSamples = std::max(mMarginSamples, blockSamples);

    const uint32_t sequence = mLineSequence.load(std::memory_order_relaxed);
    mLineSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    mLineInterceptMs.store(mFitInterceptMs, std::memory_order_relaxed);
    mLineMsPerSample.store(msPerSample, std::memory_order_relaxed);
    mLineBlockMs.store(mMarginSamples * msPerSample, std::memory_order_relaxed);
    mLineSequence.store(sequence + 2, std::memory_order_release);
    mHaveLine.store(true, std::memory_order_release);
}

double StandaloneDeviceMidiOutputPort::dueTimeMs(int64_t stamp) const noexcept
{
    if (!mHaveLine.load(std::memory_order_acquire))
        return clock() + 1.0;
    for (;;)
    {
        const uint32_t before = mLineSequence.load(std::memory_order_acquire);
        const double intercept = mLineInterceptMs.load(std::memory_order_relaxed);
        const double msPerSample = mLineMsPerSample.load(std::memory_order_relaxed);
        const double blockMs = mLineBlockMs.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1u) == 0 && mLineSequence.load(std::memory_order_relaxed) == before)
            return intercept + static_cast<double>(stamp) * msPerSample + blockMs + 1.0;
        std::this_thread::yield();
    }
}

int StandaloneDeviceMidiOutputPort::drainOnce()
{
    const std::lock_guard<std::recursive_mutex> lock(mLock);
    // Until the first block has ended there is no line to place messages on: they wait for it
    // (a moment), rather than the first of them leaving a block ahead of the rest.
    if (!mHaveLine.load(std::memory_order_acquire))
        return 0;
    const int taken = mRing.drainInto(mTaken.data(), ringCapacity);
    if (taken <= 0)
        return 0;
    int64_t first = mTaken[0].time;
    for (int i = 1; i < taken; ++i)
        first = std::min(first, mTaken[static_cast<size_t>(i)].time);

    mDrainBuffer.clear();
    for (const bool forwarded : {false, true})
        for (int i = 0; i < taken; ++i)
        {
            const auto& message = mTaken[static_cast<size_t>(i)];
            if (message.forwarded != forwarded)
                continue;
            const uint8_t bytes[3] = {message.status, message.data1, message.data2};
            const int size =
                std::clamp(juce::MidiMessage::getMessageLengthFromFirstByte(message.status), 1, 3);
            const auto position = std::clamp<int64_t>(message.time - first, 0, INT32_MAX);
            mDrainBuffer.addEvent(bytes, size, static_cast<int>(position));
        }
    // A start already past (a late pass, a line not settled yet) moves to now with the
    // messages' spacing kept: the device would drop what is much too late.
    const double start = std::max(dueTimeMs(first), clock());
    sendBlock(mDrainBuffer, start, 1000.0 / mLineMsPerSample.load(std::memory_order_acquire));
    return taken;
}

void StandaloneDeviceMidiOutputPort::sendBlock(const juce::MidiBuffer& buffer, double startMs,
                                               double sampleRate)
{
    if (mOutput != nullptr)
        mOutput->sendBlockOfMessages(buffer, startMs, sampleRate);
}

void StandaloneDeviceMidiOutputPort::sendToDevice(const juce::MidiMessage& message)
{
    if (mOutput != nullptr)
        mOutput->sendMessageNow(message);
}

bool StandaloneDeviceMidiOutputPort::sendNow(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (!isOpen())
        return false;
    const std::lock_guard<std::recursive_mutex> lock(mLock);
    sendToDevice(messageOf(status, data1, data2));
    return isOpen();
}

bool StandaloneDeviceMidiOutputPort::sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    sendToDevice(messageOf(status, data1, data2));
    return true;
}
} // namespace ovra
