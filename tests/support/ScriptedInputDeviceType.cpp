/*
 * Plays scripted blocks of input to an audio callback from a thread, and lists the specs such
 * devices are made from. createDevice copies a named spec into a device; open picks the channels
 * and sizes the buffers, start launches the thread, and run fills a block and hands it over until
 * stop ends the loop. Buffers and callback pointer change only while that thread is not running,
 * so they need no lock. The release flag is shared between the type and its scripted devices, and
 * is atomic because the device threads read it.
 */
#include "support/ScriptedInputDeviceType.h"

namespace ovra::test
{
namespace
{
class ScriptedInputDevice : public juce::AudioIODevice, private juce::Thread
{
public:
    // Both bases read spec.name before the members are initialised, so moving spec into mSpec
    // comes late enough.
    ScriptedInputDevice(const juce::String& typeName, ScriptedInputDeviceSpec spec,
                        std::shared_ptr<std::atomic<bool>> released)
        : juce::AudioIODevice(spec.name, typeName)
        , juce::Thread("Scripted input " + spec.name)
        , mSpec(std::move(spec))
        , mReleased(std::move(released))
    {
    }

    // Closing here ends the thread while the buffers and the spec it reads still exist.
    ~ScriptedInputDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return {}; }

    juce::StringArray getInputChannelNames() override
    {
        // Given names are returned as they are, whatever numInputs says.
        if (!mSpec.channelNames.isEmpty())
            return mSpec.channelNames;
        juce::StringArray names;
        for (int c = 0; c < mSpec.numInputs; ++c)
            names.add("In " + juce::String(c + 1));
        return names;
    }

    juce::Array<double> getAvailableSampleRates() override { return {mSpec.sampleRate}; }
    juce::Array<int> getAvailableBufferSizes() override { return {mSpec.blockSize}; }
    int getDefaultBufferSize() override { return mSpec.blockSize; }

    // The requested sample rate and buffer size are ignored: the spec's own values apply.
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger&, double, int) override
    {
        // Reopening stops a running thread first, since the buffers below are rebuilt. It also
        // leaves the device closed if the scripted error is returned, so a later start does
        // nothing.
        close();
        if (mSpec.openError.isNotEmpty())
        {
            mLastError = mSpec.openError;
            return mLastError;
        }

        // Like a real device, only the requested channels that exist become active.
        mActiveInputs.clear();
        // With two inputs and bits 0 and 5 requested, only channel 0 becomes active.
        for (int c = 0; c < mSpec.numInputs; ++c)
            if (inputChannels[c])
                mActiveInputs.setBit(c);

        mChannelData.assign(static_cast<size_t>(mActiveInputs.countNumberOfSetBits()),
                            std::vector<float>(static_cast<size_t>(mSpec.blockSize)));
        // The pointers are taken after every buffer has its final size; resizing one later would
        // leave its pointer dangling.
        mChannelPointers.clear();
        for (auto& channel : mChannelData)
            mChannelPointers.push_back(channel.data());

        mLastError = {};
        mOpen = true;
        return {};
    }

    void close() override
    {
        stop();
        mOpen = false;
    }

    bool isOpen() override { return mOpen; }

    void start(juce::AudioIODeviceCallback* callback) override
    {
        // A second start while a callback is set is ignored; stop has to come first.
        if (!mOpen || callback == nullptr || mCallback != nullptr)
            return;
        // The callback prepares before the thread exists, so no block can reach it earlier.
        // mCallback must also be set before startThread, because run uses it without a null check.
        callback->audioDeviceAboutToStart(this);
        mCallback = callback;
        // Each start plays the script from its first block again.
        mBlocksDelivered = 0;
        startThread();
    }

    void stop() override
    {
        // The thread is ended before mCallback is cleared, as run may still be using it. The
        // exchange makes audioDeviceStopped arrive once per start, even when close calls stop
        // again.
        stopThread(10000);
        if (auto* callback = std::exchange(mCallback, nullptr))
            callback->audioDeviceStopped();
    }

    bool isPlaying() override { return mCallback != nullptr; }
    juce::String getLastError() override { return mLastError; }
    int getCurrentBufferSizeSamples() override { return mSpec.blockSize; }
    double getCurrentSampleRate() override { return mSpec.sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return {}; }
    juce::BigInteger getActiveInputChannels() const override { return mActiveInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            // Held blocks are silent and leave the count alone, so the script begins at block 0
            // once the flag is set.
            const bool held = mSpec.holdUntilReleased && !mReleased->load();
            fillBlock(held ? -1 : mBlocksDelivered);
            const juce::AudioIODeviceCallbackContext context;
            mCallback->audioDeviceIOCallbackWithContext(mChannelPointers.data(),
                                                        static_cast<int>(mChannelPointers.size()), nullptr, 0,
                                                        mSpec.blockSize, context);
            if (!held)
                ++mBlocksDelivered;
            // Stopping the thread wakes this wait, so a long interval does not delay stop.
            wait(mSpec.blockIntervalMs);
        }
    }

    void fillBlock(int blockIndex)
    {
        // With 4 silent and 4 burst blocks, blocks 0 to 3 are silent, 4 to 7 carry the burst and 8
        // onwards are silent; -1 is always silent.
        const bool burst = blockIndex >= 0 && blockIndex >= mSpec.silentBlocks && blockIndex < mSpec.silentBlocks + mSpec.burstBlocks;
        size_t active = 0;
        for (int deviceChannel = 0; deviceChannel < mSpec.numInputs; ++deviceChannel)
        {
            if (!mActiveInputs[deviceChannel])
                continue;
            // Buffers are packed by active channel while the value follows the device channel: if
            // only channel 1 is active, buffer 0 holds 0.25, -0.25, 0.25 and so on.
            auto& samples = mChannelData[active++];
            const float value = burst ? ScriptedInputDeviceSpec::burstValue(deviceChannel) : 0.0f;
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = (i % 2 == 0) ? value : -value;
        }
    }

    const ScriptedInputDeviceSpec mSpec;
    const std::shared_ptr<std::atomic<bool>> mReleased;
    juce::BigInteger mActiveInputs;
    std::vector<std::vector<float>> mChannelData;
    std::vector<const float*> mChannelPointers;
    juce::AudioIODeviceCallback* mCallback = nullptr;
    juce::String mLastError;
    bool mOpen = false;
    int mBlocksDelivered = 0;
};
} // namespace

ScriptedInputDeviceType::ScriptedInputDeviceType(const juce::String& typeName,
                                                 std::vector<ScriptedInputDeviceSpec> devices,
                                                 std::vector<TestOutputDeviceSpec> outputs, int defaultOutputIndex)
    : juce::AudioIODeviceType(typeName)
    , mDevices(std::move(devices))
    , mOutputs(std::move(outputs))
    , mDefaultOutputIndex(defaultOutputIndex)
{
}

ScriptedInputDeviceType::ScriptedInputDeviceType(const juce::String& typeName,
                                                 std::vector<ScriptedInputDeviceSpec> devices,
                                                 int defaultInputIndex)
    : juce::AudioIODeviceType(typeName)
    , mDevices(std::move(devices))
    , mDefaultInputIndex(defaultInputIndex)
{
}

void ScriptedInputDeviceType::setDevices(std::vector<ScriptedInputDeviceSpec> devices, int defaultInputIndex)
{
    mDevices = std::move(devices);
    mDefaultInputIndex = defaultInputIndex;
    // Listeners are called after both fields are replaced, so one that queries the type sees the
    // new list. Devices already created keep their own copy of the spec.
    callDeviceChangeListeners();
}

void ScriptedInputDeviceType::scanForDevices()
{
    // The list comes from the constructor or setDevices, so a scan only counts itself.
    ++mScans;
}

juce::StringArray ScriptedInputDeviceType::getDeviceNames(bool wantInputNames) const
{
    juce::StringArray names;
    if (wantInputNames)
        for (const auto& device : mDevices)
            names.add(device.name);
    else
        for (const auto& device : mOutputs)
            names.add(device.name);
    return names;
}

int ScriptedInputDeviceType::getDefaultDeviceIndex(bool forInput) const
{
    if (!forInput)
        return mOutputs.empty() ? -1 : mDefaultOutputIndex;
    return !mDevices.empty() ? mDefaultInputIndex : -1;
}

// Matches by name, so the first of two equal names wins, and a device whose name has left the list
// gives -1.
int ScriptedInputDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    if (device == nullptr)
        return -1;
    if (!asInput)
    {
        for (size_t i = 0; i < mOutputs.size(); ++i)
            if (mOutputs[i].name == device->getName())
                return static_cast<int>(i);
        return -1;
    }
    for (size_t i = 0; i < mDevices.size(); ++i)
        if (mDevices[i].name == device->getName())
            return static_cast<int>(i);
    return -1;
}

juce::AudioIODevice* ScriptedInputDeviceType::createDevice(const juce::String& outputDeviceName,
                                                          const juce::String& inputDeviceName)
{
    // An output name takes precedence and the input name is then ignored, as one device never
    // serves both directions. The output devices made here all receive the same record.
    if (outputDeviceName.isNotEmpty())
    {
        for (const auto& device : mOutputs)
            if (device.name == outputDeviceName)
                return makeTestOutputDevice(getTypeName(), device, mOutputRecord);
        return nullptr;
    }
    for (const auto& device : mDevices)
        if (device.name == inputDeviceName)
            return new ScriptedInputDevice(getTypeName(), device, mReleased);
    return nullptr;
}
} // namespace ovra::test
