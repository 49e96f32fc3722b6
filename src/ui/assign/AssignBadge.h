#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
// The badge of a control in assign mode: its area filled in the colour of its state (1 bound,
// 2 learning, anything else unbound) as an ellipse (shape 1) or a rounded rectangle, and the
// binding text in white unless it says "unbound" or "no target yet".
void paintAssignBadge(juce::Graphics& g, const juce::String& text, int state, int shape,
                      juce::Rectangle<float> bounds);

// Repaints a control and, in its parent, the band of 64 pixels below it where its badge may reach.
void repaintAssignBadge(juce::Component& component);
} // namespace ovra
