// Fuzz target: the stored input channel pair ("2,1": the first device input, then mono or
// stereo) as live sampling reads it from the settings and opens the input device with it. The
// first byte gives the number of inputs the device has (0 to 63); the rest is the stored text.
// The device is one of this harness: it opens whatever channels it is asked for that it has and
// runs no thread.
#include "FuzzSupport.h"

#include "engine/AudioInputManager.h"
#include "platform/Utf8Text.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
class PairFuzzDevice final : public juce::AudioIODevice
{
public:
    PairFuzzDevice(const juce::String& name, int inputs)
        : juce::AudioIODevice(name, "PairFuzz")
        , mInputs(inputs)
    {
    }

    juce::StringArray getOutputChannelNames() override { return {}; }
    juce::StringArray getInputChannelNames() override
    {
        juce::StringArray names;
        for (int i = 0; i < mInputs; ++i)
            names.add("In " + juce::String(i + 1));
        return names;
    }
    juce::Array<double> getAvailableSampleRates() override { return {48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {256}; }
    int getDefaultBufferSize() override { return 256; }
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger&, double, int) override
    {
        mActive = inputChannels;
        mActive.setRange(mInputs, std::max(0, mActive.getHighestBit() + 1 - mInputs), false);
        mOpen = true;
        return {};
    }
    void close() override { mOpen = false; }
    bool isOpen() override { return mOpen; }
    void start(juce::AudioIODeviceCallback*) override { mPlaying = true; }
    void stop() override { mPlaying = false; }
    bool isPlaying() override { return mPlaying; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return {}; }
    juce::BigInteger getActiveInputChannels() const override { return mActive; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    const int mInputs;
    juce::BigInteger mActive;
    bool mOpen = false;
    bool mPlaying = false;
};

class PairFuzzType final : public juce::AudioIODeviceType
{
public:
    explicit PairFuzzType(int inputs)
        : juce::AudioIODeviceType("PairFuzz")
        , mInputs(inputs)
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray{"Fuzz Input"} : juce::StringArray{};
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr && asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String&, const juce::String& inputName) override
    {
        return inputName == "Fuzz Input" ? new PairFuzzDevice(inputName, mInputs) : nullptr;
    }

private:
    const int mInputs;
};

class PairFuzzDeviceManager final : public juce::AudioDeviceManager
{
public:
    explicit PairFuzzDeviceManager(int inputs)
        : mInputs(inputs)
    {
    }
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        types.add(new PairFuzzType(mInputs));
    }

private:
    const int mInputs;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // Never destroyed: torn down at exit it would delete the framework's shut-down objects
    // after their own static list is gone.
    static const auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    (void)juceRuntime;
    if (size == 0)
        return 0;
    const int inputs = data[0] % 64;
    // The settings store holds text only (the settings file is checked as UTF-8 when read).
    const auto text = ovra::platform::utf8TextFromBytes(data + 1, size - 1);
    if (!text)
        return 0;

    int first = 0;
    int count = 0;
    const bool parsed = ovra::parseInputChannelSelection(*text, first, count);
    if (parsed ? (first < 0 || (count != 1 && count != 2)) : (first != -1 || count != 0))
        std::abort();

    ovra::AudioInputManager input([inputs] { return std::make_unique<PairFuzzDeviceManager>(inputs); });
    input.createDeviceManager();
    const auto opened = input.openInputDevice("Fuzz Input", first, count);
    auto* device = input.getDeviceManager()->getCurrentAudioDevice();
    if (opened.ok)
    {
        // What opened has inputs, and only ones the device has.
        if (device == nullptr)
            std::abort();
        const auto active = device->getActiveInputChannels();
        if (active.countNumberOfSetBits() == 0 || active.getHighestBit() >= inputs)
            std::abort();
    }
    else if (inputs >= 2 && parsed && first + count <= inputs)
    {
        std::abort(); // a selection the device can give must open
    }
    input.closeInputDevice();
    return 0;
}
