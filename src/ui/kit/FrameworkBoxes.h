#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovra::ui::boxes
{
// The framework's own boxes the program shows (its file chooser, its call-out), inside the
// program's window on the rule of every box: the keys their parts leave are the box's (none
// reaches the window behind it), Return presses the box's default (the chooser's Open or Save; a
// call-out closes) and Escape its cancel. Added to such a box as a key listener; it keeps no
// state of its own and lives as long as the program.
juce::KeyListener& frameworkBoxKeys();

// Shows `content` in the framework's call-out box pointing at `target`, inside the target's
// window and on the rule above; the box deletes itself and its content when it closes.
juce::CallOutBox& showCallOut(std::unique_ptr<juce::Component> content, juce::Component& target);
} // namespace ovra::ui::boxes
