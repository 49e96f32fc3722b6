#include "ui/drumgrid/DrumGridEntryField.h"

namespace ovra::ui::drumgrid
{
EntryField::EntryField()
{
    // Only what the user types changes the text with a notification.
    onTextChange = [this] { mUntouched = false; };
}

void EntryField::openWith(const juce::String& text)
{
    setText(text, false);
    mUntouched = true;
    setVisible(true);
    toFront(true);
    if (isShowing())
        grabKeyboardFocus();
    selectAll();
}

bool EntryField::keyPressed(const juce::KeyPress& key)
{
    const bool used = juce::TextEditor::keyPressed(key);
    if (used || !key.getModifiers().isCommandDown())
        return true;
    // Undo, redo, select-all and the clipboard belong to the field even where it had nothing
    // to do with them: they would edit the grid behind it.
    const int code = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
    return code == 'Z' || code == 'Y' || code == 'A' || code == 'X' || code == 'C' || code == 'V';
}

void EntryField::mouseDown(const juce::MouseEvent& e)
{
    juce::TextEditor::mouseDown(e);
    if (mUntouched)
        selectAll();
}

void EntryField::mouseUp(const juce::MouseEvent& e)
{
    juce::TextEditor::mouseUp(e);
    if (mUntouched)
        selectAll();
}

} // namespace ovra::ui::drumgrid
