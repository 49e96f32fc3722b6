#include "engine/AudioInputManager.h"

namespace ovra
{
namespace
{
// Channel indices beyond this are no device's: a selection reaching past it is treated as one
// the device cannot satisfy, rather than sizing a channel mask for it.
constexpr int kHighestInputChannel = 1024;

// A decimal token of at most nine digits, so that its value fits an int.
bool parseChannelNumber(const juce::String& token, int& value)
{
    if (token.isEmpty() || token.length() > 9 || !token.containsOnly("0123456789"))
        return false;
    value = token.getIntValue();
    return true;
}

bool isExplicitSelection(int firstChannel, int numChannels)
{
    return firstChannel >= 0 && numChannels > 0;
}
} // namespace

bool parseInputChannelSelection(const juce::String& text, int& first, int& count)
{
    first = -1;
    count = 0;

    juce::StringArray tokens;
    tokens.addTokens(text, ",", "");
    if (tokens.size() != 2)
        return false;

    int a = 0;
    int b = 0;
    if (!parseChannelNumber(tokens[0], a) || !parseChannelNumber(tokens[1], b))
        return false;
    if (a < 0 || (b != 1 && b != 2))
        return false;

    first = a;
    count = b;
    return true;
}

AudioInputManager::AudioInputManager()
    : AudioInputManager([] { return std::make_unique<juce::AudioDeviceManager>(); })
{
}

AudioInputManager::AudioInputManager(DeviceManagerFactory factory)
    : mFactory(std::move(factory))
{
}

AudioInputManager::~AudioInputManager()
{
    // No block may reach a callback that is being destroyed: stop delivery first.
    if (mDeviceManager != nullptr)
    {
        mDeviceManager->removeAudioCallback(this);
        mCallbackRegistered = false;
    }
}

void AudioInputManager::createDeviceManager()
{
    if (mInitialised)
        return;

    mOwnedDeviceManager = mFactory ? mFactory() : nullptr;
    if (mOwnedDeviceManager == nullptr)
        mOwnedDeviceManager = std::make_unique<juce::AudioDeviceManager>();
    mDeviceManager = mOwnedDeviceManager.get();

    // No channels asked for: the device types are scanned but nothing opens until sampling
    // asks for an input. What the initialisation reports is of no use here.
    mDeviceManager->initialise(0, 0, nullptr, true);
    mInitialised = true;
}

void AudioInputManager::setBlockCallback(BlockCallback callback)
{
    if (mDeviceManager == nullptr)
    {
        mBlockCallback = std::move(callback);
        return;
    }

    // The device thread calls the block callback while holding this lock. The old function is
    // destroyed after the lock is released.
    BlockCallback previous;
    {
        const juce::ScopedLock lock(mDeviceManager->getAudioCallbackLock());
        previous = std::exchange(mBlockCallback, std::move(callback));
    }
}

juce::StringArray AudioInputManager::listInputDevices()
{
    juce::StringArray names;
    if (mDeviceManager == nullptr)
        return names;

    for (auto* type : mDeviceManager->getAvailableDeviceTypes())
    {
        type->scanForDevices();
        for (const auto& name : type->getDeviceNames(true))
            names.addIfNotAlreadyThere(name, false);
    }
    return names;
}

juce::String AudioInputManager::defaultInputDeviceName()
{
    const auto& types = mDeviceManager->getAvailableDeviceTypes();

    juce::AudioIODeviceType* chosen = nullptr;
    for (auto* type : types)
        if (type->getTypeName() == mDeviceManager->getCurrentAudioDeviceType())
            chosen = type;
    if (chosen == nullptr)
        chosen = types.getFirst();
    if (chosen == nullptr)
        return {};

    chosen->scanForDevices();
    const auto names = chosen->getDeviceNames(true);
    const int index = chosen->getDefaultDeviceIndex(true);
    return juce::isPositiveAndBelow(index, names.size()) ? names[index] : juce::String();
}

juce::String AudioInputManager::applySetup(const juce::String& name, int firstChannel, int numChannels)
{
    auto setup = mDeviceManager->getAudioDeviceSetup();
    setup.inputDeviceName = name;
    setup.outputDeviceName = {};
    setup.inputChannels.clear();
    setup.useDefaultInputChannels = false;
    if (isExplicitSelection(firstChannel, numChannels))
        setup.inputChannels.setRange(firstChannel, numChannels, true);
    else
        setup.inputChannels.setRange(0, 2, true);
    return mDeviceManager->setAudioDeviceSetup(setup, true);
}

bool AudioInputManager::openDeviceHasActiveInput() const
{
    auto* device = mDeviceManager->getCurrentAudioDevice();
    return device != nullptr && device->getActiveInputChannels().countNumberOfSetBits() > 0;
}

AudioInputManager::OpenResult AudioInputManager::openInputDevice(const juce::String& preferredName,
                                                                 int firstChannel, int numChannels)
{
    if (mDeviceManager == nullptr)
        return {false, "Audio input manager not initialised"};

    auto name = preferredName;
    if (name.isNotEmpty() && !listInputDevices().contains(name))
        name = {};
    if (name.isEmpty())
        name = defaultInputDeviceName();
    if (name.isEmpty())
        return {false, "No input device available"};

    // The device list spans every device type, but the device manager opens devices of its
    // current type only. When the chosen device belongs to another type, switch to that type
    // first (with the old device closed, so the switch does not wait for it).
    for (auto* type : mDeviceManager->getAvailableDeviceTypes())
    {
        if (!type->getDeviceNames(true).contains(name))
            continue;
        if (type->getTypeName() != mDeviceManager->getCurrentAudioDeviceType())
        {
            mDeviceManager->closeAudioDevice();
            mDeviceManager->setCurrentAudioDeviceType(type->getTypeName(), true);
        }
        break;
    }

    // A selection no device could have is treated like one the device cannot satisfy.
    const bool explicitSelection = isExplicitSelection(firstChannel, numChannels);
    const bool plausibleSelection = explicitSelection && firstChannel <= kHighestInputChannel
                                    && numChannels <= kHighestInputChannel - firstChannel;

    auto error = plausibleSelection ? applySetup(name, firstChannel, numChannels) : applySetup(name, -1, 0);

    if (plausibleSelection && (error.isNotEmpty() || !openDeviceHasActiveInput()))
        error = applySetup(name, -1, 0);

    if (error.isNotEmpty())
        return {false, error};
    if (mDeviceManager->getCurrentAudioDevice() == nullptr)
        return {false, "Input device '" + name + "' failed to open"};
    if (!openDeviceHasActiveInput())
        return {false, "Input device '" + name + "' opened with zero active input channels"};
    return {true, {}};
}

void AudioInputManager::registerCallback()
{
    if (mDeviceManager == nullptr || mCallbackRegistered)
        return;
    mDeviceManager->addAudioCallback(this);
    mCallbackRegistered = true;
}

void AudioInputManager::closeInputDevice()
{
    if (mDeviceManager == nullptr)
        return;

    if (mCallbackRegistered)
    {
        mDeviceManager->removeAudioCallback(this);
        mCallbackRegistered = false;
    }
    mDeviceManager->closeAudioDevice();
}

juce::String AudioInputManager::describeCurrentDevice() const
{
    if (mDeviceManager == nullptr)
        return {};
    return mDeviceManager->getAudioDeviceSetup().inputDeviceName;
}

void AudioInputManager::audioDeviceIOCallbackWithContext(const float* const* inputChannelData,
                                                         int numInputChannels, float* const* outputChannelData,
                                                         int numOutputChannels, int numSamples,
                                                         const juce::AudioIODeviceCallbackContext&)
{
    if (mBlockCallback)
        mBlockCallback(inputChannelData, numInputChannels, numSamples);

    // The device is opened without outputs; should one ever hand some over, it gets silence
    // rather than whatever its buffers held.
    for (int channel = 0; channel < numOutputChannels; ++channel)
        if (outputChannelData[channel] != nullptr)
            juce::FloatVectorOperations::clear(outputChannelData[channel], numSamples);
}
} // namespace ovra
