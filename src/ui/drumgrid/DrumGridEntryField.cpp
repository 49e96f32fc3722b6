/*
 * Sets up a numeric text field and keeps its value selected until the user types. One flag,
 * mUntouched, links the parts: opening the field sets it, the text-change callback clears it, and
 * the mouse handlers read it to restore the selection.
 */
#include "ui/drumgrid/DrumGridEntryField.h"

#include "ui/drumgrid/DrumGridPalette.h"

namespace ovra::ui::drumgrid
{
EntryField::EntryField(int maxChars)
{
    // Only what the user types changes the text with a notification.
    onTextChange = [this] { mUntouched = false; };
    // Digits and the point are all that can be typed, so a sign or an exponent cannot reach
    // whoever reads the text.
    setInputRestrictions(maxChars, "0123456789.");
    setJustification(juce::Justification::centred);
    setFont(palette::editorMonoFont(12.0f));
    setIndents(8, 0);
    setColour(juce::TextEditor::backgroundColourId, palette::colour(palette::lcd));
    setColour(juce::TextEditor::textColourId, palette::colour(palette::lcdInk));
    setColour(juce::TextEditor::highlightColourId, palette::withAlphaByte(palette::lcdInk, 0x40));
    setColour(juce::TextEditor::highlightedTextColourId, palette::colour(palette::lcdInk));
    setColour(juce::CaretComponent::caretColourId, palette::colour(palette::lcdInk));
    setColour(juce::TextEditor::outlineColourId, juce::Colours::black);
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
}

void EntryField::openWith(const juce::String& text)
{
    // Sent without a notification, so that filling the field does not count as typing.
    setText(text, false);
    mUntouched = true;
    setVisible(true);
    toFront(true);
    // JUCE asserts when a component that is not on screen asks for the focus.
    if (isShowing())
        grabKeyboardFocus();
    selectAll();
}

void EntryField::openOver(juce::Rectangle<int> area, const juce::String& text)
{
    setBounds(area);
    applyFontToAllText(palette::editorMonoFont(12.0f));
    openWith(text);
}

bool EntryField::keyPressed(const juce::KeyPress& key)
{
    const bool used = juce::TextEditor::keyPressed(key);
    // A key without the command modifier is reported as used even if the editor ignored it;
    // Ctrl+S, which it has no use for, goes on as false.
    if (used || !key.getModifiers().isCommandDown())
        return true;
    // Undo, redo, select-all and the clipboard belong to the field even where it had nothing
    // to do with them: they would edit the grid behind it.
    const int code = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
    return code == 'Z' || code == 'Y' || code == 'A' || code == 'X' || code == 'C' || code == 'V';
}

void EntryField::mouseDown(const juce::MouseEvent& e)
{
    // The base class sets the caret and drops the selection, so the selection is restored after
    // it.
    juce::TextEditor::mouseDown(e);
    if (mUntouched)
        selectAll();
}

void EntryField::mouseUp(const juce::MouseEvent& e)
{
    juce::TextEditor::mouseUp(e);
    // A drag between press and release may have shrunk the selection, hence the second restore.
    if (mUntouched)
        selectAll();
}

} // namespace ovra::ui::drumgrid
