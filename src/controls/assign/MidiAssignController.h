#pragma once

#include "controls/ControlAddress.h"
#include "controls/ControlRegistry.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class HostSlots;
class MidiLearnController;
class MidiMappingEditor;

// The assign mode on screen. While it is on, every assignable control shows a badge; a click on
// a control arms MIDI learn on it (the next control message binds to it, replacing its other
// bindings) or, while a host Macro waits for a target, maps that Macro to it; a popup click
// clears the control's bindings. It composes the badge texts and the status lines of learns and
// Macro assignments, and tells its listeners whenever a badge may have changed.
//
// Registry changes arrive in bursts (a desk attaching registers hundreds of targets): they are
// gathered into one notice posted to the next turn of the message loop.
//
// Message thread only.
class MidiAssignController
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Assign mode, the armed target, the Macro state, the bindings or the targets changed.
        virtual void assignStateChanged() {}
        // A status line after a learn or a Macro assignment ("Fader 1 <- CC 7 (Host)").
        virtual void assignStatus(const juce::String& text, bool ok) { juce::ignoreUnused(text, ok); }
        virtual void assignConflict(const juce::String& target, const juce::String& message)
        {
            juce::ignoreUnused(target, message);
        }
    };

    // Maps host Macro 1..64 to a stable target as one undoable step; true when applied.
    using MacroMapper = std::function<bool(int macro, const juce::String& scope, const juce::String& id)>;

    MidiAssignController(MidiLearnController& learn, MidiMappingEditor& editor, ControlRegistry& registry);
    ~MidiAssignController();
    MidiAssignController(const MidiAssignController&) = delete;
    MidiAssignController& operator=(const MidiAssignController&) = delete;

    ControlRegistry& registry() noexcept { return mRegistry; }
    const ControlRegistry& registry() const noexcept { return mRegistry; }

    void setHostSlots(HostSlots* slots) noexcept { mHostSlots = slots; }
    void setMacroMapper(MacroMapper mapper) { mMapMacro = std::move(mapper); }
    // The display name of MIDI input slot 1..7 (slot 0 is the host's own input).
    void setSlotName(std::function<juce::String(int slot)> slotName) { mSlotName = std::move(slotName); }
    // Replaces the platform's mouse state in the Macro close check (tests under a virtual display).
    void setMouseButtonHeldQuery(std::function<bool()> query) { mMouseButtonHeld = std::move(query); }
    // The platform's mouse state, installed by the screen's layer (this layer sees no windows);
    // without it no button counts as held.
    void setPlatformMouseQuery(std::function<bool()> query) { mPlatformMouseButtonHeld = std::move(query); }
    bool hasPlatformMouseQuery() const noexcept { return static_cast<bool>(mPlatformMouseButtonHeld); }
    // The delay of the Macro close check; negative is 450 ms.
    void setCloseDelayMs(int delayMs) noexcept { mCloseDelayMs = delayMs; }
    // How long a held mouse button keeps a mapped Macro's assignment open (5 s).
    void setMacroHoldLimitMs(double limitMs) noexcept { mMacroHoldLimitMs = limitMs; }

    // Null and duplicates are ignored.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    bool isAssignMode() const noexcept { return mAssignMode; }
    // Macro 1..64 waiting for a target; 0 when none.
    int pendingMacro() const noexcept { return mPendingMacro; }
    // A Macro was just mapped and the assignment waits to close.
    bool isMacroAssigned() const noexcept { return mMacroAssigned; }

    void setAssignMode(bool on);
    void beginMacroAssign(int macro);
    void endMacroAssign();

    // The click on a control in assign mode; true when the click was consumed. False only when a
    // Macro waits and the host slots refuse the target: the control then acts as usual.
    bool targetClicked(const ControlAddress& address);
    // Arms learning on the address (replacing its bindings) without the Macro logic.
    bool armTarget(const ControlAddress& address);
    // Removes every binding of the address, each an undoable step; false while a Macro waits or
    // closes, or when nothing was removed.
    bool clearBindingsFor(const ControlAddress& address);
    void cancelArm();
    bool isArmed(const ControlAddress& address) const;
    // Whether the positional address currently drives exactly this stable address.
    bool positionalMatches(const ControlAddress& positional, const ControlAddress& stable) const;

    // "unbound", or the first binding's message followed by " +<n>" for n more.
    juce::String bindingSummary(const ControlAddress& address) const;
    // "36" (a note), "CC 7", "Program", "Pressure", "Pitch Bend"; "?" for another class.
    static juce::String describeMessage(int messageClass, int number);

    // Posts the check that closes a Macro assignment once no mouse button is held.
    void scheduleMacroClose(int generation);

private:
    class RegistryListener;

    void notifyStateChanged();
    void notifyStatus(const juce::String& text, bool ok);
    void postStateChanged();
    juce::String labelOf(const ControlAddress& address) const;
    void restoreModeAfterMacro();
    bool mouseButtonHeld() const;
    void runMacroCloseCheck(int generation);

    MidiLearnController& mLearn;
    MidiMappingEditor& mMappingEditor;
    ControlRegistry& mRegistry;
    std::unique_ptr<RegistryListener> mRegistryListener;
    bool mAssignMode = false;
    juce::String mPreviousTarget;
    HostSlots* mHostSlots = nullptr;
    MacroMapper mMapMacro;
    int mPendingMacro = 0;
    bool mMacroAssigned = false;
    bool mModeBeforeMacro = false;
    int mGeneration = 0;
    double mMacroHoldLimitMs = 5000.0;
    int mCloseDelayMs = -1;
    double mMacroDeadlineMs = 0.0;
    std::function<bool()> mMouseButtonHeld;
    std::function<bool()> mPlatformMouseButtonHeld;
    std::shared_ptr<int> mAliveToken;
    int mCommitListenerId = -1;
    std::function<juce::String(int slot)> mSlotName;
    std::vector<Listener*> mListeners;
    bool mStateNoticePosted = false;
};
} // namespace ovra
