#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/settings/SettingsStore.h"

#include <iostream>

namespace ovra
{
namespace
{
void logSampling(const juce::String& text)
{
    std::cerr << "[Ovra:Sampling] " << text << std::endl;
}

// One channel when exactly one input of the open device is active, two otherwise.
int liveChannelCount(const AudioInputManager& input)
{
    auto* manager = input.getDeviceManager();
    auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
    if (device == nullptr)
        return 2;
    return device->getActiveInputChannels().countNumberOfSetBits() == 1 ? 1 : 2;
}

double openDeviceRate(const AudioInputManager& input)
{
    auto* manager = input.getDeviceManager();
    auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
    const double rate = device != nullptr ? device->getCurrentSampleRate() : 0.0;
    return rate > 0.0 ? rate : 0.0;
}
} // namespace

AudioInputManager::DeviceManagerFactory& PluginProcessor::samplingDeviceManagerFactory()
{
    static AudioInputManager::DeviceManagerFactory factory;
    return factory;
}

void PluginProcessor::setSamplingDeviceManagerFactory(AudioInputManager::DeviceManagerFactory factory)
{
    samplingDeviceManagerFactory() = std::move(factory);
}

void PluginProcessor::createSamplingInput()
{
    if (!isStandalone())
        return;
    auto& factory = samplingDeviceManagerFactory();
    mSamplingInput = factory ? std::make_unique<AudioInputManager>(factory) : std::make_unique<AudioInputManager>();
    mSamplingInput->createDeviceManager();
    // The input device's thread only copies its blocks into the hand-over's ring; the render
    // takes them from there.
    mSamplingInput->setBlockCallback([this](const float* const* inputs, int numChannels, int numSamples) {
        mLiveInput.pushInputBlock(inputs, numChannels, numSamples);
    });
}

void PluginProcessor::closeSamplingInput()
{
    if (mSamplingInput != nullptr)
        mSamplingInput->closeInputDevice();
}

void PluginProcessor::deliverLiveInput() noexcept
{
    if (mSamplingInputOpen || mLiveInput.waitingFrames() > 0)
        mLiveInput.deliver(mEngine->getLiveSampler(), mEngine->getInputMonitorRing());
}

bool PluginProcessor::openSamplingInputDevice()
{
    if (mEngine->getFileSampler().isActive() || mSamplingInput == nullptr)
        return false;
    if (mSamplingInputOpen)
        return true;

    const auto name = mSettingsStore->get(ids::selectedInputDevice).toString();
    int first = -1;
    int count = 0;
    parseInputChannelSelection(mSettingsStore->get(ids::selectedInputChannels).toString(), first, count);

    const auto opened = mSamplingInput->openInputDevice(name, first, count);
    if (!opened.ok)
    {
        logSampling("could not open input device (preferred='" + name + "'): " + opened.error);
        return false;
    }

    const double rate = openDeviceRate(*mSamplingInput);
    const int channels = liveChannelCount(*mSamplingInput);
    {
        // The render hands input to the sampler under this lock; nothing of it runs while
        // the sampler and the hand-over are sized.
        takeRenderLockSpinning();
        mLiveInput.pause();
        mEngine->getLiveSampler().prepare(channels, rate > 0.0 ? rate : 44100.0);
        prepareLiveInputConverter();
        mEngine->getLiveSampler().beginSampling(juce::jlimit(0, numPads - 1, mPadManager->getSelectedPad()));
        mLiveInput.resume();
        mRenderLock.exit();
    }

    if (mSamplingInput->getDeviceManager() != nullptr && !mSamplingInput->isCallbackRegistered())
        mSamplingInput->registerCallback();
    mSamplingInputOpen = true;
    return true;
}

void PluginProcessor::prepareLiveInputConverter()
{
    if (mSamplingInput == nullptr)
        return;
    const double deviceRate = openDeviceRate(*mSamplingInput);
    if (deviceRate <= 0.0)
        return;
    mLiveInput.prepare(liveChannelCount(*mSamplingInput), deviceRate,
                       static_cast<double>(mEngine->getEngineSettings().machineRate));
}

bool PluginProcessor::cycleSamplingInputDevice(int direction)
{
    if (mSamplingInput == nullptr || !mSamplingInputOpen)
        return false;
    const auto names = mSamplingInput->listInputDevices();
    if (names.size() < 2)
        return true;

    auto& sampler = mEngine->getLiveSampler();
    if (sampler.isRecording())
        sampler.discardTake();

    const auto current = mSamplingInput->describeCurrentDevice();
    const int index = names.indexOf(current);
    const int n = names.size();
    const int next = ((std::max(index, 0) + (direction > 0 ? 1 : -1)) % n + n) % n;

    mSamplingInput->closeInputDevice();
    auto opened = mSamplingInput->openInputDevice(names[next], -1, 0);
    if (!opened.ok)
    {
        logSampling("device cycle failed to open '" + names[next] + "'");
        opened = mSamplingInput->openInputDevice(current, -1, 0);
        if (!opened.ok)
            opened = mSamplingInput->openInputDevice({}, -1, 0);
    }
    if (!opened.ok)
    {
        logSampling("device cycle: no input device could be opened");
        mSamplingInput->closeInputDevice();
        mSamplingInputOpen = false;
        return false;
    }

    const double rate = openDeviceRate(*mSamplingInput);
    const int channels = liveChannelCount(*mSamplingInput);
    {
        takeRenderLockSpinning();
        mLiveInput.pause();
        sampler.prepare(channels, rate > 0.0 ? rate : 44100.0);
        prepareLiveInputConverter();
        mLiveInput.resume();
        mRenderLock.exit();
    }
    mSettingsStore->set(ids::selectedInputDevice, mSamplingInput->describeCurrentDevice());
    mSettingsStore->set(ids::selectedInputChannels, juce::String());
    if (mSamplingInput->getDeviceManager() != nullptr && !mSamplingInput->isCallbackRegistered())
        mSamplingInput->registerCallback();
    return true;
}

void PluginProcessor::stopLiveSampling()
{
    if (mEngine->getFileSampler().isActive())
        mEngine->endFileSampling();
    if (mSamplingInputOpen)
    {
        closeSamplingInput();
        // Input that waited for the render belongs to the device just closed.
        mLiveInput.pause();
        mEngine->getLiveSampler().endSampling();
        mSamplingInputOpen = false;
    }
}
} // namespace ovra
