/*
 * Turns the functions the machine face lends into control descriptors and keeps them registered,
 * so that a bound control can work the face. A button's hooks decide its kind: the song/segment
 * button becomes a toggle, one with press and release is momentary, and one with press alone is a
 * trigger. Values then flow from the registry through a descriptor's setter into a hook, while
 * getters read the face or report a constant 0. Empty hooks are filtered out while the list is
 * built, so the setters call their press, release and set functions without testing them.
 * Attaching builds the list and hands it to the registration, which holds it until detach or the
 * next attach.
 */
#include "controls/MachineActionRegistrar.h"

#include <cmath>

namespace ovra
{
namespace
{
// A knob or fader over 0..127 that starts at 64. Values that are not numbers never reach the
// face: host automation can hand over NaN.
ControlDescriptor rangeControl(const juce::String& id, const juce::String& label, std::function<void(float)> set,
                               std::function<float()> get)
{
    auto descriptor = appDescriptor(id, label, ControlKind::continuous);
    descriptor.max = 127.0f;
    descriptor.defaultValue = 64.0f;
    descriptor.setter = [set = std::move(set)](float value)
    {
        // An infinity or NaN is dropped and the face keeps its last value; finite values are
        // passed on as they come, with no clamping to 0..127 here.
        if (std::isfinite(value))
            set(value);
    };
    descriptor.getter = std::move(get);
    return descriptor;
}

// A button held by the bound control: a value above 0 presses, anything else lets go, and the
// binding engine writes the minimum when the controller's key is let go.
ControlDescriptor momentaryControl(const juce::String& id, const juce::String& label, std::function<void()> press,
                                   std::function<void()> release)
{
    auto descriptor = appDescriptor(id, label, ControlKind::momentary);
    descriptor.releaseToMin = true;
    // There is no held state to read back, so it reports 0. A getter must still exist, because
    // HostSlots maps a Macro only to targets that have both a setter and a getter.
    descriptor.getter = [] { return 0.0f; };
    descriptor.setter = [press = std::move(press), release = std::move(release)](float value)
    {
        // NaN compares false here and so counts as letting go. Both functions must be non-empty,
        // which describe checks before it chooses this kind.
        if (value > 0.0f)
            press();
        else
            release();
    };
    return descriptor;
}

// Fires once per press; a value of 0 or less does nothing.
ControlDescriptor triggerControl(const juce::String& id, const juce::String& label, std::function<void()> press)
{
    auto descriptor = appDescriptor(id, label, ControlKind::trigger);
    descriptor.getter = [] { return 0.0f; };
    descriptor.setter = [press = std::move(press)](float value)
    {
        if (value > 0.0f)
            press();
    };
    return descriptor;
}
} // namespace

const char* machineButtonId(int button)
{
    // Indexed by button number, in the same order as the labels below and the press and release
    // arrays; songSegment must stay at index 20 to match songSegmentButton. Macros address their
    // targets by scope and id text, so a renamed id no longer matches a mapping that holds the old
    // one.
    static const char* const ids[MachineActionHooks::buttonCount] = {
        "bank",     "menuSetup", "menuDisk", "menuMidi", "menuSample",  "navTempo", "navLeft", "navRight",
        "navEnter", "numpad0",   "numpad1",  "numpad2",  "numpad3",     "numpad4",  "numpad5", "numpad6",
        "numpad7",  "numpad8",   "numpad9",  "mode",     "songSegment", "prog1",    "prog2",   "prog3",
        "prog4",    "prog5",     "prog6",    "prog7",    "prog8"};
    return button >= 0 && button < MachineActionHooks::buttonCount ? ids[button] : "";
}

const char* machineButtonLabel(int button)
{
    static const char* const labels[MachineActionHooks::buttonCount] = {
        "Bank",          "Setup",         "Disk",          "Midi",          "Sample",        "Tempo",
        "Left",          "Right",         "Enter",         "Numpad 0",      "Numpad 1",      "Numpad 2",
        "Numpad 3",      "Numpad 4",      "Numpad 5",      "Numpad 6",      "Numpad 7",      "Numpad 8",
        "Numpad 9",      "Mode",          "Song/Segment",  "Programming 1", "Programming 2", "Programming 3",
        "Programming 4", "Programming 5", "Programming 6", "Programming 7", "Programming 8"};
    return button >= 0 && button < MachineActionHooks::buttonCount ? labels[button] : "";
}

std::vector<ControlDescriptor> MachineActionRegistrar::describe(const MachineActionHooks& hooks)
{
    std::vector<ControlDescriptor> descriptors;
    // Upper bound of 29 + 3 + 8 + 1 = 41 descriptors, the last one being tap tempo; empty hooks
    // make the list shorter.
    descriptors.reserve(MachineActionHooks::buttonCount + MachineActionHooks::knobCount +
                        MachineActionHooks::faderCount + 1);

    for (int n = 0; n < MachineActionHooks::buttonCount; ++n)
    {
        const auto& press = hooks.press[static_cast<size_t>(n)];
        const auto& release = hooks.release[static_cast<size_t>(n)];
        if (!press)
            continue;
        if (n == MachineActionHooks::songSegmentButton)
        {
            auto descriptor = appDescriptor(machineButtonId(n), machineButtonLabel(n), ControlKind::toggle);
            const auto state = hooks.songSegmentActive;
            descriptor.getter = [state] { return state && state() ? 1.0f : 0.0f; };
            // With the state on, 0.8 does nothing and 0.3 presses once to switch it off, so
            // repeating a value does not flip the button back. The lambdas hold copies of the
            // hooks, since the descriptors outlive the hooks passed in. Without a state function
            // the button reads as off.
            descriptor.setter = [press, state](float value)
            {
                // Presses only when the wanted state differs: the button itself toggles.
                const bool current = state && state();
                if (current != (value > 0.5f))
                    press();
            };
            descriptors.push_back(std::move(descriptor));
        }
        else if (release)
            descriptors.push_back(momentaryControl(machineButtonId(n), machineButtonLabel(n), press, release));
        else
            descriptors.push_back(triggerControl(machineButtonId(n), machineButtonLabel(n), press));
    }

    static const char* const knobIds[MachineActionHooks::knobCount] = {"mixVolume", "metronomeVolume",
                                                                       "sampleGain"};
    static const char* const knobLabels[MachineActionHooks::knobCount] = {"Mix Volume", "Metronome Volume",
                                                                          "Sample Gain"};
    for (size_t k = 0; k < MachineActionHooks::knobCount; ++k)
        if (hooks.knobSet[k] && hooks.knobGet[k])
            descriptors.push_back(rangeControl(knobIds[k], knobLabels[k], hooks.knobSet[k], hooks.knobGet[k]));

    // Ids count from 0 and labels from 1: f = 0 gives "fader0" and "Fader 1", f = 7 gives "fader7"
    // and "Fader 8". As with the knobs, a fader lacking either its setter or its getter is left
    // out.
    for (size_t f = 0; f < MachineActionHooks::faderCount; ++f)
        if (hooks.faderSet[f] && hooks.faderGet[f])
            descriptors.push_back(rangeControl("fader" + juce::String(static_cast<int>(f)),
                                               "Fader " + juce::String(static_cast<int>(f) + 1), hooks.faderSet[f],
                                               hooks.faderGet[f]));

    if (hooks.tapTempoPress)
    {
        if (hooks.tapTempoRelease)
            descriptors.push_back(
                momentaryControl("tapTempo", "Tap Tempo", hooks.tapTempoPress, hooks.tapTempoRelease));
        else
            descriptors.push_back(triggerControl("tapTempo", "Tap Tempo", hooks.tapTempoPress));
    }
    return descriptors;
}

void MachineActionRegistrar::attach(ControlRegistry& registry, MachineActionHooks hooks)
{
    mRegistration.reset(registry, describe(hooks));
}

void MachineActionRegistrar::detach()
{
    // The registered descriptors hold copies of the face's functions, so this has to run before
    // whatever those functions refer to is destroyed.
    mRegistration.clear();
}
} // namespace ovra
