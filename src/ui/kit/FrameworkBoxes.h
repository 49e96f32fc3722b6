#pragma once

#include "ui/kit/BoxKind.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovra::ui::boxes
{
// The framework's own box the program shows (its call-out), inside the program's window on the
// rule of every box: the keys its parts leave are the box's (none reaches the window behind it),
// Return and Escape close it. Added to such a box as a key listener; it keeps no
// state of its own and lives as long as the program.
juce::KeyListener& frameworkBoxKeys();

// Puts one of the framework's boxes on the list of boxes with its kind, until it is deleted.
void listAsBox(juce::Component& box, BoxKind kind);

// Keeps the keyboard in `home` (the field of `box` that is typed into) while `box` is the modal
// box in front: the keyboard its window hands to something else (a menu that chose the box's
// verb gives it back to the control it came from) comes back to the home. Ends with the box.
void keepKeyboardIn(juce::Component& box, juce::Component& home);
// A key that reached a box itself while its home field is without the keyboard: the home takes
// the keyboard and the key. True when the home used it.
bool passKeyHome(juce::Component& home, const juce::KeyPress& key);

// Shows `content` in the framework's call-out box pointing at `target`, inside the target's
// window and on the rule above; the box deletes itself and its content when it closes.
juce::CallOutBox& showCallOut(std::unique_ptr<juce::Component> content, juce::Component& target);
} // namespace ovra::ui::boxes
