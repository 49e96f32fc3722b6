/*
 * Connects an input device to the live sampler: the device's callback fills mHandOver, and deliver
 * empties it in the render. attach comes first, because it supplies mMachine and, in the
 * standalone application, mInput, without which open and cycle refuse. Both of those size the
 * sampler through prepareForOpenDevice, under the render lock and with the hand-over paused. stop
 * leaves the hand-over paused, and the next successful open resumes it.
 */
#include "processor/LiveSamplingInput.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/RenderLockTaking.h"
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

// Returns 0 when no device is open or its rate is unknown. The sampler then falls back to 44100,
// and the converter keeps its previous setup.
double openDeviceRate(const AudioInputManager& input)
{
    auto* manager = input.getDeviceManager();
    auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
    const double rate = device != nullptr ? device->getCurrentSampleRate() : 0.0;
    return rate > 0.0 ? rate : 0.0;
}
} // namespace

AudioInputManager::DeviceManagerFactory& LiveSamplingInput::deviceManagerFactory()
{
    // Stays empty until one is installed; attach then uses the input manager's default
    // constructor.
    static AudioInputManager::DeviceManagerFactory factory;
    return factory;
}

void LiveSamplingInput::setDeviceManagerFactory(AudioInputManager::DeviceManagerFactory factory)
{
    deviceManagerFactory() = std::move(factory);
}

void LiveSamplingInput::attach(const Machine& machine, bool standalone)
{
    // Copies the references only, so the engine, settings, pads and lock must outlive this object.
    mMachine = std::make_unique<Machine>(machine);
    if (!standalone)
        return;
    auto& factory = deviceManagerFactory();
    mInput = factory ? std::make_unique<AudioInputManager>(factory) : std::make_unique<AudioInputManager>();
    mInput->createDeviceManager();
    // The input device's thread only copies its blocks into the hand-over's ring; the render
    // takes them from there.
    mInput->setBlockCallback([this](const float* const* inputs, int numChannels, int numSamples) {
        mHandOver.pushInputBlock(inputs, numChannels, numSamples);
    });
}

void LiveSamplingInput::close()
{
    if (mInput != nullptr)
        mInput->closeInputDevice();
}

void LiveSamplingInput::deliver() noexcept
{
    // The second condition matters after stop: the frames left in the ring cause one more deliver,
    // which throws them away at the pause mark.
    if (mOpen || mHandOver.waitingFrames() > 0)
        mHandOver.deliver(mMachine->engine.getLiveSampler(), mMachine->engine.getInputMonitorRing());
}

bool LiveSamplingInput::open()
{
    if (mMachine == nullptr || mInput == nullptr || mMachine->engine.getFileSampler().isActive())
        return false;
    if (mOpen)
        return true;

    auto& settings = mMachine->settings;
    const auto name = settings.get(ids::selectedInputDevice).toString();
    // These starting values are the ones cycle passes when it opens a device without a channel
    // selection.
    int first = -1;
    int count = 0;
    parseInputChannelSelection(settings.get(ids::selectedInputChannels).toString(), first, count);

    const auto opened = mInput->openInputDevice(name, first, count);
    if (!opened.ok)
    {
        logSampling("could not open input device (preferred='" + name + "'): " + opened.error);
        return false;
    }

    // Sizing comes before the callback is registered, so a newly registered callback finds the
    // sampler already set to this device's rate and channels.
    prepareForOpenDevice(true);
    if (mInput->getDeviceManager() != nullptr && !mInput->isCallbackRegistered())
        mInput->registerCallback();
    mOpen = true;
    return true;
}

void LiveSamplingInput::prepareForOpenDevice(bool beginSampling)
{
    const double rate = openDeviceRate(*mInput);
    const int channels = liveChannelCount(*mInput);
    auto& sampler = mMachine->engine.getLiveSampler();
    // The render hands input to the sampler under this lock; nothing of it runs while the
    // sampler and the hand-over are sized.
    takeRenderLockSpinning(mMachine->renderLock);
    mHandOver.pause();
    sampler.prepare(channels, rate > 0.0 ? rate : 44100.0);
    prepareConverter();
    // The selection is clamped to a valid pad; -1, for example, samples to pad 0.
    if (beginSampling)
        sampler.beginSampling(juce::jlimit(0, numPads - 1, mMachine->pads.getSelectedPad()));
    mHandOver.resume();
    mMachine->renderLock.exit();
}

// Re-sizes buffers that deliver works on, so it may run only while the hand-over is paused and no
// render is inside it.
void LiveSamplingInput::prepareConverter()
{
    if (mInput == nullptr)
        return;
    const double deviceRate = openDeviceRate(*mInput);
    if (deviceRate <= 0.0)
        return;
    mHandOver.prepare(liveChannelCount(*mInput), deviceRate,
                      static_cast<double>(mMachine->engine.getEngineSettings().machineRate));
}

bool LiveSamplingInput::cycle(int direction)
{
    if (mInput == nullptr || !mOpen)
        return false;
    const auto names = mInput->listInputDevices();
    // With fewer than two devices there is nothing to change to; the open one stays and this
    // counts as success.
    if (names.size() < 2)
        return true;

    auto& sampler = mMachine->engine.getLiveSampler();
    if (sampler.isRecording())
        sampler.discardTake();

    const auto current = mInput->describeCurrentDevice();
    const int index = names.indexOf(current);
    const int n = names.size();
    // Adding n keeps the result in range when stepping back: with 3 devices, index 0 and step -1
    // give (-1 + 3) % 3 = 2. A current device missing from the list counts as index 0.
    const int next = ((std::max(index, 0) + (direction > 0 ? 1 : -1)) % n + n) % n;

    mInput->closeInputDevice();
    auto opened = mInput->openInputDevice(names[next], -1, 0);
    if (!opened.ok)
    {
        logSampling("device cycle failed to open '" + names[next] + "'");
        // The earlier device is tried again first, then an open without a name. Only when both
        // fail does the input count as closed.
        opened = mInput->openInputDevice(current, -1, 0);
        if (!opened.ok)
            opened = mInput->openInputDevice({}, -1, 0);
    }
    if (!opened.ok)
    {
        logSampling("device cycle: no input device could be opened");
        mInput->closeInputDevice();
        mOpen = false;
        return false;
    }

    prepareForOpenDevice(false);
    // Stores what is really open, since a fallback may have replaced names[next]. The channel
    // selection is cleared because this device was opened without one.
    mMachine->settings.set(ids::selectedInputDevice, mInput->describeCurrentDevice());
    mMachine->settings.set(ids::selectedInputChannels, juce::String());
    if (mInput->getDeviceManager() != nullptr && !mInput->isCallbackRegistered())
        mInput->registerCallback();
    return true;
}

void LiveSamplingInput::stop()
{
    auto& engine = mMachine->engine;
    if (engine.getFileSampler().isActive())
        engine.endFileSampling();
    if (mOpen)
    {
        // The device closes before the pause mark is set, so the mark covers what it delivered
        // last.
        close();
        // Input that waited for the render belongs to the device just closed.
        mHandOver.pause();
        engine.getLiveSampler().endSampling();
        mOpen = false;
    }
}
} // namespace ovra
