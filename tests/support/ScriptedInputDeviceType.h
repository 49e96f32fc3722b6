#pragma once

#include "support/TestOutputDeviceType.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <vector>

namespace ovra::test
{
// What one scripted input device is and what it plays. On its own thread the device delivers
// silentBlocks blocks of silence, then burstBlocks blocks of the burst, then silence for as
// long as it runs. In the burst, device input channel c carries burstValue(c) with the sign
// alternating from sample to sample, so a test can tell which device channel reached it.
struct ScriptedInputDeviceSpec
{
    juce::String name;
    int numInputs = 2;
    double sampleRate = 48000.0;
    int blockSize = 256;
    int silentBlocks = 4;
    int burstBlocks = 4;
    int blockIntervalMs = 1; // pause between blocks: the device runs faster than real time
    juce::String openError;  // when set, opening the device fails with this text

    // A held device delivers uncounted silence until its type releases it, so that a test can
    // start listening before the script begins.
    bool holdUntilReleased = false;

    // The names the device gives its inputs ("In 1", "In 2"... when empty).
    juce::StringArray channelNames;

    static float burstValue(int deviceChannel) { return 0.125f * static_cast<float>(deviceChannel + 1); }
};

// A device type for tests that stand in for a sound card: it lists input-only devices
// built from specs (and, when given, output devices as TestOutputDeviceType makes them), and
// its devices deliver their script to the callback on their own thread. Add it to a juce::AudioDeviceManager before the manager is
// initialised and it is the only type the manager knows.
class ScriptedInputDeviceType : public juce::AudioIODeviceType
{
public:
    ScriptedInputDeviceType(const juce::String& typeName, std::vector<ScriptedInputDeviceSpec> devices,
                            int defaultInputIndex = 0);
    ScriptedInputDeviceType(const juce::String& typeName, std::vector<ScriptedInputDeviceSpec> devices,
                            std::vector<TestOutputDeviceSpec> outputs, int defaultOutputIndex = 0);

    // What the open output devices played.
    const std::shared_ptr<TestOutputRecord>& outputRecord() const { return mOutputRecord; }

    // Replaces the device list, as when a device is unplugged; listeners are told.
    void setDevices(std::vector<ScriptedInputDeviceSpec> devices, int defaultInputIndex = 0);

    int numScans() const { return mScans.load(); }

    // Lets every held device of this type, open now or later, begin its script.
    void releaseHeldDevices() { mReleased->store(true); }

    void scanForDevices() override;
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

private:
    std::vector<ScriptedInputDeviceSpec> mDevices;
    std::vector<TestOutputDeviceSpec> mOutputs;
    int mDefaultInputIndex = 0;
    int mDefaultOutputIndex = 0;
    std::shared_ptr<TestOutputRecord> mOutputRecord = std::make_shared<TestOutputRecord>();
    std::atomic<int> mScans{0};
    std::shared_ptr<std::atomic<bool>> mReleased = std::make_shared<std::atomic<bool>>(false);
};
} // namespace ovra::test
