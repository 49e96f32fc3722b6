#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pixels the X server shows on the test display, read back from the server itself: what a
// person at the screen sees, windows lying over each other included, not what a component
// would paint into an image of its own. The X headers stay in XScreenPixels.cpp.
namespace ovra::test::xscreen
{
// The screen's pixels over the window's area (the window's native bounds, in physical
// pixels), after the server has done everything asked of it so far. Null without a display.
juce::Image grab(juce::Component& onDesktop);
} // namespace ovra::test::xscreen
