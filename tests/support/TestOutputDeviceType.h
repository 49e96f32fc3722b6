#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace ovra::test
{
struct TestOutputDeviceSpec
{
    TestOutputDeviceSpec(juce::String deviceName, int outputs = 2) : name(std::move(deviceName)), numOutputs(outputs) {}

    juce::String name;
    int numOutputs = 2;
    double sampleRate = 48000.0;
    int blockSize = 64;
    juce::String openError; // when set, opening the device fails with this text
    // What the device offers besides (empty: only the rate and block size above); an open
    // device runs at the rate and size it was opened with.
    juce::Array<double> sampleRates;
    juce::Array<int> bufferSizes;
};

// What the open devices of a type played: the last block of every output, the number of
// blocks, and whether a device of the type is running. Shared with the devices.
struct TestOutputRecord
{
    std::mutex mutex;
    std::vector<std::vector<float>> lastBlock;
    std::atomic<int> blocks{0};
    std::atomic<int> opens{0};
    juce::StringArray openedNames;

    std::vector<std::vector<float>> snapshot()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return lastBlock;
    }
};

// A device built from the given TestOutputDeviceSpec that plays into the record (for other
// scripted types that have outputs).
juce::AudioIODevice* makeTestOutputDevice(const juce::String& typeName, const TestOutputDeviceSpec& spec,
                                          std::shared_ptr<TestOutputRecord> record);

// A device type for tests that stands in for a sound card's outputs: it lists output-only
// devices built from specs (with a default among them), and an open device calls its callback
// on its own thread with output buffers it fills with a marker value (9) before each block,
// so that a test sees which outputs the callback wrote. Add it to a juce::AudioDeviceManager
// before the manager is initialised.
class TestOutputDeviceType : public juce::AudioIODeviceType
{
public:
    TestOutputDeviceType(const juce::String& typeName, std::vector<TestOutputDeviceSpec> devices, int defaultIndex = 0);

    // Replaces the device list and the default, as when a device is plugged or unplugged or
    // the system default changes; listeners are told.
    void setDevices(std::vector<TestOutputDeviceSpec> devices, int defaultIndex);

    const std::shared_ptr<TestOutputRecord>& record() const { return mRecord; }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    static constexpr float marker = 9.0f;

private:
    std::vector<TestOutputDeviceSpec> mDevices;
    int mDefaultIndex = 0;
    std::shared_ptr<TestOutputRecord> mRecord = std::make_shared<TestOutputRecord>();
};
} // namespace ovra::test
