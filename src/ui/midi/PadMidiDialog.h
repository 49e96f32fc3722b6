#pragma once

#include "ui/kit/OverlayCard.h"
#include "ui/kit/OverlayCardDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra
{
class IPadManager;
} // namespace ovra

namespace ovra::ui
{
// Sets what one pad sends to the MIDI output when it plays: its note (blank: derived from the
// pad's place by the output's pad mapping), its channel (1-16) and a fixed velocity (blank: the
// played one). While the user types it shows the note and channel the pad will send and which
// other pads send the same. Three digits at most per field; what is typed is clamped when read.
// Save (or Return) hands the values to onSave, then the dialog hides; Cancel, Escape, the close
// cross and a click beside the card only hide it; onClosed follows every closing. The owner makes
// one, hidden, and reuses it for every pad. Message thread only.
class PadMidiDialog : public OverlayCardDialog
{
public:
    struct Values
    {
        int note = -1;     // 0..127; -1 derives it from the pad
        int channel = 1;   // 1..16
        int velocity = -1; // 1..127; -1 sends the played velocity
    };

    PadMidiDialog();
    ~PadMidiDialog() override;

    std::function<void(Values)> onSave;
    std::function<void()> onClosed;

    // Opens the dialog on a pad's values (a note of -1, a velocity of -1 or 0: none); padMapping
    // non-zero numbers pads absolutely (pad p sends 36 + p), zero by their place in the bank.
    void setPad(int padIndex, IPadManager* padManager, int padMapping, int note, int channel, int velocity);
    // The fields as they read now.
    Values readValues() const;
    // Rebuilds the line of what the pad sends and the line of the pads that send the same.
    void refreshInfo();
    void save();
    void cancel();

    juce::TextEditor& noteEditor() noexcept { return mNoteEditor; }
    juce::TextEditor& channelEditor() noexcept { return mChannelEditor; }
    juce::TextEditor& velocityEditor() noexcept { return mVelocityEditor; }
    juce::Label& sendsLabel() noexcept { return mSendsLabel; }
    juce::Label& conflictLabel() noexcept { return mConflictLabel; }
    juce::TextButton& saveButton() noexcept { return mSaveButton; }
    juce::TextButton& cancelButton() noexcept { return mCancelButton; }
    int padIndex() const noexcept { return mPadIndex; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void accept() override { save(); }
    void dismiss() override { cancel(); }
    // The field typed into last (the note field when the dialog opens).
    juce::Component& keyboardHome() override;
    void setUpEditor(juce::TextEditor& editor);
    int sentNote(int pad, int storedNote) const;

    overlayCard::FlatButtonLookAndFeel mLook{false};
    juce::Label mNoteLabel{{}, "Note (blank = derive)"};
    juce::Label mChannelLabel{{}, "Channel (1-16)"};
    juce::Label mVelocityLabel{{}, "Velocity (blank = played)"};
    juce::TextEditor mNoteEditor;
    juce::TextEditor mChannelEditor;
    juce::TextEditor mVelocityEditor;
    juce::Label mSendsLabel;
    juce::Label mConflictLabel;
    juce::TextButton mSaveButton{"Save"};
    juce::TextButton mCancelButton{"Cancel"};
    IPadManager* mPadManager = nullptr;
    int mPadMapping = 1;
    int mPadIndex = -1;
    juce::Component::SafePointer<juce::TextEditor> mLastEditor;
};
} // namespace ovra::ui
