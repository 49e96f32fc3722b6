#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// Repaints a control that paints beyond its bounds: without a parent the control itself, else
// in the parent the control's bounds (after its own transform) grown by margin on every side
// and clipped to the parent.
void repaintAround(juce::Component& control, int margin);
} // namespace ovra::ui
