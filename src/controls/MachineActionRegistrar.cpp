#include "controls/MachineActionRegistrar.h"

#include <cmath>
#include <memory>

namespace ovra
{
namespace
{
ControlDescriptor appControl(const juce::String& id, const juce::String& label, ControlKind kind)
{
    ControlDescriptor descriptor;
    descriptor.address = ControlAddress::stable("app", id);
    descriptor.label = label;
    descriptor.kind = kind;
    return descriptor;
}

// A knob or fader over 0..127 that starts at 64. Values that are not numbers never reach the
// face: host automation can hand over NaN.
ControlDescriptor rangeControl(const juce::String& id, const juce::String& label,
                               const std::function<void(float)>& setter, const std::function<float()>& getter)
{
    auto descriptor = appControl(id, label, ControlKind::continuous);
    descriptor.max = 127.0f;
    descriptor.defaultValue = 64.0f;
    descriptor.steps = 128;
    descriptor.setValue = [setter](float value)
    {
        if (setter && std::isfinite(value))
            setter(value);
    };
    descriptor.getValue = [getter] { return getter ? getter() : 0.0f; };
    return descriptor;
}

// Follows a held control: a value above 0 presses, anything else releases (when the control
// has a release).
void makeMomentary(ControlDescriptor& descriptor, std::function<void()> press, std::function<void()> release)
{
    auto held = std::make_shared<bool>(false);
    descriptor.getValue = [held] { return *held ? 1.0f : 0.0f; };
    descriptor.setValue = [press = std::move(press), release = std::move(release), held](float value)
    {
        *held = value > 0.0f && release;
        if (value > 0.0f)
        {
            if (press)
                press();
        }
        else if (release)
            release();
    };
}
} // namespace

const char* machineButtonId(int button)
{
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
    descriptors.reserve(MachineActionHooks::buttonCount + MachineActionHooks::knobCount +
                        MachineActionHooks::faderCount + 1);

    for (int n = 0; n < MachineActionHooks::buttonCount; ++n)
    {
        const auto& press = hooks.buttonPressed[static_cast<size_t>(n)];
        const auto& release = hooks.buttonReleased[static_cast<size_t>(n)];
        if (n == MachineActionHooks::songSegmentButton)
        {
            auto descriptor = appControl(machineButtonId(n), machineButtonLabel(n), ControlKind::toggle);
            const auto state = hooks.songModeActive;
            descriptor.getValue = [state] { return state && state() ? 1.0f : 0.0f; };
            descriptor.setValue = [press, state](float value)
            {
                // Presses only when the wanted state differs: the button itself toggles.
                const bool wanted = value > 0.5f;
                const bool now = state && state();
                if (wanted != now && press)
                    press();
            };
            descriptors.push_back(std::move(descriptor));
            continue;
        }
        if (release)
        {
            auto descriptor = appControl(machineButtonId(n), machineButtonLabel(n), ControlKind::momentary);
            makeMomentary(descriptor, press, release);
            descriptors.push_back(std::move(descriptor));
            continue;
        }
        auto descriptor = appControl(machineButtonId(n), machineButtonLabel(n), ControlKind::trigger);
        descriptor.getValue = [] { return 0.0f; };
        descriptor.setValue = [press](float value)
        {
            if (value > 0.0f && press)
                press();
        };
        descriptors.push_back(std::move(descriptor));
    }

    static const char* const knobIds[MachineActionHooks::knobCount] = {"mixVolume", "metronomeVolume",
                                                                       "sampleGain"};
    static const char* const knobLabels[MachineActionHooks::knobCount] = {"Mix Volume", "Metronome Volume",
                                                                          "Sample Gain"};
    for (int k = 0; k < MachineActionHooks::knobCount; ++k)
        descriptors.push_back(rangeControl(knobIds[k], knobLabels[k],
                                           hooks.knobSetters[static_cast<size_t>(k)],
                                           hooks.knobGetters[static_cast<size_t>(k)]));

    for (int f = 0; f < MachineActionHooks::faderCount; ++f)
        descriptors.push_back(rangeControl("fader" + juce::String(f), "Fader " + juce::String(f + 1),
                                           hooks.faderSetters[static_cast<size_t>(f)],
                                           hooks.faderGetters[static_cast<size_t>(f)]));

    if (hooks.tapTempoPressed)
    {
        const auto press = hooks.tapTempoPressed;
        const auto release = hooks.tapTempoReleased;
        auto descriptor =
            appControl("tapTempo", "Tap Tempo", release ? ControlKind::momentary : ControlKind::trigger);
        makeMomentary(descriptor, press, release);
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}

void MachineActionRegistrar::attach(ControlRegistry& registry, MachineActionHooks hooks)
{
    mRegistration.reset(registry, describe(hooks));
}

void MachineActionRegistrar::detach()
{
    mRegistration.clear();
}
} // namespace ovra
