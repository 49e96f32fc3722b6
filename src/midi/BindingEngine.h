#pragma once

#include "controls/ControlDescriptor.h"
#include "midi/CompiledBindingTable.h"
#include "midi/MidiLearnSink.h"
#include "midi/MidiRouter.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace ovra
{
class ControlRegistry;

// Turns incoming controller messages into changes of the machine's controls. Every tick
// (16 ms) it takes the control events the router queued on the audio thread, offers each to
// MIDI learn first, looks it up in the published binding table and sets the bound control by
// the binding's mode: absolute 7-bit or 14-bit values, relative encoders, toggles, momentary
// and trigger buttons, with optional soft takeover and inversion.
//
// Message thread only: the one reader of the router's control FIFO.
class BindingEngine final : public juce::Timer
{
public:
    static constexpr int maxEventsPerTick = 512;
    static constexpr double windowMs = 250.0;

    BindingEngine(MidiRouter& router, ControlRegistry& registry);
    ~BindingEngine() override;

    BindingEngine(const BindingEngine&) = delete;
    BindingEngine& operator=(const BindingEngine&) = delete;

    // The tick.
    void timerCallback() override;
    // Whether a binding still waits for a moment to pass (a soft takeover's drive window, the
    // second half of a 14-bit value): the tick must go on until it has.
    bool hasPendingTimers() const noexcept { return !mPending.empty(); }
    // How many control events the last tick took.
    int lastTickEventCount() const noexcept { return mLastTickEvents; }

    MidiLearnSink* learnSink = nullptr;
    // After a binding set a control in the absolute, 14-bit and toggle paths.
    std::function<void(ControlAddressId, float)> onValueApplied;
    // At the end of every tick.
    std::function<void()> afterTick;
    // The time in milliseconds (the high-resolution counter unless a test sets another).
    std::function<double()> clock;

    // The control value of a raw message value (0..rawMaximum) for a descriptor.
    static float toControlValue(const ControlDescriptor& descriptor, int raw, int rawMaximum, bool invert);
    // The signed step of a relative encoder's byte.
    static int decodeRelative(RelativeEncoding encoding, uint8_t byte) noexcept;

private:
    struct BindingState
    {
        bool pickedUp = false;
        bool sideKnown = false;
        bool wasAbove = false;
        bool recentlyDriven = false;
        double driveUntilMs = 0.0;
        bool toggleState = false;
        bool msbPending = false;
        uint8_t msbValue = 0;
        double msbUntilMs = 0.0;
        bool queued = false;
    };

    struct Message;

    void expireTimers();
    void handle(const MidiRouter::ControlEvent& event, double now);
    // A learn in progress takes the message first.
    bool offerToLearn(const MidiRouter::ControlEvent& event, BindingClass bindingClass, int number);
    // What each binding mode does with a message.
    void applyFourteenBit(const Message& message);
    void applyRelative(const Message& message);
    void applyToggle(const Message& message);
    void applyTrigger(const Message& message);
    void markDriven(uint64_t key, BindingState& state, double now);
    void queue(uint64_t key, BindingState& state);
    void applyValue(CompiledBindingTable::Entry entry, uint64_t key, BindingState& state,
                    const ControlDescriptor& descriptor, float value, double now);

    MidiRouter& mRouter;
    ControlRegistry& mRegistry;
    std::unordered_map<uint64_t, BindingState> mStates;
    std::array<MidiRouter::ControlEvent, maxEventsPerTick> mEvents{};
    std::vector<uint64_t> mPending;
    int mLastTickEvents = 0;
};
} // namespace ovra
