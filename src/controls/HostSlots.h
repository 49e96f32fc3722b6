#pragma once

#include "controls/ControlRegistry.h"
#include "controls/HostSlotParameter.h"
#include "model/HostSlotMappingSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

namespace ovra
{
// The host's 66 automation slots: slot 0 drives the master volume (master/stripFader), slot 1
// the swing (app/swing) and slots 2..65 are the Macros 1..64, each mapped to any eligible
// control target of the registry or left unmapped. The table owns nothing but its state: the
// 66 parameters it creates belong to the processor they are added to.
//
// Both ways are kept in step on the message thread: values the host wrote reach the targets
// (applyPendingHostValues), targets that moved reach the host inside change gestures
// (syncTargetsToHost). Slots are named after their targets ("M7: Pitch"). A state restore
// holds host writes back.
//
// The framework walks the processor's listeners without their lock on every gesture and
// value-changed message, and the host removes its own from its thread (as it destroys the
// instance): the host is called on this thread only where `hostCanHear` says so, on the host's
// own thread. Elsewhere a target's move goes by the courier (`tellByCourier`, a road to the host
// from another thread, without gestures); without one it waits, and is told, gesture and all, at
// the first sync that may tell it.
//
// Message thread only, except what the parameters themselves offer the host's threads and
// stateIoDepth, which the host's state calls raise from any thread.
class HostSlots
{
public:
    static constexpr int slotCount = 66;
    static constexpr int macroCount = HostSlotMappingSnapshot::slotCount;
    static constexpr double gestureEndSeconds = 0.15;
    static constexpr float sendThreshold = 0.000001f;

    // Creates the 66 parameters with their defaults (from the targets registered now) and
    // adds them to the processor in slot order.
    HostSlots(ControlRegistry& registry, juce::AudioProcessor& processor);

    HostSlots(const HostSlots&) = delete;
    HostSlots& operator=(const HostSlots&) = delete;

    //==============================================================================
    // The Macro map.

    // Maps every Macro as the map says (no eligibility test) with the entry's value; a value
    // that is not finite takes the default map's value for that Macro. Renames the slots.
    void setMacroMap(const HostSlotMappingSnapshot& map);
    // The 64 Macros' targets and reported values, Macro 1 first.
    HostSlotMappingSnapshot macroMap() const;
    // The 64 reported values, Macro 1 first.
    std::array<float, macroCount> macroValuesSnapshot() const;

    // Maps Macro n (1..64) to (scope, id), or unmaps it when both are empty, taking the given
    // value (else the reported one) when the target cannot be read. False for a Macro out of
    // range, one empty text, or an "app" target other than swing.
    bool applyMapping(int macro, const juce::String& scope, const juce::String& id,
                      std::optional<float> value = std::nullopt);

    // Both texts non-empty, and in scope "app" only the swing.
    static bool isMacroCandidate(const juce::String& scope, const juce::String& id);
    // A stable candidate registered with both a setter and a getter.
    bool canMapAddress(const ControlAddress& address) const;
    bool canMapTarget(const juce::String& scope, const juce::String& id) const;

    // "scope/id" of a mapped Macro 1..64; empty otherwise.
    juce::String addressText(int macro) const;
    juce::String macroScope(int macro) const;
    juce::String macroId(int macro) const;
    float reportedValue(int macro) const;

    //==============================================================================
    // Slots 0..65.

    bool isMapped(int slot) const;
    ControlAddressId targetId(int slot) const;
    // Live at the last synchronisation: the target resolved with a setter and a getter.
    bool isLive(int slot) const;
    // Mapped to a handle that resolves now to a target with a setter and a getter.
    bool isUsable(int slot) const;
    // The slot's parameter; null outside 0..65.
    HostSlotParameter* parameter(int slot) const;
    bool isGestureOpen(int slot) const;

    //==============================================================================
    // Synchronisation (message thread).

    // Names each slot after its target; sets the info-changed flag when a name changed.
    void refreshSlotNames();
    // Every slot takes its target's value (or keeps its own); the host hears of changes now
    // (notifyNow) or when sendPendingNotifications runs.
    void syncFromTargets(bool notifyNow);
    // Values the host wrote go to the targets.
    void applyPendingHostValues();
    // Targets that moved go to the host, inside gestures that end 0.15 s after the last change.
    void syncTargetsToHost();
    // Ends every open gesture now, where the host can hear it (before the host takes its
    // thread back, as an editor closes).
    void endOpenGestures();
    // The 16 ms tick: both ways, then renames; true when the host must now be told that
    // parameter information changed (never while restoring or while a state call runs).
    bool runPeriodicSync();
    // Sends the value-changed messages that syncFromTargets deferred.
    void sendPendingNotifications();

    void beginStateRestore();
    void endStateRestore();
    bool isRestoring() const noexcept { return mRestoring; }

    bool hasInfoChanged() const noexcept { return mInfoChanged; }
    void clearInfoChanged() noexcept { mInfoChanged = false; }

    // Raised whenever a Macro's reported value changes, for views that poll.
    std::atomic<int> macroValuesVersion{0};
    // Raised by the processor for the duration of each host state save and restore.
    std::atomic<int> stateIoDepth{0};
    // Seconds on a steady clock; tests install their own.
    std::function<double()> clock;
    // Whether the host may be called now; without one, on the message thread.
    std::function<bool()> hostCanHear;
    // Where a target's move goes while the host cannot hear it here: the slot and its value; and
    // what takes back a value still on its way when the host is told on its own thread.
    std::function<void(int slot, float value)> tellByCourier;
    std::function<void(int slot)> withdrawFromCourier;

private:
    struct Slot
    {
        HostSlotParameter* parameter = nullptr;
        ControlAddressId targetId = noControlAddressId;
        bool mapped = false;
        bool live = false;
        float currentValue = 0.0f;
        float lastHostValue = 0.0f;
        bool notifyPending = false;
        double lastChangeTime = 0.0;
        bool gestureOpen = false;
        bool liveAtNaming = false;
    };

    struct Macro
    {
        juce::String scope;
        juce::String id;
        float macroValue = 0.0f;
        float reportedValue = 0.0f;
    };

    static bool isMacroSlot(int slot) noexcept { return slot >= 2 && slot < slotCount; }
    // The slot's descriptor when it is usable; null otherwise.
    const ControlDescriptor* usableTarget(int slot) const;
    // The target's current value as a 0..1 position (its getter is called through a copy).
    static float positionOf(const ControlDescriptor& descriptor);
    void setReported(int macro, float value);
    void writeParameter(Slot& slot, float value, bool tellHost);
    double now() const;
    bool hostHearsNow() const;

    ControlRegistry& mRegistry;
    std::array<Slot, slotCount> mSlots{};
    std::array<Macro, macroCount> mMacros{};
    bool mRestoring = false;
    bool mInfoChanged = false;
};
} // namespace ovra
