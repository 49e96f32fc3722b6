#pragma once

#include "controls/ControlRegistry.h"
#include "model/HostSlotMappingSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace ovra
{
// The host's 64 automatable "Macro" parameters and what each drives: a control target of the
// registry (scope and id), the slot's value (0..1) and whether it is assigned. The slots are
// added to the processor as its parameters when the table is made; the parameter of slot n
// shows "Macro n".
//
// While a host state restore runs, a slot whose value changes is marked, so that the end of
// the restore can tell the host the values it missed.
//
// Message thread only, except the call counter and the parameters' own values.
class HostSlots
{
public:
    static constexpr int macroSlotCount = HostSlotMappingSnapshot::slotCount;

    struct MacroSlot
    {
        juce::String scope;
        juce::String id;
        float value = 0.0f;
        bool assigned = false;
        ControlAddressId controlId = noControlAddressId;
    };

    // Adds the 64 Macro parameters to the processor.
    HostSlots(ControlRegistry& registry, juce::AudioProcessor& processor);

    HostSlots(const HostSlots&) = delete;
    HostSlots& operator=(const HostSlots&) = delete;

    // Scope and id non-empty, and the scope is not "app" unless the id is swing.
    static bool isMacroCandidate(const juce::String& scope, const juce::String& id);
    // A candidate with a registered control that can be read and written.
    bool isMappableTarget(const juce::String& scope, const juce::String& id) const;

    // Points slot 1..64 at a target (empty scope and id: unmapped) with a value (clamped to
    // 0..1). False, changing nothing, for a slot out of range or a target that is not a
    // candidate.
    bool applyMapping(int slot, const juce::String& scope, const juce::String& id, float value);

    // Slot n (1..64); the slot as it stands. Out of range gives an empty slot.
    MacroSlot macroSlot(int slot) const;
    // Assigned and its control resolves to a target that can be read and written.
    bool isLive(int slot) const;

    // The whole table, entry n - 1 for slot n (scope as instance id, id as parameter key).
    void setMacroMap(const HostSlotMappingSnapshot& table);
    HostSlotMappingSnapshot macroMap() const;
    // The 64 values in slot order.
    std::array<float, macroSlotCount> macroValues() const;

    // Each live slot takes its target's current value; the host hears of the changes only
    // when notifyHost is set.
    void syncFromTargets(bool notifyHost);

    // The slot's host parameter (slot 1..64); null out of range.
    juce::RangedAudioParameter* parameter(int slot) const;

    // A host state restore runs: value changes meanwhile are marked per slot.
    void beginStateRestore();
    void endStateRestore();
    bool isRestoringState() const noexcept { return mRestoring; }
    bool changedWhileRestoring(int slot) const;
    // Clears the mark of a slot; true when it was set.
    bool takeChangedWhileRestoring(int slot);

    // Raised while the host's thread saves or restores state: the periodic sync then keeps
    // parameter names to itself.
    std::atomic<int> hostStateCallCount{0};

private:
    void setSlotValue(int index, float value, bool notifyHost = true);

    ControlRegistry& mRegistry;
    std::array<MacroSlot, macroSlotCount> mSlots{};
    std::array<juce::AudioParameterFloat*, macroSlotCount> mParameters{};
    std::array<bool, macroSlotCount> mChangedWhileRestoring{};
    bool mRestoring = false;
};
} // namespace ovra
