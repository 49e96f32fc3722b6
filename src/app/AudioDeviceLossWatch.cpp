/*
 * Turns the device manager's change messages into one loss report and one return report per
 * outage. Each message samples whether the current device is open and playing and compares that
 * with the sample kept from the message before. On a loss, a running recording and the internal
 * transport are stopped before the callback is told.
 */
#include "app/AudioDeviceLossWatch.h"

#include "engine/AudioEngine.h"
#include "processor/Recorder.h"

namespace ovra::app
{
namespace
{
juce::String nameOrGeneric(const juce::String& deviceName)
{
    return deviceName.trim().isEmpty() ? juce::String("The audio device") : "Audio device \"" + deviceName.trim() + "\"";
}
} // namespace

juce::String AudioDeviceLossWatch::lostNotice(const juce::String& deviceName)
{
    return nameOrGeneric(deviceName)
           + " was lost: playback stopped. Ovra reconnects when it is back, or choose another in Options > Audio "
             "Device Setup...";
}

juce::String AudioDeviceLossWatch::backNotice(const juce::String& deviceName)
{
    return nameOrGeneric(deviceName) + " is back.";
}

// The first sample is taken here, so a device already playing can be reported lost on the very
// first message, while a start without a running device reports nothing.
AudioDeviceLossWatch::AudioDeviceLossWatch(juce::AudioDeviceManager& deviceManager,
                                           AudioEngine& engine,
                                           Recorder& recorder,
                                           std::function<void(Change, const juce::String&)> tell)
    : mDeviceManager(deviceManager)
    , mEngine(engine)
    , mRecorder(recorder)
    , mTell(std::move(tell))
    , mRunning(deviceRuns())
{
    mDeviceManager.addChangeListener(this);
}

AudioDeviceLossWatch::~AudioDeviceLossWatch()
{
    mDeviceManager.removeChangeListener(this);
}

bool AudioDeviceLossWatch::deviceRuns() const
{
    auto* device = mDeviceManager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen() && device->isPlaying();
}

// With no current device the name comes from the manager's setup, so a loss notice can still name
// the output.
juce::String AudioDeviceLossWatch::deviceName() const
{
    const auto* device = mDeviceManager.getCurrentAudioDevice();
    return device != nullptr ? device->getName() : mDeviceManager.getAudioDeviceSetup().outputDeviceName;
}

void AudioDeviceLossWatch::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const bool runs = deviceRuns();
    if (mRunning && !runs && !mLost)
    {
        mLost = true;
        mLostName = deviceName();
        if (mRecorder.isRecording())
            mRecorder.stop();
        mEngine.getInternalTransport().playing.store(false);
        if (mTell)
            mTell(Change::lost, mLostName);
    }
    else if (runs && mLost)
    {
        // Any device that runs ends the loss, so the name told here can differ from mLostName.
        mLost = false;
        if (mTell)
            mTell(Change::back, deviceName());
    }
    mRunning = runs;
}
} // namespace ovra::app
