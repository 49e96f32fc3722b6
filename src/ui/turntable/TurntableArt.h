#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::turntable
{
// An embedded picture of the turntable by resource name ("ttbase_png"), through the
// framework's image cache (a view built again finds it decoded); no image when it is missing.
juce::Image embeddedArt(const char* resourceName);

// The machine's bold sans at a height while the machine assets are loaded, else the
// framework's default sans in style "Bold" at the same height.
juce::Font machineBoldFont(float height);
} // namespace ovra::turntable
