#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace ovra
{
// Reads a channel selection such as "2,1" (first device input, then 1 for mono or 2 for
// stereo). Answers false, with first -1 and count 0, for anything else.
bool parseInputChannelSelection(const juce::String& text, int& first, int& count);

// The input device used for live sampling, independent of the output device the application
// drives. It owns a device manager that only ever opens an input (no outputs) and passes every
// block the device delivers to one block callback installed by its owner.
//
// Everything but the device callback runs on the message thread. The block callback runs on
// the input device's own audio thread and must be real-time safe.
class AudioInputManager : public juce::AudioIODeviceCallback
{
public:
    // (input channel pointers, number of input channels, number of samples), exactly as the
    // device delivers them.
    using BlockCallback = std::function<void(const float* const*, int, int)>;

    // Makes the device manager. The program uses a plain juce::AudioDeviceManager with the
    // platform's device types; a test passes one that holds device types of its own.
    using DeviceManagerFactory = std::function<std::unique_ptr<juce::AudioDeviceManager>()>;

    struct OpenResult
    {
        bool ok = false;
        juce::String error; // empty when ok
    };

    AudioInputManager();
    explicit AudioInputManager(DeviceManagerFactory factory);
    ~AudioInputManager() override;

    AudioInputManager(const AudioInputManager&) = delete;
    AudioInputManager& operator=(const AudioInputManager&) = delete;

    // Creates and initialises the device manager with no device open. Runs once; later calls
    // do nothing.
    void createDeviceManager();

    // Null until createDeviceManager.
    juce::AudioDeviceManager* getDeviceManager() const { return mDeviceManager; }

    // Installs the function that receives every input block. Safe to call while blocks flow:
    // the swap happens under the device manager's callback lock.
    void setBlockCallback(BlockCallback callback);

    // Input device names of every device type, in the types' order, each name once.
    juce::StringArray listInputDevices();

    // Opens (or reopens) preferredName, or the current type's default input when that name is
    // empty or gone, with numChannels inputs from firstChannel (channels 0 and 1 when no
    // explicit selection is given or the device cannot satisfy it). Does not start delivery.
    OpenResult openInputDevice(const juce::String& preferredName, int firstChannel, int numChannels);

    // Starts delivering the open device's blocks to the block callback.
    void registerCallback();
    bool isCallbackRegistered() const { return mCallbackRegistered; }

    // Stops delivery and closes the device. Once it returns no further block reaches the block
    // callback. Harmless when nothing is open.
    void closeInputDevice();

    // The input device name of the current device setup; empty when there is none.
    juce::String describeCurrentDevice() const;

    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

private:
    juce::String defaultInputDeviceName();
    juce::String applySetup(const juce::String& name, int firstChannel, int numChannels);
    bool openDeviceHasActiveInput() const;

    DeviceManagerFactory mFactory;
    std::unique_ptr<juce::AudioDeviceManager> mOwnedDeviceManager;
    juce::AudioDeviceManager* mDeviceManager = nullptr;
    bool mCallbackRegistered = false;
    BlockCallback mBlockCallback;
    bool mInitialised = false;
};
} // namespace ovra
