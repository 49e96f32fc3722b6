#pragma once

#include "ui/kit/PhysicalKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// The key monitor that lets the computer keyboard play the machine with the keys the
// framework's key events do not report on their own: Return, Caps Lock, both Alt (Option)
// keys and both Shift keys. Each editor registers its own monitor; while a window of the
// program is active, the helper reads the six keys' physical state whenever a key event or the
// focus reaches a monitor's window, and every 10 ms while one of them is held, and reports each
// edge (for Caps Lock only its press, one report per tap) to the monitor whose window is the
// active one. Message thread only.
class NativeKeyboardHelper
{
public:
    static constexpr int keyCount = 67;
    static constexpr int pollMs = 10;

    using Callback = std::function<void(PhysicalKey, bool)>;

    // Registers a monitor for the component's window and returns its id (never 0).
    static int installNativeKeyMonitor(juce::Component& owner, Callback callback);
    // Removes that one monitor; the others stay.
    static void removeNativeKeyMonitor(int monitorId);
    static int monitorCount();

    // Reports one key edge to the monitor of the active window (what the poll does for each
    // edge it sees). Returns whether a monitor took it.
    static bool deliverKeyEdge(PhysicalKey key, bool down);
    // A monitor's owner went on screen or moved to another window: its window is watched anew.
    static void monitorWindowsChanged();

    NativeKeyboardHelper() = delete;
};
} // namespace ovra::ui

namespace ovra::ui
{
// Whether the physical key at that position is held now (the X server's key map).
bool keyboardKeyIsDown(PhysicalKey key);
// The X key code of a key position (evdev code + 8); -1 outside 0..66.
int x11KeyCodeForKeyIndex(PhysicalKey key);
// What the current keyboard layout types for the key without modifiers; "Space", "Enter",
// "Esc", "Tab", "Del" or an arrow for those keys when the layout gives nothing; empty outside
// 0..66.
juce::String keyCapLabelForKeyIndex(PhysicalKey key);
// The framework's key code of a key (-1 when the framework cannot see it).
int frameworkKeyCodeForKeyIndex(PhysicalKey key);
} // namespace ovra::ui
