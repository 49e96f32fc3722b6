#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace ovra
{
class AudioEngine;
class Recorder;
} // namespace ovra

namespace ovra::app
{
// Tells when the running output device stops without being asked (a sound server that dies, a
// card pulled out) and when a device runs again. A loss stops the internal transport, since
// nothing plays it any more: the Run lamp goes out rather than staying lit over a frozen position.
// A recording pass ends with it, as the Stop key ends one: its step closes under its name and
// nothing stays armed, recording presses onto a transport that no longer moves.
// It reads the device manager on each of its change messages, so a device the user switches to
// (which runs by the time the message arrives) is no loss. Message thread only.
class AudioDeviceLossWatch : private juce::ChangeListener
{
public:
    enum class Change
    {
        lost,
        back,
    };

    // The texts the user is told (the device's name, or "The audio device" when it has none).
    static juce::String lostNotice(const juce::String& deviceName);
    static juce::String backNotice(const juce::String& deviceName);

    AudioDeviceLossWatch(juce::AudioDeviceManager& deviceManager, AudioEngine& engine, Recorder& recorder,
                         std::function<void(Change, const juce::String& deviceName)> tell);
    ~AudioDeviceLossWatch() override;

    // Whether the device was lost and has not run since.
    bool isLost() const noexcept { return mLost; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool deviceRuns() const;
    juce::String deviceName() const;

    juce::AudioDeviceManager& mDeviceManager;
    AudioEngine& mEngine;
    Recorder& mRecorder;
    std::function<void(Change, const juce::String&)> mTell;
    bool mRunning = false;
    bool mLost = false;
    juce::String mLostName;

    JUCE_DECLARE_NON_COPYABLE(AudioDeviceLossWatch)
};
} // namespace ovra::app
