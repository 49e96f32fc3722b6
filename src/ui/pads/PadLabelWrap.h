#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The text a pad shows for a name: at most three lines joined by line feeds, wrapped to the
// width in the font. Line feeds and tabs in the name become spaces (a carriage return stays and
// later starts a display line of its own). A line breaks after the last space, "-", "." or "_"
// that fits, unless that break lies in the first third of the fitting characters; a name that
// needs more than three lines ends its third line in "...". A width of 0 or less wraps at
// 63.97 pixels. Every line holds at least one character, even when none fits.
juce::String wrapPadLabel(const juce::String& name, const juce::Font& font, float width);
} // namespace ovra::ui
