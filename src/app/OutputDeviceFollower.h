#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace ovra
{
class SettingsStore;
} // namespace ovra

namespace ovra::app
{
// Calls a function on the message thread whenever the system's default output may have
// changed. Linux has no notification for that: the listener rescans the current device type
// every two seconds (which also notices a sound server that went away or came back) and
// calls the function after each scan. Once `needless` says a scan could find nothing new it
// stops looking, so that at rest it wakes nothing; its owner wakes it again whenever what
// `needless` reads may have changed. Calls that arrive after removal find the shared alive
// flag false and do nothing.
class DefaultOutputListener : private juce::Timer
{
public:
    static constexpr int rescanIntervalMs = 2000;

    DefaultOutputListener(juce::AudioDeviceManager& deviceManager, std::function<void()> onChange,
                          std::function<bool()> needless = {});
    ~DefaultOutputListener() override;

    // Unregisters: later notifications do nothing.
    void remove();
    // Looks again every two seconds until a look finds it needless (after removal: nothing).
    void wake();
    // Whether it looks every two seconds (false at rest).
    bool isLooking() const noexcept { return isTimerRunning(); }
    // How many scans it made.
    int scans() const noexcept { return mScans; }

private:
    void timerCallback() override;

    juce::AudioDeviceManager& mDeviceManager;
    std::function<void()> mOnChange;
    std::function<bool()> mNeedless;
    std::shared_ptr<std::atomic<bool>> mAlive = std::make_shared<std::atomic<bool>>(true);
    int mScans = 0;
};

// Keeps the output device of the device manager, the setting `selectedOutputDevice` and the
// system default output in step: with no device chosen the program follows the default; a
// chosen device is returned to whenever it is listed again; a device the user picks in the
// audio settings is remembered, except that picking the default while following it keeps
// following. A device that is not running counts as none, so a sound server that comes back
// is opened again, also when it is back before the next look. A target that fails to open is
// tried again only when the list of outputs changes. Message thread only: devices are only
// ever reopened from here. At rest (the wanted JACK output playing) it does not look; a message
// of the device manager (a device started, stopped or changed) or a change of the setting makes
// it look again.
class OutputDeviceFollower : public juce::ChangeListener, private juce::ValueTree::Listener
{
public:
    struct DeviceState
    {
        juce::StringArray outputs;
        juce::String defaultOutput;
        juce::String current;
    };

    OutputDeviceFollower(juce::AudioDeviceManager& deviceManager, SettingsStore& settings);
    ~OutputDeviceFollower() override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void sync();

    static DeviceState readDeviceState(juce::AudioDeviceManager& deviceManager);

    // How often the default output was looked for by a scan (for tests).
    int rescans() const noexcept { return mDefaultOutputListener->scans(); }
    // Whether it looks every two seconds (for tests).
    bool isLooking() const noexcept { return mDefaultOutputListener->isLooking(); }

private:
    // The setting changed, or the store took the settings file's values (another process may
    // have chosen an output): it looks again.
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected(juce::ValueTree& tree) override;
    // Whether a scan could change nothing: a JACK output runs and is the one wanted.
    bool playsWantedJackOutput() const;
    void remember(const DeviceState& state);

    juce::AudioDeviceManager& mDeviceManager;
    SettingsStore& mSettings;
    juce::StringArray mKnownOutputs;
    juce::String mLastDefault;
    juce::String mLastCurrent;
    juce::String mLastApplied;
    bool mApplying = false;
    std::unique_ptr<DefaultOutputListener> mDefaultOutputListener;

    JUCE_DECLARE_NON_COPYABLE(OutputDeviceFollower)
};
} // namespace ovra::app
