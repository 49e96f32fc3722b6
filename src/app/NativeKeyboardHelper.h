#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A physical key of the computer keyboard: an index 0..66 into a fixed table of positions
// (numbered by the key codes of the desktop system the table was first made for).
using PhysicalKey = int;

// The process-wide key monitor that lets the computer keyboard play the machine: it reports
// presses and releases of the 67 known physical keys on the message thread.
//
// Here the framework's key state stands in for the system monitor: while installed, the
// monitor looks at the held keys and modifiers every few milliseconds and reports changes.
// Alt counts as Option. Left and right Shift and Option cannot be told apart: both are
// reported as the left key. Caps Lock and the keypad's Enter are not seen.
class NativeKeyboardHelper
{
public:
    static constexpr int keyCount = 67;

    // Replaces any earlier monitor and callback.
    static void installNativeKeyMonitor(std::function<void(PhysicalKey, bool)> callback);
    // Removes the monitor; reports still queued are dropped.
    static void removeNativeKeyMonitor();

    NativeKeyboardHelper() = delete;
};

namespace ovra
{
bool keyboardKeyIsDown(PhysicalKey key);
// The table's key code of a key; -1 for an index above 66.
int macKeyCodeForKeyIndex(unsigned int key);
// The key cap text for hints; empty for an index above 66 and for keys without a fixed name.
juce::String keyCapLabelForKeyIndex(PhysicalKey key);
// The framework's key code of a key (-1 when the framework cannot see it).
int frameworkKeyCodeForKeyIndex(PhysicalKey key);
} // namespace ovra
