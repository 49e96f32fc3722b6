#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qoru::ui
{
// The 1-pixel outline of a text editor: its focused outline colour while it (or a child) has
// the keyboard focus and it is editable, else its plain outline colour; nothing when disabled.
void drawTextEditorOutlineByFocus(juce::Graphics& g, int width, int height, juce::TextEditor& editor);
} // namespace qoru::ui
