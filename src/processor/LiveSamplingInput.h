#pragma once

#include "engine/AudioInputManager.h"
#include "processor/LiveInputHandOver.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace ovra
{
class AudioEngine;
class PadManager;
class SettingsStore;

// The live sampling input of the standalone application: the input device it opens (by the
// machine settings' choice), the cycle through the devices, and the hand-over that carries what
// the device's thread delivers to the live sampler in the render. A plug-in has the hand-over
// only. Message thread, except deliver (the render, under the render lock).
class LiveSamplingInput
{
public:
    // What the input feeds and where its choice is kept; all of it outlives this.
    struct Machine
    {
        AudioEngine& engine;
        SettingsStore& settings;
        PadManager& pads;
        juce::SpinLock& renderLock;
    };

    // The device manager the input opens; the program leaves it to the platform's device types,
    // tests install their own before constructing the processor.
    static void setDeviceManagerFactory(AudioInputManager::DeviceManagerFactory factory);

    LiveSamplingInput() = default;
    LiveSamplingInput(const LiveSamplingInput&) = delete;
    LiveSamplingInput& operator=(const LiveSamplingInput&) = delete;

    // Once, with the machine built: the standalone application makes its input device manager.
    void attach(const Machine& machine, bool standalone);

    // Opens the chosen device and starts sampling to the selected pad; false when it cannot.
    bool open();
    // Opens the next (direction > 0) or previous input device; false when none could be opened.
    bool cycle(int direction);
    void prepareConverter();
    // Ends file and live sampling; the device closes.
    void stop();
    // Closes the device (the processor goes).
    void close();
    // Render, under the render lock: hands the input that arrived to the live sampler.
    void deliver() noexcept;

    bool isOpen() const noexcept { return mOpen; }
    // Null in a plug-in build.
    AudioInputManager* input() const noexcept { return mInput.get(); }
    LiveInputHandOver& handOver() noexcept { return mHandOver; }

private:
    static AudioInputManager::DeviceManagerFactory& deviceManagerFactory();
    // The live sampler and the hand-over sized for the open device, under the render lock.
    void prepareForOpenDevice(bool beginSampling);

    std::unique_ptr<Machine> mMachine;
    LiveInputHandOver mHandOver;
    std::unique_ptr<AudioInputManager> mInput;
    bool mOpen = false;
};
} // namespace ovra
