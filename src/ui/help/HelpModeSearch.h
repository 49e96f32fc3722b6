#pragma once

#include "ui/help/HelpModeViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::help
{
// The help mode of the nearest host at or above the component; null when none hosts one.
HelpModeViewModel* nearestHelpMode(juce::Component* from);

// Switches help mode off when the nearest host at or above the component has it on; true when
// it did (an Escape that did this does nothing else).
bool leaveHelpMode(juce::Component* from);
} // namespace ovra::ui::help
