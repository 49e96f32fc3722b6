#pragma once

#include "ui/kit/FaceLabel.h"

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The rack's small LCD-style chip: green face, black outline, the text in the machine's mono
// font, a drop-down arrow at the right and, when dimmed, a dark veil. Nothing for an empty area
// or while the machine assets are not loaded.
// The chip's label as drawn: its text (cut in the middle when even narrowed it does not fit),
// font and box.
ui::FaceLabel lcdChipLabel(juce::Rectangle<int> bounds, const juce::String& text);
void drawLcdChip(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool dimmed);
} // namespace ovra::ui
