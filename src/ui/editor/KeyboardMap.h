#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <unordered_map>

namespace ovra::ui
{
// The computer keyboard as a machine control surface: which physical key (key index 0..66)
// and which framework key code does what on the machine (key action). Key actions: 0..7 pads
// 1..8 of the active bank, 8 left, 9 right, 10 fader up, 11 fader down, 12 enter, 13 escape,
// 14..23 numpad digits 0..9, 24 run/stop, 29 cycle the fader mode, 30 tempo, 31..34 the four
// menus, 35..42 the eight programming buttons.
struct KeyboardMap
{
    std::unordered_map<int, int> physicalKeyActions;
    std::unordered_map<int, int> keyCodeActions;

    // Inserts the 48 pairs of key index to key action.
    static void buildPhysicalKeyActions(std::unordered_map<int, int>& map);
    // Inserts the 29 pairs of framework key code to key action.
    static void buildKeyCodeActions(std::unordered_map<int, int>& map);

    // The action of the key press's key code (modifiers are not looked at); none when unmapped.
    std::optional<int> actionForKeyCode(const juce::KeyPress& key) const;
};
} // namespace ovra::ui
