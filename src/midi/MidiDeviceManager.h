#pragma once

#include "midi/MidiInputBackend.h"
#include "midi/MidiSlotCollector.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// The machine's eight MIDI input slots and the hardware inputs behind them. Slot 0 is the
// processor's own MIDI buffer (the "Host" record, never opened); slots 1..7 take hardware
// inputs as the system reports them, each in the lowest slot no record holds. A slot stays
// with its device for the manager's life: unplugged and plugged back, the device returns to
// it. An eighth distinct device finds no slot and is listed in overflowDevices.
//
// Each slot has a lock-free collector that places the driver thread's messages in the audio
// blocks; the router drains collectors 1..7 once per block.
//
// Threads: everything on the message thread, except SlotInput's callback (MIDI driver
// threads: it only pushes into its slot's collector) and the router's draining (audio thread).
class MidiDeviceManager
{
public:
    static constexpr int numSlots = 8;

    struct DeviceRecord
    {
        juce::String identifier;
        juce::String name;
        int32_t slot = 0;
        bool enabled = false;
    };

    // The callback of one slot's device.
    class SlotInput final : public juce::MidiInputCallback
    {
    public:
        SlotInput(MidiDeviceManager& manager, int slot)
            : mManager(manager)
            , mSlot(slot)
        {
        }
        // MIDI driver thread: stamps the message with the arrival time on the high-resolution
        // counter (the driver's own stamps are whole milliseconds) and queues it.
        void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;

    private:
        MidiDeviceManager& mManager;
        int mSlot;
    };

    // Opens nothing; the system's inputs are used unless setBackend gives others.
    MidiDeviceManager();
    ~MidiDeviceManager();

    MidiDeviceManager(const MidiDeviceManager&) = delete;
    MidiDeviceManager& operator=(const MidiDeviceManager&) = delete;

    // Where devices are listed and opened; call before openEnabledDevices.
    void setBackend(std::unique_ptr<MidiInputBackend> backend);

    // Ignored for a rate of 0 or below; else every collector restarts at this rate.
    void setSampleRate(double sampleRate);
    double getSampleRate() const noexcept { return mSampleRate; }

    // Refreshes now and then once a second, as the system's device list changes.
    void openEnabledDevices();
    // Whether the list is watched and the message loop wakes for each look by itself, with no
    // timer of the framework's (for tests).
    bool watchesThroughTheMessageLoop() const noexcept;
    // Reconciles the records and open inputs with the system's list.
    void refreshDevices();
    // Stops watching and closes every open input; records other than "Host" become not enabled.
    void closeAllDevices();

    const std::vector<DeviceRecord>& getDevices() const noexcept { return mDevices; }
    const juce::StringArray& getOverflowDevices() const noexcept { return mOverflowDevices; }
    bool isSlotOpen(int slot) const noexcept;

    // Told (message thread) when a slot's device went away.
    std::function<void(int)> onSlotFreed;

    // Told that a message arrived (on the MIDI driver threads) or that the records changed with
    // the system's device list (message thread), so that what watches the machine wakes for it.
    // It must outlive the open inputs.
    class ActivityListener
    {
    public:
        virtual ~ActivityListener() = default;
        virtual void midiArrived() noexcept = 0;
        virtual void devicesChanged() = 0;
    };
    void setActivityListener(ActivityListener* listener) noexcept { mActivityListener.store(listener); }

    MidiSlotCollector& collector(int slot) noexcept { return mCollectors[static_cast<size_t>(slot)]; }
    SlotInput& slotInput(int slot) noexcept { return *mSlotInputs[static_cast<size_t>(slot)]; }

private:
    class DeviceListWatcher;
    void closeSlot(int slot);
    DeviceRecord* recordFor(const juce::String& identifier);
    int takeFreeSlot() const;

    std::unique_ptr<MidiInputBackend> mBackend;
    std::vector<DeviceRecord> mDevices;
    std::array<MidiSlotCollector, numSlots> mCollectors;
    std::array<std::unique_ptr<SlotInput>, numSlots> mSlotInputs;
    std::array<std::unique_ptr<MidiInputBackend::OpenInput>, numSlots> mInputs;
    double mSampleRate = 44100.0;
    std::atomic<ActivityListener*> mActivityListener{nullptr};
    juce::StringArray mOverflowDevices;
    std::unique_ptr<DeviceListWatcher> mWatcher;
};
} // namespace ovra
