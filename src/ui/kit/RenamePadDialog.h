#pragma once

#include "ui/kit/OverlayCard.h"
#include "ui/kit/OverlayCardDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// The look of the rename dialog: flat buttons (never disabled).
class RenameLookAndFeel : public overlayCard::FlatButtonLookAndFeel
{
public:
    RenameLookAndFeel()
        : overlayCard::FlatButtonLookAndFeel(false)
    {
    }
};

// Asks for one line of text (a pad's, a mix's, a strip's or a project's new name) as an
// overlay over its host, with a title chosen by the opener and the current name filled in and
// selected. The opener receives the cleaned, non-empty name through onRename; onClosed follows
// every commit and cancel. While open, the name field keeps the keyboard: a window that gets
// the focus back (a menu that chose the dialog's verb has just closed) gives it to the field
// again, not to the control that had it before. Message thread only.
class RenamePadDialog : public OverlayCardDialog
{
public:
    static constexpr int maximumLength = 64;

    RenamePadDialog();
    ~RenamePadDialog() override;

    std::function<void(const juce::String& name)> onRename;
    std::function<void()> onClosed;

    // Opens the dialog; an empty title reads "Rename".
    void show(const juce::String& title, const juce::String& initialText);
    // The text without its control characters (tabs, line breaks), trimmed at both ends; letters
    // of every script stay.
    static juce::String trimmedText(const juce::String& text);
    // Reports the cleaned name unless it is empty, hides the dialog, then reports onClosed.
    void commit();
    // Hides the dialog and reports onClosed.
    void cancel();

    juce::TextEditor& nameField() noexcept { return mNameField; }
    juce::TextButton& renameButton() noexcept { return mRenameButton; }
    juce::TextButton& cancelButton() noexcept { return mCancelButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void accept() override { commit(); }
    void dismiss() override { cancel(); }
    juce::Component& keyboardHome() override { return mNameField; }

    RenameLookAndFeel mLookAndFeel;
    juce::TextEditor mNameField;
    juce::TextButton mRenameButton{"Rename"};
    juce::TextButton mCancelButton{"Cancel"};
};
} // namespace ovra::ui
