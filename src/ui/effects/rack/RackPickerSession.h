#pragma once

#include "model/EffectChainTarget.h"
#include "effects/EffectType.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ovra
{
class EffectsController;
class PluginSettings;
} // namespace ovra

namespace ovra::ui
{
class EffectPickerComponent;

// The add-effect picker at work for the rack: it fills the picker's callbacks, opens it for one
// empty slot of one chain, and adds the effect chosen there at that slot. A failed add leaves
// the picker open with a notice; a choice made while a stored mix plays only closes it.
//
// The chain and the slot are taken when the picker opens; the callbacks hold only a weak
// reference to the session, so a choice that arrives after the session has gone does nothing.
// Message thread only.
class RackPickerSession
{
public:
    // Where a chosen effect goes: a chain and an empty slot of it (-1: none).
    struct Insertion
    {
        EffectChainTarget target = EffectChainTarget::Master;
        int index = 0;
        int slot = -1;
    };

    struct Services
    {
        EffectsController& effects;
        PluginSettings& plugins;
        // The picker's scan hint shows only where a scan can run (the standalone program).
        std::function<bool()> isStandalone;
        // A stored mix is playing: the rack shows it read-only and adds nothing.
        std::function<bool()> isMixPlaying;
        // The built-in types the picker offers (empty: all).
        std::function<bool(EffectType)> offersType;
        // After an add: the slot now holding the new effect (the rack selects it).
        std::function<void(int slot)> onAdded;
        // After the picker closed, for the slot it was open for (the rack drops its highlight).
        std::function<void(int slot)> onClosed;
        // For an owner that opens the picker itself: where a choice goes, asked at the choice,
        // and how the picker is closed (the owner hides it and forgets its slot). When set,
        // openForSlot and the session's own slot are not used.
        std::function<Insertion()> insertion;
        std::function<void()> closePicker;
    };

    RackPickerSession(EffectPickerComponent& picker, Services services);
    ~RackPickerSession();

    RackPickerSession(const RackPickerSession&) = delete;
    RackPickerSession& operator=(const RackPickerSession&) = delete;

    // Opens the picker for an empty slot (0..15) of the chain.
    void openForSlot(EffectChainTarget target, int index, int slot);
    // Hides the picker and forgets the slot.
    void close();

    // The slot the picker is open for; -1 while it is closed.
    int insertSlot() const;

    static constexpr const char* slotTakenNotice = "That slot is no longer available.";
    static constexpr const char* pluginGoneNotice = "Plugin unavailable - rescan in Settings > Plugins.";

private:
    struct State;
    void install();
    void addBuiltIn(EffectType type);
    void addPlugin(const juce::String& identifier);
    void showNotice(const juce::String& text);

    EffectPickerComponent& mPicker;
    std::shared_ptr<State> mState;
};
} // namespace ovra::ui
