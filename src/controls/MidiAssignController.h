#pragma once

#include "controls/ControlAddress.h"
#include "controls/ControlRegistry.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ovra
{
// The assign mode on screen: while it is on, a click on an assignable control arms MIDI learn
// on that control (or maps a waiting Macro slot to it), and a secondary click clears its
// bindings. Face controls listen to it to show their binding state.
//
// This is the controller's first form: it keeps the bindings learned through it as a plain
// list of message texts per address; the MIDI binding engine takes that role once it exists.
// Message thread only.
class MidiAssignController
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Assign mode, the armed target or the bindings changed.
        virtual void assignStateChanged() {}
        // The outcome of an assignment attempt ("Macro 3 <- Pitch", "...: map failed").
        virtual void assignStatusChanged(const juce::String& message, bool success)
        {
            juce::ignoreUnused(message, success);
        }
        // The set of bindable targets changed.
        virtual void assignTargetsChanged() {}
    };

    // Maps a Macro slot (1-based) to a control; false when the mapping is refused.
    using MacroMapper = std::function<bool(int slot, const ControlAddress&)>;

    static constexpr int macroCloseDelayMs = 5000;

    explicit MidiAssignController(ControlRegistry& registry);
    ~MidiAssignController();
    MidiAssignController(const MidiAssignController&) = delete;
    MidiAssignController& operator=(const MidiAssignController&) = delete;

    ControlRegistry& registry() noexcept { return mRegistry; }
    const ControlRegistry& registry() const noexcept { return mRegistry; }

    // Null and duplicates are ignored.
    void addListener(Listener* listener);
    // Removes every occurrence of the listener.
    void removeListener(Listener* listener);

    bool isAssignMode() const noexcept { return mAssignMode; }
    void setAssignMode(bool on);

    // Greater than 0 while a Macro slot waits for its target.
    int pendingMacroSlot() const noexcept { return mPendingMacroSlot; }
    // Set for a short time after a Macro was mapped, while the Macro assignment closes.
    bool isMacroClosing() const noexcept { return mMacroClosing; }
    void beginMacroAssign(int slot, MacroMapper mapper);
    // Ends the closing period at once (the timer does this after macroCloseDelayMs).
    void finishMacroClose();

    // When a Macro slot waits, maps it to the address; otherwise arms MIDI learn on it.
    // True when the click was taken.
    bool assignMacroTarget(const ControlAddress& address);
    // True when learn is armed on exactly this address.
    bool isArmed(const ControlAddress& address) const;
    const ControlAddress& armedTarget() const noexcept { return mArmed; }
    void cancelArm();

    // "unbound", or the first binding's message text followed by " +<n>" for n more.
    juce::String bindingSummary(const ControlAddress& address) const;
    // Removes every binding of the address; false while a Macro slot waits or the Macro
    // assignment closes, or when there was none.
    bool clearBindingsFor(const ControlAddress& address);
    // Binds a MIDI message (its display text) to the armed target and disarms; false when
    // nothing is armed.
    bool learnMessage(const juce::String& messageText);

private:
    void notifyStateChanged();
    void notifyStatus(const juce::String& message, bool success);
    template <typename Call>
    void callListeners(Call&& call);

    class CloseTimer;

    ControlRegistry& mRegistry;
    std::vector<Listener*> mListeners;
    bool mAssignMode = false;
    ControlAddress mArmed;
    int mPendingMacroSlot = 0;
    bool mMacroClosing = false;
    MacroMapper mMacroMapper;
    std::vector<std::pair<ControlAddress, juce::String>> mBindings;
    std::unique_ptr<CloseTimer> mCloseTimer;
};
} // namespace ovra
