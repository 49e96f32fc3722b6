#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::help
{
// Switches help mode off when the nearest help host around the picker has it on; true when it did.
bool leavePickerHelpMode(juce::Component& picker);

// The picker's Escape: with no modifier it first leaves help mode; else, with none of shift,
// ctrl, alt and command, it dismisses. True for every Escape, false for any other key.
bool handlePickerEscape(juce::Component& picker, const juce::KeyPress& key, const std::function<void()>& onDismiss);
} // namespace ovra::ui::help
