#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::drumgrid
{
// A small text field over one of the grid's read-outs, opened with its value selected. It keeps
// every key typed into it: none reaches the grid behind it (Ctrl+A, Backspace, Ctrl+Z and the
// arrows are the field's), except the command keys it has no use for, which go on to the
// window's shortcuts. Until something is typed, a click into it keeps the whole value selected,
// so that what is typed next replaces the value instead of joining it.
class EntryField : public juce::TextEditor
{
public:
    // A field for numbers of up to maxChars characters, in the look of the LCD read-outs.
    explicit EntryField(int maxChars);

    // Shows the field with the text, all of it selected, and gives it the keyboard focus.
    void openWith(const juce::String& text);
    // The same over a read-out's area, in the read-outs' type.
    void openOver(juce::Rectangle<int> area, const juce::String& text);
    // Whether nothing was typed since the field opened.
    bool isUntouched() const noexcept { return mUntouched; }

    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool mUntouched = false;
};
} // namespace ovra::ui::drumgrid
