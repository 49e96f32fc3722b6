#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
// The machine's look for framework widgets: dark panels, light text and the blue accent.
class MachineLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MachineLookAndFeel();
};
} // namespace ovra
