#pragma once

#include "midi/MidiDeviceManager.h"
#include "midi/MidiInputBackend.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ovra::test
{
// MIDI inputs without hardware: a list of devices the test changes at will (plugging and
// unplugging), each of which, once opened and started, can play messages into its callback
// from the test's own thread, as a driver thread would.
class ScriptedMidiInputBackend final : public ovra::MidiInputBackend
{
public:
    struct Shared
    {
        std::mutex lock;
        juce::Array<juce::MidiDeviceInfo> devices;
        std::map<juce::String, juce::MidiInputCallback*> started; // identifier -> callback
        int opens = 0;
    };

    explicit ScriptedMidiInputBackend(std::shared_ptr<Shared> shared)
        : mShared(std::move(shared))
    {
    }

    juce::Array<juce::MidiDeviceInfo> availableDevices() override
    {
        const std::lock_guard<std::mutex> lock(mShared->lock);
        return mShared->devices;
    }

    std::unique_ptr<OpenInput> openDevice(const juce::String& identifier,
                                          juce::MidiInputCallback* callback) override
    {
        const std::lock_guard<std::mutex> lock(mShared->lock);
        for (const auto& device : mShared->devices)
            if (device.identifier == identifier)
            {
                ++mShared->opens;
                return std::make_unique<Input>(mShared, identifier, callback);
            }
        return nullptr;
    }

    // Plays a message into the device's callback, when it is open and started; false otherwise.
    static bool play(Shared& shared, const juce::String& identifier, const juce::MidiMessage& message)
    {
        juce::MidiInputCallback* callback = nullptr;
        {
            const std::lock_guard<std::mutex> lock(shared.lock);
            const auto found = shared.started.find(identifier);
            if (found == shared.started.end())
                return false;
            callback = found->second;
        }
        callback->handleIncomingMidiMessage(nullptr, message);
        return true;
    }

private:
    class Input final : public OpenInput
    {
    public:
        Input(std::shared_ptr<Shared> shared, juce::String identifier, juce::MidiInputCallback* callback)
            : mShared(std::move(shared))
            , mIdentifier(std::move(identifier))
            , mCallback(callback)
        {
        }
        ~Input() override { stop(); }
        void start() override
        {
            const std::lock_guard<std::mutex> lock(mShared->lock);
            mShared->started[mIdentifier] = mCallback;
        }
        void stop() override
        {
            const std::lock_guard<std::mutex> lock(mShared->lock);
            mShared->started.erase(mIdentifier);
        }

    private:
        std::shared_ptr<Shared> mShared;
        juce::String mIdentifier;
        juce::MidiInputCallback* mCallback;
    };

    std::shared_ptr<Shared> mShared;
};

// Controllers plugged into and pulled out of a device manager by the test: each change is seen
// at once (as the manager's own watcher would see it within a second).
class ScriptedControllers
{
public:
    explicit ScriptedControllers(ovra::MidiDeviceManager& devices)
        : mDevices(devices)
    {
        mDevices.setBackend(std::make_unique<ScriptedMidiInputBackend>(shared));
    }
    ~ScriptedControllers() { mDevices.closeAllDevices(); }

    void plug(const juce::String& name, const juce::String& identifier)
    {
        {
            const std::lock_guard<std::mutex> lock(shared->lock);
            shared->devices.add({name, identifier});
        }
        mDevices.refreshDevices();
    }
    void unplug(const juce::String& identifier)
    {
        {
            const std::lock_guard<std::mutex> lock(shared->lock);
            for (int i = shared->devices.size(); --i >= 0;)
                if (shared->devices.getReference(i).identifier == identifier)
                    shared->devices.remove(i);
        }
        mDevices.refreshDevices();
    }

    std::shared_ptr<ScriptedMidiInputBackend::Shared> shared =
        std::make_shared<ScriptedMidiInputBackend::Shared>();

private:
    ovra::MidiDeviceManager& mDevices;
};

// A device output without hardware: opening always works for a non-empty identifier, and what
// the port hands the device is recorded with the time each message would leave at.
class ScriptedDeviceMidiOutputPort final : public ovra::StandaloneDeviceMidiOutputPort
{
public:
    struct Sent
    {
        double atMs = 0.0; // when the device sends it (high-resolution milliseconds)
        std::vector<uint8_t> bytes;
        bool immediate = false; // sent now rather than scheduled
    };

    using StandaloneDeviceMidiOutputPort::StandaloneDeviceMidiOutputPort;
    ~ScriptedDeviceMidiOutputPort() override { close(); }

    void sendBlock(const juce::MidiBuffer& buffer, double startMs, double sampleRate) override
    {
        // A test may hold the drain pass here, so that the ring fills.
        drainEntered = true;
        while (holdDrain.load())
            std::this_thread::yield();
        const std::lock_guard<std::mutex> lock(mLock);
        for (const auto event : buffer)
            mSent.push_back({startMs + event.samplePosition * 1000.0 / sampleRate,
                             std::vector<uint8_t>(event.data, event.data + event.numBytes), false});
    }
    void sendToDevice(const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mSent.push_back(
            {juce::Time::getMillisecondCounterHiRes(),
             std::vector<uint8_t>(message.getRawData(), message.getRawData() + message.getRawDataSize()),
             true});
    }

    std::vector<Sent> sent()
    {
        const std::lock_guard<std::mutex> lock(mLock);
        return mSent;
    }
    void clearSent()
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mSent.clear();
    }

    juce::Array<juce::MidiDeviceInfo> availableDevices() const override { return outputs; }

    // The output devices the port lists (none unless the test adds them).
    juce::Array<juce::MidiDeviceInfo> outputs;
    int opens = 0;
    int closes = 0;
    // Without the drain thread the test calls drainOnce itself.
    bool manualDrain = false;
    std::atomic<bool> holdDrain{false};
    std::atomic<bool> drainEntered{false};

protected:
    bool openOutput(const juce::String&) override
    {
        ++opens;
        return true;
    }
    void closeOutput() override { ++closes; }
    bool startsDrainThread() const override { return !manualDrain; }

private:
    std::mutex mLock;
    std::vector<Sent> mSent;
};

// While it lives, every standalone processor built gets a scripted device output listing the
// devices given (reach it through the processor's getDeviceMidiOutputPort).
struct ScopedScriptedMidiOutputs
{
    explicit ScopedScriptedMidiOutputs(juce::Array<juce::MidiDeviceInfo> outputs)
    {
        ovra::PluginProcessor::setDeviceMidiOutputPortMaker(
            [outputs](const ovra::IPadManager* pads)
            {
                auto port = std::make_unique<ScriptedDeviceMidiOutputPort>(pads);
                port->outputs = outputs;
                return port;
            });
    }
    ~ScopedScriptedMidiOutputs() { ovra::PluginProcessor::setDeviceMidiOutputPortMaker({}); }
    ScopedScriptedMidiOutputs(const ScopedScriptedMidiOutputs&) = delete;
    ScopedScriptedMidiOutputs& operator=(const ScopedScriptedMidiOutputs&) = delete;

    static ScriptedDeviceMidiOutputPort* of(ovra::PluginProcessor& processor)
    {
        return dynamic_cast<ScriptedDeviceMidiOutputPort*>(processor.getDeviceMidiOutputPort());
    }
};
} // namespace ovra::test
