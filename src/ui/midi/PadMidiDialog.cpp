/*
 * Reads and writes a pad's MIDI values through three text fields and keeps two lines of feedback
 * in step with them. setPad stores the pad, the manager and the mapping, fills the fields quietly,
 * refreshes the feedback and then opens the card. From there each edit runs refreshInfo, which
 * reads the fields through readValues and compares the result with what the other pads have
 * stored. Buttons and field keys end in save or cancel, which hide the dialog before they call
 * onClosed. Nothing is written to the pad here: the values leave through onSave.
 */
#include "ui/midi/PadMidiDialog.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/kit/DialogStyle.h"
#include "ui/kit/PadPalette.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
const juce::Colour fieldLabelText{0xFFCCCCCC};
const juce::Colour sendsText{0xFF9AA0A6};
const juce::Colour conflictText{0xFFE0A64B};
// The base of a derived note: with absolute mapping pad 0 sends 36 and pad 5 sends 41.
constexpr int firstOutputNote = 36;

// Text without leading digits parses as 0 and is then pulled into the range, so callers that treat
// a blank field specially must test for it first.
int clampedValue(const juce::String& text, int low, int high)
{
    return std::clamp(text.getIntValue(), low, high);
}
} // namespace

PadMidiDialog::PadMidiDialog()
    : OverlayCardDialog(BoxKind::padMidi, "MIDI Note")
{
    setLookAndFeel(&mLook);
    for (auto* label : {&mNoteLabel, &mChannelLabel, &mVelocityLabel})
    {
        label->setColour(juce::Label::textColourId, fieldLabelText);
        label->setFont(dialogStyle::font(14.0f));
        // Clicks on a label fall through to the dialog beneath it.
        label->setInterceptsMouseClicks(false, false);
    }
    mSendsLabel.setColour(juce::Label::textColourId, sendsText);
    mSendsLabel.setFont(dialogStyle::font(14.0f));
    mConflictLabel.setColour(juce::Label::textColourId, conflictText);
    mConflictLabel.setFont(dialogStyle::font(14.0f));
    mConflictLabel.setJustificationType(juce::Justification::topLeft);
    for (auto* label : {&mSendsLabel, &mConflictLabel})
        label->setInterceptsMouseClicks(false, false);
    for (auto* editor : {&mNoteEditor, &mChannelEditor, &mVelocityEditor})
        setUpEditor(*editor);

    for (auto [button, colour] : {std::pair{&mCancelButton, padPalette::cancelButton},
                                  std::pair{&mSaveButton, padPalette::applyButton}})
    {
        button->setColour(juce::TextButton::buttonColourId, colour);
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        // Clicking a button leaves the keyboard with the field being edited.
        button->setWantsKeyboardFocus(false);
    }
    // Return saves: Save is drawn as the default.
    dialogStyle::setDefaultButton(mSaveButton, true);
    mSaveButton.onClick = [this] { save(); };
    mCancelButton.onClick = [this] { cancel(); };

    // The casts give the braced list one element type, without which the loop would not compile.
    for (juce::Component* child :
         {static_cast<juce::Component*>(&mNoteLabel), static_cast<juce::Component*>(&mNoteEditor),
          static_cast<juce::Component*>(&mChannelLabel), static_cast<juce::Component*>(&mChannelEditor),
          static_cast<juce::Component*>(&mVelocityLabel), static_cast<juce::Component*>(&mVelocityEditor),
          static_cast<juce::Component*>(&mSendsLabel), static_cast<juce::Component*>(&mConflictLabel),
          static_cast<juce::Component*>(&mCancelButton), static_cast<juce::Component*>(&mSaveButton)})
        addAndMakeVisible(*child);
}

PadMidiDialog::~PadMidiDialog()
{
    // mLook is a member and is destroyed before the Component base, so the component must let go
    // of it first.
    setLookAndFeel(nullptr);
}

void PadMidiDialog::setUpEditor(juce::TextEditor& editor)
{
    overlayCard::styleField(editor, juce::Justification::centredLeft);
    // A minus sign cannot be typed, so an empty field is how the user asks for the -1 of a note or
    // velocity.
    editor.setInputRestrictions(3, "0123456789");
    editor.onTextChange = [this] { refreshInfo(); };
    // Return and Escape of a field arrive after the key press; once the dialog has closed they
    // belong to no opening and are dropped.
    editor.onReturnKey = [this]
    {
        if (isVisible())
            save();
    };
    editor.onEscapeKey = [this]
    {
        if (isVisible())
            cancel();
    };
    // The field that loses the keyboard last is the one typed into last.
    editor.onFocusLost = [this, &editor] { mLastEditor = &editor; };
}

// A field that holds the focus wins; otherwise it is the last one that lost it, and the note field
// when there is none.
juce::Component& PadMidiDialog::keyboardHome()
{
    for (auto* editor : {&mNoteEditor, &mChannelEditor, &mVelocityEditor})
        if (editor->hasKeyboardFocus(false))
            return *editor;
    return mLastEditor != nullptr ? static_cast<juce::Component&>(*mLastEditor) : mNoteEditor;
}

void PadMidiDialog::setPad(int padIndex, IPadManager* padManager, int padMapping, int note, int channel,
                           int velocity)
{
    mPadManager = padManager;
    mPadMapping = padMapping;
    mPadIndex = padIndex;
    mTitle.text = "MIDI Note: Pad " + padDisplayName(padIndex);
    mTitle.repaint();
    // The three texts are set without a change message, so refreshInfo does not run on a
    // half-filled dialog; it is called once below. A stored velocity of 0 shows as blank, a stored
    // channel of 0 as 1.
    mNoteEditor.setText(note < 0 ? juce::String() : juce::String(note), false);
    mChannelEditor.setText(juce::String(std::clamp(channel, 1, 16)), false);
    mVelocityEditor.setText(velocity < 1 ? juce::String() : juce::String(velocity), false);
    refreshInfo();
    // Forgets the field used for the previous pad before the dialog opens again.
    mLastEditor = &mNoteEditor;
    open();
    // With the number selected, the first digit typed replaces it.
    mNoteEditor.selectAll();
}

PadMidiDialog::Values PadMidiDialog::readValues() const
{
    Values values;
    const auto note = mNoteEditor.getText();
    const auto channel = mChannelEditor.getText();
    const auto velocity = mVelocityEditor.getText();
    // Blank is tested before parsing because it would otherwise read as 0, a valid note. Typed
    // values are clamped: note 200 becomes 127, channel 0 becomes 1 and velocity 0 becomes 1, not
    // blank.
    values.note = note.isEmpty() ? -1 : clampedValue(note, 0, 127);
    values.channel = channel.isEmpty() ? 1 : clampedValue(channel, 1, 16);
    values.velocity = velocity.isEmpty() ? -1 : clampedValue(velocity, 1, 127);
    return values;
}

// A stored note of 0 or more wins, 0 included. The same rule serves the edited pad and the others,
// so their notes can be compared.
int PadMidiDialog::sentNote(int pad, int storedNote) const
{
    if (storedNote >= 0)
        return storedNote;
    return firstOutputNote + (mPadMapping != 0 ? pad : positionOfPad(pad));
}

void PadMidiDialog::refreshInfo()
{
    // Without a pad or a manager there is nothing to derive or compare, so both lines are emptied.
    if (mPadManager == nullptr || mPadIndex < 0)
    {
        mSendsLabel.setText({}, juce::dontSendNotification);
        mConflictLabel.setText({}, juce::dontSendNotification);
        return;
    }
    const auto values = readValues();
    const bool overridden = values.note >= 0;
    const int note = sentNote(mPadIndex, values.note);
    const int channel = std::min(values.channel, 16);
    const auto sends = "note " + juce::String(note) + " ch " + juce::String(channel);
    mSendsLabel.setText("Sends " + sends + (overridden ? " (override)" : " (derived)"),
                        juce::dontSendNotification);

    juce::StringArray others;
    for (int pad = 0; pad < numPads; ++pad)
    {
        // The edited pad is left out because its stored values may differ from the ones being
        // typed.
        if (pad == mPadIndex)
            continue;
        const auto& mirror = mPadManager->padParameters(pad).mirror();
        const int otherNote = sentNote(pad, mirror.getInt(PadMirrorField::padMidiNote));
        const int otherChannel = std::clamp(mirror.getInt(PadMirrorField::padMidiChannel), 1, 16);
        // Note and channel must both match: note 40 on channel 1 does not clash with note 40 on
        // channel 2. Velocity plays no part.
        if (otherNote == note && otherChannel == channel)
            others.add(padDisplayName(pad));
    }
    mConflictLabel.setText(others.isEmpty()
                               ? juce::String()
                               : "Also on pad " + others.joinIntoString(", ") + " - both send " + sends,
                           juce::dontSendNotification);
}

// The values are read before the dialog hides. It is hidden before onClosed runs, so a late Return
// from a field fails its isVisible test and cannot save twice.
void PadMidiDialog::save()
{
    if (onSave)
        onSave(readValues());
    setVisible(false);
    if (onClosed)
        onClosed();
}

void PadMidiDialog::cancel()
{
    setVisible(false);
    if (onClosed)
        onClosed();
}

void PadMidiDialog::resized()
{
    // Everything is placed from the centre, so the card keeps its 380 by 320 size. In a 1000 by
    // 700 dialog its corner is at 310, 190. Each label ends where its field begins, and the rows
    // are 56 pixels apart.
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    mCardBounds = {cx - 190, cy - 160, 380, 320};
    mCloseBounds = {cx + 160, cy - 152, 22, 22};
    mTitle.setBounds(cx - 170, cy - 140, 340, 34);
    mNoteLabel.setBounds(cx - 170, cy - 98, 340, 18);
    mNoteEditor.setBounds(cx - 170, cy - 80, 340, 30);
    mChannelLabel.setBounds(cx - 170, cy - 42, 340, 18);
    mChannelEditor.setBounds(cx - 170, cy - 24, 340, 30);
    mVelocityLabel.setBounds(cx - 170, cy + 14, 340, 18);
    mVelocityEditor.setBounds(cx - 170, cy + 32, 340, 30);
    mSendsLabel.setBounds(cx - 170, cy + 70, 340, 20);
    mConflictLabel.setBounds(cx - 170, cy + 90, 340, 40);
    mCancelButton.setBounds(cx - 40, cy + 108, 100, 32);
    mSaveButton.setBounds(cx + 70, cy + 108, 100, 32);
}

void PadMidiDialog::paint(juce::Graphics& g)
{
    paintBackdropAndCard(g, dialogStyle::backdrop, padPalette::card);
    // The cross comes after the card, which would otherwise cover it.
    paintCloseCross(g, padPalette::cardText);
}
} // namespace ovra::ui
