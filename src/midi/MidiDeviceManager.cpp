/*
 * Ties the system's MIDI inputs to fixed slots and keeps the open inputs in step with the system's
 * device list. openEnabledDevices reconciles once and then starts a watcher, which calls
 * refreshDevices again when the identifiers differ from those it last saw. refreshDevices marks
 * absent devices, finds or makes a record for each present one and opens its slot's input. From
 * then on the driver thread calls that slot's SlotInput, which queues into the slot's collector.
 * Closing drops the watcher before the inputs, so that no look can reopen them.
 */
#include "midi/MidiDeviceManager.h"

#include "platform/LogLine.h"
#include "platform/MessageThreadAlarm.h"

namespace ovra
{
// The framework offers no notice of a changed device list here: the identifiers are compared
// once a second. The look is woken by the message loop itself (a timer of the framework's would
// wake its timer thread twice for each look as well).
class MidiDeviceManager::DeviceListWatcher final
{
public:
    static constexpr double lookIntervalMs = 1000.0;

    explicit DeviceListWatcher(MidiDeviceManager& manager)
        : mManager(manager)
    {
        // The baseline for the first look, which would otherwise take the devices already present
        // for a change.
        remember();
        mAlarm.setIn(lookIntervalMs);
    }

    bool wakesTheLoopItself() const noexcept { return mAlarm.wakesTheLoopItself(); }

private:
    void look()
    {
        // Set again before the early return, so that an unchanged list still gets its next look.
        mAlarm.setIn(lookIntervalMs);
        if (identifiers() == mKnown)
            return;
        remember();
        mManager.refreshDevices();
    }

    juce::StringArray identifiers() const
    {
        juce::StringArray list;
        if (mManager.mBackend != nullptr)
            for (const auto& device : mManager.mBackend->availableDevices())
                list.add(device.identifier);
        return list;
    }
    void remember() { mKnown = identifiers(); }

    MidiDeviceManager& mManager;
    juce::StringArray mKnown;
    // Declared last, so it is destroyed first, while the members its callback uses still exist.
    platform::MessageThreadAlarm mAlarm{[this] { look(); }};
};

void MidiDeviceManager::SlotInput::handleIncomingMidiMessage(juce::MidiInput*,
                                                             const juce::MidiMessage& message)
{
    if (mSlot < 0 || mSlot >= numSlots)
        return;
    // The counter gives milliseconds and the collector is handed seconds: 2500.0 becomes 2.5.
    mManager.collector(mSlot).addMessage(message.getRawData(), message.getRawDataSize(),
                                         juce::Time::getMillisecondCounterHiRes() * 0.001);
    // Loaded once into a local, so that a listener cleared between the test and the call cannot
    // turn into a null call.
    if (auto* listener = mManager.mActivityListener.load())
        listener->midiArrived();
}

MidiDeviceManager::MidiDeviceManager()
    : mBackend(makeSystemMidiInputBackend())
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        mCollectors[static_cast<size_t>(slot)].reset(44100.0);
        // Made once and kept for the manager's life, since the backend is given a raw pointer to
        // it when a slot opens.
        mSlotInputs[static_cast<size_t>(slot)] = std::make_unique<SlotInput>(*this, slot);
    }
    mDevices.push_back({"ovra.host", "Host", 0, true});
}

MidiDeviceManager::~MidiDeviceManager()
{
    mWatcher.reset();
    for (int slot = 1; slot < numSlots; ++slot)
        closeSlot(slot);
}

void MidiDeviceManager::setBackend(std::unique_ptr<MidiInputBackend> backend)
{
    mBackend = std::move(backend);
}

void MidiDeviceManager::setSampleRate(double sampleRate)
{
    // The negated test refuses NaN as well, which a test for <= 0.0 would let through.
    if (!(sampleRate > 0.0))
        return;
    mSampleRate = sampleRate;
    for (auto& collector : mCollectors)
        collector.reset(sampleRate);
}

void MidiDeviceManager::openEnabledDevices()
{
    refreshDevices();
    mWatcher = std::make_unique<DeviceListWatcher>(*this);
}

bool MidiDeviceManager::watchesThroughTheMessageLoop() const noexcept
{
    return mWatcher != nullptr && mWatcher->wakesTheLoopItself();
}

bool MidiDeviceManager::isSlotOpen(int slot) const noexcept
{
    return slot >= 0 && slot < numSlots && mInputs[static_cast<size_t>(slot)] != nullptr;
}

void MidiDeviceManager::closeSlot(int slot)
{
    // The slot is not checked here and must be 0..7; a slot with no open input is left as it is.
    auto& input = mInputs[static_cast<size_t>(slot)];
    if (input == nullptr)
        return;
    input->stop();
    input.reset();
}

// The pointer leads into mDevices and holds only until a record is added.
MidiDeviceManager::DeviceRecord* MidiDeviceManager::recordFor(const juce::String& identifier)
{
    for (auto& record : mDevices)
        if (record.identifier == identifier)
            return &record;
    return nullptr;
}

// A record holds its slot even while its device is away: with slots 0, 1 and 3 recorded the answer
// is 2, whether or not those devices are present. Nothing is reserved here; the slot counts as
// held once a record with it is added.
int MidiDeviceManager::takeFreeSlot() const
{
    for (int slot = 1; slot < numSlots; ++slot)
    {
        bool held = false;
        for (const auto& record : mDevices)
            held = held || record.slot == slot;
        if (!held)
            return slot;
    }
    return -1;
}

void MidiDeviceManager::refreshDevices()
{
    if (mBackend == nullptr)
        return;
    const auto available = mBackend->availableDevices();
    auto isAvailable = [&available](const juce::String& identifier)
    {
        for (const auto& device : available)
            if (device.identifier == identifier)
                return true;
        return false;
    };

    // Devices that went away free their slot's input (the record keeps the slot).
    for (auto& record : mDevices)
    {
        // Records already not enabled are skipped, so onSlotFreed is called once for a departure
        // and not again at each refresh.
        if (record.slot == 0 || isAvailable(record.identifier) || !record.enabled)
            continue;
        record.enabled = false;
        if (record.slot > 0)
        {
            closeSlot(record.slot);
            // The slot already reads as closed here. The hook must not refresh in turn, as a
            // record added there would invalidate this loop over mDevices.
            if (onSlotFreed)
                onSlotFreed(record.slot);
        }
    }

    for (const auto& device : available)
    {
        auto* record = recordFor(device.identifier);
        if (record == nullptr)
        {
            // A software port that restarted comes back under a new identifier: the record of
            // the same name that is absent now takes it, and keeps its slot.
            for (auto& candidate : mDevices)
                if (candidate.slot > 0 && !candidate.enabled && candidate.name == device.name &&
                    !isAvailable(candidate.identifier))
                {
                    // A port recorded as A in slot 3 that returns as B leaves one record, B in
                    // slot 3. The availability test above spares records that closeAllDevices
                    // disabled while their device is still present.
                    candidate.identifier = device.identifier;
                    record = &candidate;
                    break;
                }
        }
        if (record == nullptr)
        {
            const int slot = takeFreeSlot();
            if (slot < 0)
            {
                // Each identifier is logged once, not at every refresh.
                if (!mOverflowDevices.contains(device.identifier))
                {
                    mOverflowDevices.add(device.identifier);
                    platform::logLine("Midi", "no free input slot for " + device.name);
                }
                continue;
            }
            mDevices.push_back({device.identifier, device.name, slot, true});
            // Fetched after the push, which may have moved the records in memory.
            record = &mDevices.back();
        }
        for (auto& same : mDevices)
            if (same.identifier == device.identifier)
            {
                same.name = device.name;
                same.enabled = true;
            }
        const int slot = record->slot;
        // An input that is already open is left running, so a refresh does not interrupt it.
        if (slot <= 0 || slot >= numSlots || mInputs[static_cast<size_t>(slot)] != nullptr)
            continue;
        auto input = mBackend->openDevice(device.identifier, mSlotInputs[static_cast<size_t>(slot)].get());
        // The record stays enabled without an open input, and the next refresh tries again.
        if (input == nullptr)
        {
            platform::logLine("Midi", "could not open the MIDI input " + device.name);
            continue;
        }
        input->start();
        mInputs[static_cast<size_t>(slot)] = std::move(input);
    }
    if (auto* listener = mActivityListener.load())
        listener->devicesChanged();
}

void MidiDeviceManager::closeAllDevices()
{
    mWatcher.reset();
    for (int slot = 1; slot < numSlots; ++slot)
        closeSlot(slot);
    // Records keep their slots, so a later openEnabledDevices returns each device to its own.
    // Neither onSlotFreed nor the activity listener is called on this path.
    for (auto& record : mDevices)
        if (record.slot != 0)
            record.enabled = false;
}
} // namespace ovra
