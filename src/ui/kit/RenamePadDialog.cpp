/*
 * Runs one rename from show to its close. show fills the field and opens the card, typed or pasted
 * text passes the input filter, and commit cleans the whole text once more before reporting it.
 * Return, the rename button and accept lead to commit; Escape, the cancel button and dismiss lead
 * to cancel.
 */
#include "ui/kit/RenamePadDialog.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/PadPalette.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
// Line breaks, tabs and the other control characters: a name is one line of letters.
bool isNameControl(juce::juce_wchar c)
{
    // The last two are Unicode's line and paragraph separators, which break a line although they
    // lie far outside the control ranges.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

juce::String withoutControls(const juce::String& text)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (!isNameControl(*p))
            kept += juce::String::charToString(*p);
    return kept;
}

// What the name field takes: letters of any script, at most the dialog's length.
class NameInputFilter final : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override
    {
        // Selected text is about to be replaced, so its length counts as free: 60 characters with
        // 10 selected leave 64 - 50 = 14. A text already over the limit gives a negative room,
        // which is held at 0 below.
        const int room = RenamePadDialog::maximumLength -
                         (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
        // Controls are removed before the cut so that they use up none of the room.
        return withoutControls(newInput).substring(0, std::max(0, room));
    }
};
} // namespace

RenamePadDialog::RenamePadDialog()
    : OverlayCardDialog(BoxKind::rename, "Rename Pad")
{
    namespace pp = padPalette;
    setLookAndFeel(&mLookAndFeel);

    overlayCard::styleField(mNameField, juce::Justification::centredLeft);
    // The true hands the filter to the editor, which then deletes it.
    mNameField.setInputFilter(new NameInputFilter(), true);
    // Return and Escape of the field arrive after the key press; once the dialog has closed
    // they belong to no opening and are dropped.
    mNameField.onReturnKey = [this]
    {
        if (isVisible())
            commit();
    };
    mNameField.onEscapeKey = [this]
    {
        if (isVisible())
            cancel();
    };

    for (auto [button, colour] :
         {std::pair{&mCancelButton, pp::cancelButton}, std::pair{&mRenameButton, pp::applyButton}})
    {
        button->setColour(juce::TextButton::buttonColourId, colour);
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    }
    mCancelButton.onClick = [this] { cancel(); };
    mRenameButton.onClick = [this] { commit(); };
    dialogStyle::setDefaultButton(mRenameButton, true);

    addAndMakeVisible(mNameField);
    addAndMakeVisible(mCancelButton);
    addAndMakeVisible(mRenameButton);
}

RenamePadDialog::~RenamePadDialog()
{
    // The look-and-feel is a member and dies before the base component, which must not be left
    // pointing at it.
    setLookAndFeel(nullptr);
}

juce::String RenamePadDialog::trimmedText(const juce::String& text)
{
    return withoutControls(text).trim();
}

void RenamePadDialog::show(const juce::String& title, const juce::String& initialText)
{
    mTitle.text = title.isEmpty() ? juce::String("Rename") : title;
    mTitle.repaint();
    mNameField.setText(initialText, false);
    open();
    mNameField.selectAll();
}

// onRename runs while the dialog is still visible, and a name of blanks alone closes it without a
// report. Hiding comes before onClosed, so a handler that shows the dialog again does not have it
// hidden afterwards.
void RenamePadDialog::commit()
{
    const auto name = trimmedText(mNameField.getText());
    if (name.isNotEmpty() && onRename)
        onRename(name);
    setVisible(false);
    if (onClosed)
        onClosed();
}

void RenamePadDialog::cancel()
{
    setVisible(false);
    if (onClosed)
        onClosed();
}

void RenamePadDialog::resized()
{
    // Everything is placed from the centre, so the card keeps its 360 x 176 whatever the host's
    // size and overhangs a smaller one. The title, the field and the rename button all end at cx +
    // 160, 20 inside the card's right edge.
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    mCardBounds = {cx - 180, cy - 88, 360, 176};
    mCloseBounds = {cx + 150, cy - 80, 22, 22};
    mTitle.setBounds(cx - 160, cy - 68, 320, 34);
    mNameField.setBounds(cx - 160, cy - 22, 320, 34);
    mCancelButton.setBounds(cx - 50, cy + 36, 100, 32);
    mRenameButton.setBounds(cx + 60, cy + 36, 100, 32);
}

void RenamePadDialog::paint(juce::Graphics& g)
{
    // The cross lies within the card's bounds and has to be painted after it to stay visible.
    paintBackdropAndCard(g, dialogStyle::backdrop, padPalette::card);
    paintCloseCross(g, padPalette::cardText);
}
} // namespace ovra::ui
