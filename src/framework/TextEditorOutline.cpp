/*
 * Paints the frame inside the given size, looking its colour up through the editor on each call,
 * so that a colour change shows at the next repaint.
 */
#include "framework/TextEditorOutline.h"

namespace qoru::ui
{
void drawTextEditorOutlineByFocus(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height), 1.0f);
}
} // namespace qoru::ui
