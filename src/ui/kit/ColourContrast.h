#pragma once

#include <juce_graphics/juce_graphics.h>

// How far two colours stand apart for reading, as the web's accessibility guidelines measure it:
// 1 for equal colours up to 21 for black on white; text wants 4.5 at least.
namespace ovra::ui
{
// The relative luminance of a colour (0 black .. 1 white), its channels taken as sRGB.
double relativeLuminance(juce::Colour colour);
// The contrast of two relative luminances, in either order.
double contrastRatio(double luminanceA, double luminanceB);
double contrastRatio(juce::Colour a, juce::Colour b);
} // namespace ovra::ui
