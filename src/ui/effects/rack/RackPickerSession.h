#pragma once

#include "model/EffectChainTarget.h"
#include "effects/EffectType.h"

#include <juce_core/juce_core.h>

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

    // What the session asks of the rack it works for.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // The picker's scan hint shows only where a scan can run (the standalone program).
        virtual bool isStandalone() const = 0;
        // A stored mix is playing: the rack shows it read-only and adds nothing.
        virtual bool isMixPlaying() const = 0;
        // The built-in types the picker offers.
        virtual bool offersType(EffectType type) const = 0;
        // After an add: the slot now holding the new effect (the rack selects it).
        virtual void effectAdded(int slot) = 0;
        // After the picker closed, for the slot it was open for (the rack drops its highlight).
        virtual void pickerClosed(int slot) = 0;
        // An owner that opens the picker itself says where a choice goes, asked at the choice,
        // and closes the picker its own way (it hides it and forgets its slot); openForSlot and
        // the session's own slot are not used then.
        virtual bool opensPicker() const { return false; }
        virtual Insertion insertion() const { return {}; }
        virtual void closePicker() {}
    };

    struct Services
    {
        EffectsController& effects;
        PluginSettings& plugins;
        Owner& owner;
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
