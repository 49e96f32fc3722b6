/*
 * Simulates audio output devices without hardware, so that a device manager can list, open and run
 * them. The device type holds a list of specs and builds a device from the spec whose name is
 * asked for. An opened and started device calls its callback from its own thread, over buffers
 * filled beforehand with a marker value. What happens goes into a shared record: names and count
 * of successful opens, number of blocks, and the last block's samples. The order is open, start,
 * stop, close; opening again closes first.
 */
#include "support/TestOutputDeviceType.h"

namespace ovra::test
{
namespace
{
class TestOutputDevice : public juce::AudioIODevice, private juce::Thread
{
public:
    // Both base classes read spec.name before the member initialiser moves the spec away, since
    // bases are built before members.
    TestOutputDevice(const juce::String& typeName, TestOutputDeviceSpec spec, std::shared_ptr<TestOutputRecord> record)
        : juce::AudioIODevice(spec.name, typeName)
        , juce::Thread("Test output " + spec.name)
        , mSpec(std::move(spec))
        , mRecord(std::move(record))
    {
    }

    // The thread must end here, while run() and the buffers it uses still exist.
    ~TestOutputDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override
    {
        juce::StringArray names;
        for (int c = 0; c < mSpec.numOutputs; ++c)
            names.add("Out " + juce::String(c + 1));
        return names;
    }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override
    {
        // An empty list in the spec means that only the single default rate is offered.
        return mSpec.sampleRates.isEmpty() ? juce::Array<double>{mSpec.sampleRate} : mSpec.sampleRates;
    }
    juce::Array<int> getAvailableBufferSizes() override
    {
        return mSpec.bufferSizes.isEmpty() ? juce::Array<int>{mSpec.blockSize} : mSpec.bufferSizes;
    }
    int getDefaultBufferSize() override { return mSpec.blockSize; }

    juce::String open(const juce::BigInteger&, const juce::BigInteger& outputChannels, double sampleRate,
                      int bufferSize) override
    {
        close();
        // A rate or block size that is not offered is ignored and the current value stays. With
        // only 48000 offered, a request for 44100 leaves mRate as it was. This happens even when
        // the open then fails.
        if (getAvailableSampleRates().contains(sampleRate))
            mRate = sampleRate;
        if (getAvailableBufferSizes().contains(bufferSize))
            mBlockSize = bufferSize;
        if (mSpec.openError.isNotEmpty())
        {
            mLastError = mSpec.openError;
            return mLastError;
        }
        mActiveOutputs.clear();
        for (int c = 0; c < mSpec.numOutputs; ++c)
            if (outputChannels[c])
                mActiveOutputs.setBit(c);
        const auto active = static_cast<size_t>(mActiveOutputs.countNumberOfSetBits());
        // One buffer per active channel, packed together: with outputs 1 and 3 of four enabled
        // (counted from 0), buffer 0 belongs to output 1 and buffer 1 to output 3.
        mChannelData.assign(active, std::vector<float>(static_cast<size_t>(mBlockSize)));
        // The pointers lead into mChannelData, so they are rebuilt whenever it is reassigned.
        mChannelPointers.clear();
        for (auto& channel : mChannelData)
            mChannelPointers.push_back(channel.data());
        {
            const std::lock_guard<std::mutex> lock(mRecord->mutex);
            mRecord->openedNames.add(mSpec.name);
        }
        ++mRecord->opens;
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
        if (!mOpen || callback == nullptr || mCallback != nullptr)
            return;
        // The callback prepares before the thread exists, and mCallback is set before
        // startThread() because run() uses it without a check.
        callback->audioDeviceAboutToStart(this);
        mCallback = callback;
        startThread();
    }

    void stop() override
    {
        // The thread is waited for (up to ten seconds) before the callback is cleared and told.
        // The exchange makes a repeated stop() silent.
        stopThread(10000);
        if (auto* callback = std::exchange(mCallback, nullptr))
            callback->audioDeviceStopped();
    }

    bool isPlaying() override { return mCallback != nullptr; }
    juce::String getLastError() override { return mLastError; }
    int getCurrentBufferSizeSamples() override { return mBlockSize; }
    double getCurrentSampleRate() override { return mRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return mActiveOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            // Refilled before each block, so samples the callback leaves unwritten still hold the
            // marker.
            for (auto& channel : mChannelData)
                std::fill(channel.begin(), channel.end(), TestOutputDeviceType::marker);
            const juce::AudioIODeviceCallbackContext context;
            mCallback->audioDeviceIOCallbackWithContext(nullptr, 0, mChannelPointers.data(),
                                                        static_cast<int>(mChannelPointers.size()), mBlockSize, context);
            {
                const std::lock_guard<std::mutex> lock(mRecord->mutex);
                // A copy, so the channel pointers stay valid; the block is stored before the count
                // goes up.
                mRecord->lastBlock = mChannelData;
            }
            ++mRecord->blocks;
            // Blocks follow about a millisecond apart whatever their length, not at the pace of
            // the sample rate.
            wait(1);
        }
    }

    const TestOutputDeviceSpec mSpec;
    const std::shared_ptr<TestOutputRecord> mRecord;
    juce::BigInteger mActiveOutputs;
    std::vector<std::vector<float>> mChannelData;
    std::vector<float*> mChannelPointers;
    juce::AudioIODeviceCallback* mCallback = nullptr;
    juce::String mLastError;
    // These defaults read mSpec, which therefore has to be declared first.
    double mRate = mSpec.sampleRate;
    int mBlockSize = mSpec.blockSize;
    bool mOpen = false;
};
} // namespace

juce::AudioIODevice* makeTestOutputDevice(const juce::String& typeName, const TestOutputDeviceSpec& spec,
                                          std::shared_ptr<TestOutputRecord> record)
{
    return new TestOutputDevice(typeName, spec, std::move(record));
}

TestOutputDeviceType::TestOutputDeviceType(const juce::String& typeName, std::vector<TestOutputDeviceSpec> devices,
                                           int defaultIndex)
    : juce::AudioIODeviceType(typeName), mDevices(std::move(devices)), mDefaultIndex(defaultIndex)
{
}

void TestOutputDeviceType::setDevices(std::vector<TestOutputDeviceSpec> devices, int defaultIndex)
{
    mDevices = std::move(devices);
    mDefaultIndex = defaultIndex;
    // Told last, so that listeners asking again get the new list. Devices already created keep
    // their own copy of the spec.
    callDeviceChangeListeners();
}

juce::StringArray TestOutputDeviceType::getDeviceNames(bool wantInputNames) const
{
    juce::StringArray names;
    if (!wantInputNames)
        for (const auto& device : mDevices)
            names.add(device.name);
    return names;
}

int TestOutputDeviceType::getDefaultDeviceIndex(bool forInput) const
{
    return !forInput && !mDevices.empty() ? mDefaultIndex : -1;
}

int TestOutputDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    if (device == nullptr || asInput)
        return -1;
    // Devices are matched by name, so with duplicate names the first index is returned.
    for (size_t i = 0; i < mDevices.size(); ++i)
        if (mDevices[i].name == device->getName())
            return static_cast<int>(i);
    return -1;
}

juce::AudioIODevice* TestOutputDeviceType::createDevice(const juce::String& outputDeviceName, const juce::String&)
{
    // The caller owns the new device, which shares this type's record. An unknown name gives null,
    // while a spec with an open error still gives a device, whose open() then fails.
    for (const auto& device : mDevices)
        if (device.name == outputDeviceName)
            return new TestOutputDevice(getTypeName(), device, mRecord);
    return nullptr;
}
} // namespace ovra::test
