#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::platecontrols
{
// What the faceplates draw of their controls in code: knob bodies under the pointers, fader
// slots, the bypass switch, push buttons, and the colours of their legends. Message thread.

// The legends and values on the dark plate (both above 4.5:1 on it).
inline const juce::Colour legendInk{0xFFE6E2D8};
inline const juce::Colour valueInk{0xFFFFD27A};
inline const juce::Colour valueChip{0xE0101010};

// A knob body of radius r at c, light under a dark pointer and dark under a light one, with a
// rim and a ring of scale ticks over the sweep -halfAngle..halfAngle just outside it when
// there is room (ringRadius > r).
void paintKnobBody(juce::Graphics& g, juce::Point<float> c, float r, juce::Colour pointer, float ringRadius,
                   float halfAngle);
// The slot a fader cap runs in: from top to bottom along x, with end ticks.
void paintFaderSlot(juce::Graphics& g, float x, float top, float bottom, float width);
// The bypass switch: a lamp (lit while the effect runs) over a toggle whose lever is up (or
// left, in a wide area) while running and down (right) while bypassed; at a switch's
// proportions (1 : 1.8 at most) in the middle of the area. A switch that is on while its effect
// does not work lights its lamp amber (`faulty`).
void paintBypassSwitch(juce::Graphics& g, juce::Rectangle<float> area, bool running, bool faulty = false);
inline const juce::Colour faultyLampColour{0xFFF0A030};
// A push button's face (its text is drawn by the caller); a lit one glows in the accent colour.
void paintButton(juce::Graphics& g, juce::Rectangle<float> area, bool lit);
// The band colour darkened until white text on it reads at 4.5:1 at least.
juce::Colour bandForWhiteText(juce::Colour band);
} // namespace ovra::ui::platecontrols
