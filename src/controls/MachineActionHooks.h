#pragma once

#include <array>
#include <functional>

namespace ovra
{
// What the machine face lends the control registry so that MIDI bindings and host macros can
// press its buttons, turn its knobs and move its faders: one function per action, any of which
// may stay empty.
struct MachineActionHooks
{
    static constexpr int buttonCount = 29;
    static constexpr int knobCount = 3;
    static constexpr int faderCount = 8;
    // The button whose state is a toggle (Song/Segment).
    static constexpr int songSegmentButton = 20;

    // Press and release of button n (ids "bank" .. "prog8"); a button without a release
    // function is a trigger.
    std::array<std::function<void()>, buttonCount> press;
    std::array<std::function<void()>, buttonCount> release;
    // The state of the Song/Segment toggle.
    std::function<bool()> songSegmentActive;
    // mixVolume, metronomeVolume, sampleGain.
    std::array<std::function<void(float)>, knobCount> knobSet;
    std::array<std::function<float()>, knobCount> knobGet;
    // Faders 1..8 ("fader0".."fader7").
    std::array<std::function<void(float)>, faderCount> faderSet;
    std::array<std::function<float()>, faderCount> faderGet;
    std::function<void()> tapTempoPress;
    std::function<void()> tapTempoRelease;
};

// The id of machine button n (0..28) in the "app" scope, and its label; empty for others.
const char* machineButtonId(int button);
const char* machineButtonLabel(int button);
} // namespace ovra
