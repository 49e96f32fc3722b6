#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
class MidiAssignController;
} // namespace ovra

namespace ovra::ui
{
// The badge of a control in assign mode: its area filled in the colour of its state (1 bound,
// 2 learning, anything else unbound) as an ellipse (shape 1) or a rounded rectangle, and the
// binding text in white, wrapped at blanks into centred rows, unless it says "unbound" or
// "no target yet".
void paintAssignBadge(juce::Graphics& g, const juce::String& text, int state, int shape, juce::Rectangle<float> area);

// The rows paintAssignBadge draws the text in for an area this wide.
juce::StringArray wrapAssignBadgeText(const juce::String& text, float areaWidth);

// Repaints a control and, in its parent, the band of 64 pixels below it where its badge may reach.
void repaintAssignBadge(juce::Component& control);

// Lets the controller's Macro close check see the real mouse buttons (the controller's layer
// sees no windows). Views call it when they join a controller; once is enough.
void installAssignMouseQuery(MidiAssignController& controller);
} // namespace ovra::ui
