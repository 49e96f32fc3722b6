/*
 * Translates keys into action numbers through two tables, one keyed by physical key number and one
 * by JUCE key code. Keys found in both lead to the same action, so a change to one table needs its
 * match in the other.
 */
#include "ui/editor/KeyboardMap.h"

namespace ovra::ui
{
void KeyboardMap::buildPhysicalKeyActions(std::unordered_map<int, int>& map)
{
    // emplace keeps an existing entry, so a key already in the map retains its action.
    for (int i = 0; i < 8; ++i)
        map.emplace(i, i); // Z X C V B N M , play pads 1..8
    for (int i = 0; i < 4; ++i)
        map.emplace(10 + i, 31 + i); // Q W E R: the four menus
    for (int i = 0; i < 8; ++i)
        map.emplace(20 + i, 35 + i); // A..K: the programming buttons
    map.emplace(41, 30);             // =: tempo
    map.emplace(42, 24);             // space: run/stop
    // Digit 0 stands apart because its key number follows those of 1 to 9, while its action
    // precedes theirs. Digit 3 is key 32 and keypad 3 is key 55; both give action 17.
    map.emplace(39, 14);             // digit 0
    for (int i = 0; i < 9; ++i)
        map.emplace(30 + i, 15 + i); // digits 1..9
    for (int i = 0; i < 10; ++i)
        map.emplace(52 + i, 14 + i); // keypad 0..9
    // Actions 8 to 11 are left, right, up and down, as in buildKeyCodeActions.
    map.emplace(48, 8);
    map.emplace(49, 9);
    map.emplace(50, 10);
    map.emplace(51, 11);
    map.emplace(43, 12); // Return
    map.emplace(44, 13); // Escape
}

void KeyboardMap::buildKeyCodeActions(std::unordered_map<int, int>& map)
{
    map.emplace(juce::KeyPress::leftKey, 8);
    map.emplace(juce::KeyPress::rightKey, 9);
    map.emplace(juce::KeyPress::upKey, 10);
    map.emplace(juce::KeyPress::downKey, 11);
    map.emplace(juce::KeyPress::returnKey, 12);
    map.emplace(juce::KeyPress::escapeKey, 13);
    map.emplace(juce::KeyPress::spaceKey, 24);
    for (int i = 0; i < 10; ++i)
        map.emplace(juce::KeyPress::numberPad0 + i, 14 + i);
    for (int i = 0; i < 10; ++i)
        map.emplace('0' + i, 14 + i);
    map.emplace('=', 30);
}

std::optional<int> KeyboardMap::actionForKeyCode(const juce::KeyPress& key) const
{
    // Only the key code counts; modifiers are ignored. Letters have no entry here and give
    // nullopt, which stays distinct from action 0, the first pad.
    const auto found = keyCodeActions.find(key.getKeyCode());
    if (found == keyCodeActions.end())
        return std::nullopt;
    return found->second;
}
} // namespace ovra::ui
