#pragma once

#include "controls/ControlDescriptor.h"
#include "midi/CompiledBindingTable.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace ovra
{
class ControlRegistry;
class MidiOutputPort;
class MidiRouter;

// Sends the state of bound controls back to the controllers they are bound to, so that a
// controller's own lights and motor faders follow changes made on screen. Each refresh walks
// the published table's index, reads every bound control and sends what changed since it was
// last sent or received, within a budget of 11 messages a tick shared round-robin between the
// controls. With lightButtons on it also lights every bound button.
//
// Message thread only. It runs every 40 ms while the device output is open.
class MidiFeedbackPort final : public juce::Timer
{
public:
    static constexpr int budgetPerTick = 11;
    static constexpr int tickMs = 40;

    MidiFeedbackPort(MidiRouter& router, ControlRegistry& registry, MidiOutputPort& port);
    ~MidiFeedbackPort() override;

    MidiFeedbackPort(const MidiFeedbackPort&) = delete;
    MidiFeedbackPort& operator=(const MidiFeedbackPort&) = delete;

    void timerCallback() override { refresh(); }

    // The tick; returns how many messages it sent.
    int refresh();
    // A value that arrived from MIDI: not sent back.
    void noteValue(ControlAddressId id, float value) { mLastValues[id] = value; }

    bool lightButtons = false;
    uint8_t onVelocity = 127;

    int32_t sentCount() const noexcept { return mSentCount; }
    int32_t deferredCount() const noexcept { return mDeferredCount; }

private:
    struct Change
    {
        ControlAddressId id = 0;
        float value = 0.0f;
        const std::vector<BindingLocation>* locations = nullptr;
        const ControlDescriptor* descriptor = nullptr;
    };
    struct Lit
    {
        BindingLocation location;
        ControlAddressId id = 0;
    };

    int sendChange(const Change& change, bool dryRun);
    void sendOnOff(const BindingLocation& location, bool on);
    bool send(uint8_t status, uint8_t data1, uint8_t data2);

    MidiRouter& mRouter;
    ControlRegistry& mRegistry;
    MidiOutputPort& mPort;
    std::unordered_map<ControlAddressId, float> mLastValues;
    std::vector<Change> mChanges;
    ControlAddressId mCursor = 0;
    std::map<uint64_t, Lit> mWanted;
    std::map<uint64_t, Lit> mLit;
    int32_t mSentCount = 0;
    int32_t mDeferredCount = 0;
};
} // namespace ovra
