#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qoru::ui
{
// The framework's regular condensed typeface at a height in pixels.
juce::Font kestrowFont(float height);
// The framework's bold condensed typeface at a height in pixels.
juce::Font kestrowBoldFont(float height);
// The typeface at max(height, 1) px; the framework's default sans-serif ("Regular") when the
// typeface is null.
juce::Font fontFromTypeface(const juce::Typeface::Ptr& typeface, float height);
} // namespace qoru::ui
