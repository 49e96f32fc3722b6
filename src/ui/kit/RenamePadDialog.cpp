#include "ui/kit/RenamePadDialog.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/PadPalette.h"

namespace ovra::ui
{
namespace
{
juce::String printableAscii()
{
    juce::String characters;
    for (juce::juce_wchar c = 32; c <= 126; ++c)
        characters += juce::String::charToString(c);
    return characters;
}
} // namespace

RenamePadDialog::RenamePadDialog()
    : OverlayCardDialog("Rename Pad")
{
    namespace pp = padPalette;
    setLookAndFeel(&mLookAndFeel);

    overlayCard::styleField(mNameField, juce::Justification::centredLeft);
    mNameField.setInputRestrictions(maximumLength, printableAscii());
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

    addAndMakeVisible(mNameField);
    addAndMakeVisible(mCancelButton);
    addAndMakeVisible(mRenameButton);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

RenamePadDialog::~RenamePadDialog()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    setLookAndFeel(nullptr);
}

void RenamePadDialog::globalFocusChanged(juce::Component* focused)
{
    if (!isShowing() || focused == nullptr || focused == this || isParentOf(focused) ||
        focused->getTopLevelComponent() != getTopLevelComponent())
        return;
    // Told after the change: a focus taken meanwhile by the dialog itself is left alone.
    juce::Component::SafePointer<RenamePadDialog> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            if (self != nullptr && self->isShowing() && !self->hasKeyboardFocus(true))
                self->mNameField.grabKeyboardFocus();
        });
}

juce::String RenamePadDialog::trimmedText(const juce::String& text)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 32 && *p <= 126)
            kept += juce::String::charToString(*p);
    return kept.trim();
}

void RenamePadDialog::show(const juce::String& title, const juce::String& initialText)
{
    mTitle.text = title.isEmpty() ? juce::String("Rename") : title;
    mTitle.repaint();
    mNameField.setText(initialText, false);
    open(mNameField);
    mNameField.selectAll();
}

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
    paintBackdropAndCard(g, dialogStyle::backdrop, padPalette::card);
    paintCloseCross(g, padPalette::cardText);
}
} // namespace ovra::ui
