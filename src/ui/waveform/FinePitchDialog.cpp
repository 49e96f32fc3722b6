/*
 * Keeps a slider, a typed field and a painted read-out on one detune value, and reports that value
 * to the host through callbacks. The field's text is the master copy: currentCents() parses it,
 * slider moves, nudges and Reset write it through applyValue(), and typing goes the other way
 * through fieldTextChanged(). mUpdating is raised while the code itself writes the controls, so
 * that they do not answer each other. mBaselineCents is the value cancel() reports back, and Apply
 * is enabled only while a valid text differs from it; apply() and commitPending() both rely on
 * that enabled state.
 */
#include "ui/waveform/FinePitchDialog.h"

#include "ui/help/HelpModeSearch.h"
#include "ui/kit/DialogStyle.h"
#include "ui/kit/PadPalette.h"

#include <cmath>
#include <utility>

namespace ovra::ui::waveform
{
namespace
{
namespace pp = padPalette;

// The slider's range in the constructor repeats these limits as literals, so both have to change
// together.
constexpr float minimumCents = -100.0f;
constexpr float maximumCents = 100.0f;

float clampCents(float cents)
{
    return juce::jlimit(minimumCents, maximumCents, cents);
}

// Turns a comma into a full stop because getFloatValue() reads only the latter: " 3,5" becomes
// "3.5".
juce::String normalisedFieldText(const juce::TextEditor& field)
{
    return field.getText().trim().replaceCharacter(',', '.');
}

void styleFlatButton(juce::TextButton& button, juce::Colour colour, juce::Colour text)
{
    button.setColour(juce::TextButton::buttonColourId, colour);
    button.setColour(juce::TextButton::textColourOffId, text);
    button.setColour(juce::TextButton::textColourOnId, text);
}
} // namespace

FinePitchDialog::FinePitchDialog()
    : OverlayCardDialog(BoxKind::finePitch, "Fine Pitch")
{
    setLookAndFeel(&mLookAndFeel);

    mSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    mSlider.setRange(-100.0, 100.0, 0.1);
    mSlider.setValue(0.0, juce::dontSendNotification);
    mSlider.setDoubleClickReturnValue(true, 0.0);
    mSlider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    mSlider.setColour(juce::Slider::backgroundColourId, pp::field);
    mSlider.setColour(juce::Slider::trackColourId, juce::Colour(0x992796dd));
    mSlider.setColour(juce::Slider::thumbColourId, pp::accent);
    mSlider.onValueChange = [this]
    {
        if (!mUpdating)
            applyValue((float)mSlider.getValue(), true);
    };

    overlayCard::styleField(mCentsField, juce::Justification::centred);
    // Filters characters, not their order: "1-2" and "1.2.3" still get in and are turned down by
    // isValidText().
    mCentsField.setInputRestrictions(7, "-0123456789.,");
    // The field reports after the event that caused it; reports arriving once the dialog has
    // closed belong to no opening and are dropped.
    mCentsField.onTextChange = [this]
    {
        if (isVisible())
            fieldTextChanged();
    };
    mCentsField.onFocusLost = [this]
    {
        if (isVisible())
            fieldFocusLost();
    };
    // Return and Escape go on to the dialog, which answers them as it does with its own keyboard.
    mCentsField.setEscapeAndReturnKeysConsumed(false);

    for (auto* button : {&mNudgeDownButton, &mNudgeUpButton, &mResetButton, &mPlayButton})
        styleFlatButton(*button, pp::field, pp::cardText);
    styleFlatButton(mApplyButton, pp::applyButton, juce::Colours::white);
    styleFlatButton(mCancelButton, pp::cancelButton, juce::Colours::white);
    mApplyButton.setEnabled(false);
    dialogStyle::setDefaultButton(mApplyButton, true);
    // Counts from the typed value, or from the baseline while the text is invalid. applyValue()
    // clamps, so a nudge up at 100 stays at 100.
    mNudgeDownButton.onClick = [this] { applyValue(currentCents() - 1.0f, true); };
    mNudgeUpButton.onClick = [this] { applyValue(currentCents() + 1.0f, true); };
    mResetButton.onClick = [this] { applyValue(0.0f, true); };
    mPlayButton.onClick = [this]
    {
        if (onPreviewToggled)
            onPreviewToggled();
    };
    mApplyButton.onClick = [this] { apply(); };
    mCancelButton.onClick = [this] { cancel(); };

    mSlider.setComponentID("waveform.pitch.slider");
    mCentsField.setComponentID("waveform.pitch.cents");
    mNudgeDownButton.setComponentID("waveform.pitch.nudge-down");
    mNudgeUpButton.setComponentID("waveform.pitch.nudge-up");
    mResetButton.setComponentID("waveform.pitch.reset");
    mPlayButton.setComponentID("waveform.pitch.play");
    mApplyButton.setComponentID("waveform.pitch.apply");
    mCancelButton.setComponentID("waveform.pitch.cancel");

    addAndMakeVisible(mSlider);
    addAndMakeVisible(mCentsField);
    addAndMakeVisible(mNudgeDownButton);
    addAndMakeVisible(mNudgeUpButton);
    addAndMakeVisible(mResetButton);
    addAndMakeVisible(mPlayButton);
    addAndMakeVisible(mApplyButton);
    addAndMakeVisible(mCancelButton);
}

FinePitchDialog::~FinePitchDialog()
{
    // mLookAndFeel is a member and is destroyed before the component base, which must no longer
    // point to it by then.
    setLookAndFeel(nullptr);
}

//==============================================================================
juce::String FinePitchDialog::centsText(float cents)
{
    // Within 0.05 of a whole number the decimal is dropped: 12.04 gives "12", 3.5 gives "3.5".
    // Going through int also turns -0.04 into "0" rather than "-0".
    const float whole = std::round(cents);
    if (std::abs(cents - whole) < 0.05f)
        return juce::String(static_cast<int>(whole));
    return juce::String(cents, 1);
}

juce::String FinePitchDialog::readOutText() const
{
    const float cents = currentCents();
    return (cents > 0.0f ? "+" : "") + centsText(cents) + " c";
}

bool FinePitchDialog::isValidText() const
{
    const auto text = normalisedFieldText(mCentsField);
    // These are the beginnings of a number still being typed, with no digit to parse yet.
    if (text.isEmpty() || text == "-" || text == "." || text == "-.")
        return false;
    // The first and last full stop differ only when there are two or more; without one both
    // indices are -1.
    if (text.indexOfChar('.') != text.lastIndexOfChar('.'))
        return false;
    // The index is -1 without a minus and 0 for a leading one; "5-3" gives 1 and fails.
    return text.lastIndexOfChar('-') <= 0;
}

float FinePitchDialog::currentCents() const
{
    if (!isValidText())
        return mBaselineCents;
    return clampCents(normalisedFieldText(mCentsField).getFloatValue());
}

void FinePitchDialog::updateApplyEnabled()
{
    // The exact comparison works because setCents() and commitPending() take the baseline from
    // currentCents(), so both sides come from the same parsed text.
    mApplyButton.setEnabled(isValidText() && currentCents() != mBaselineCents);
}

void FinePitchDialog::repaintReadOut()
{
    // The read-out is painted by the dialog itself, so it needs its own repaint; the area is empty
    // before the first layout.
    const auto area = mValueBounds.getIntersection(getLocalBounds());
    if (!area.isEmpty())
        repaint(area);
}

void FinePitchDialog::applyValue(float cents, bool notify)
{
    const float clamped = clampCents(cents);
    // The former flag is restored rather than cleared, so a nested call cannot lower the guard
    // while an outer one is still writing.
    const bool wasUpdating = std::exchange(mUpdating, true);
    mSlider.setValue(clamped, juce::dontSendNotification);
    mCentsField.setText(centsText(clamped), false);
    mUpdating = wasUpdating;
    updateApplyEnabled();
    repaintReadOut();
    // Reports the value read back from the field, so the host gets what is shown: 3.14 is written
    // as "3.1" and reported as 3.1.
    if (notify && onCentsChanged)
        onCentsChanged(currentCents());
}

void FinePitchDialog::fieldTextChanged()
{
    if (mUpdating)
        return;
    // Comes before the validity test so that Apply is also switched off while the text is invalid.
    // The slider and the host then keep the last valid value.
    updateApplyEnabled();
    if (!isValidText())
        return;
    const bool wasUpdating = std::exchange(mUpdating, true);
    // Only the slider is moved; rewriting the text here would disturb the typing. After "150" the
    // slider stands at 100 while the field reads 150 until it loses the focus.
    mSlider.setValue(currentCents(), juce::dontSendNotification);
    mUpdating = wasUpdating;
    repaintReadOut();
    if (onCentsChanged)
        onCentsChanged(currentCents());
}

void FinePitchDialog::fieldFocusLost()
{
    // The field already reads the value (it had the keyboard from the opening on): nothing to tidy.
    if (mCentsField.getText() == centsText((float)mSlider.getValue()))
        return;
    // Puts the field back into its usual form: "150" becomes "100", and an invalid text gives way
    // to the slider's value, which followed the last valid one.
    applyValue(isValidText() ? currentCents() : (float)mSlider.getValue(), true);
}

//==============================================================================
void FinePitchDialog::show(float cents)
{
    setCents(cents);
    openBox();
    // What is typed replaces the value.
    mCentsField.selectAll();
}

void FinePitchDialog::accept()
{
    // Nothing changed: nothing to apply, and Return closes the dialog as Apply would.
    if (mApplyButton.isEnabled())
        apply();
    else
        cancel();
}

void FinePitchDialog::setCents(float cents)
{
    // Set first because currentCents() falls back on it, then read back from the field below so
    // that it carries the same rounding: 3.14 becomes 3.1 on both sides and Apply stays disabled.
    // The host is not notified of a value it passed in itself.
    mBaselineCents = clampCents(cents);
    applyValue(mBaselineCents, false);
    mBaselineCents = currentCents();
    updateApplyEnabled();
}

// A click on the button only calls onPreviewToggled; the state and the caption change when the
// host calls this.
void FinePitchDialog::setPlaying(bool playing)
{
    if (playing == mPlaying)
        return;
    mPlaying = playing;
    mPlayButton.setButtonText(playing ? "Stop" : "Play");
}

void FinePitchDialog::commitPending()
{
    if (!mApplyButton.isEnabled())
        return;
    const float previous = mBaselineCents;
    const float applied = currentCents();
    // The baseline moves before the callback runs, so a second call finds Apply disabled and does
    // nothing, and a later cancel() returns to the applied value.
    mBaselineCents = applied;
    updateApplyEnabled();
    if (onCommit)
        onCommit(previous, applied);
}

void FinePitchDialog::apply()
{
    if (!mApplyButton.isEnabled())
        return;
    // Hidden first, so that a late report from the field is dropped by its isVisible() test.
    // commitPending() does not look at visibility and still runs, ahead of onClosed.
    setVisible(false);
    commitPending();
    if (onClosed)
        onClosed();
}

void FinePitchDialog::cancel()
{
    // Keeps a closed dialog from reporting the baseline and onClosed again.
    if (!isVisible())
        return;
    setVisible(false);
    // Sent even when nothing was changed. The field and slider keep the abandoned value until the
    // next setCents().
    if (onCentsChanged)
        onCentsChanged(mBaselineCents);
    if (onClosed)
        onClosed();
}

//==============================================================================
void FinePitchDialog::resized()
{
    // All positions count from the centre, so the card stays 460 x 262 whatever the size of the
    // host. The read-out starts 12 px after the field: the field ends at cx - 24, mValueBounds
    // begins at cx - 12.
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    mCardBounds = {cx - 230, cy - 131, 460, 262};
    mCloseBounds = {cx + 200, cy - 123, 22, 22};
    mTitle.setBounds(cx - 210, cy - 111, 420, 34);
    mSlider.setBounds(cx - 114, cy - 65, 324, 34);
    mCentsField.setBounds(cx - 114, cy - 19, 90, 34);
    mValueBounds = {cx - 12, cy - 19, 222, 34};
    mNudgeDownButton.setBounds(cx - 114, cy + 27, 60, 34);
    mNudgeUpButton.setBounds(cx - 46, cy + 27, 60, 34);
    mResetButton.setBounds(cx + 26, cy + 27, 76, 34);
    mPlayButton.setBounds(cx - 210, cy + 79, 100, 32);
    mCancelButton.setBounds(cx, cy + 79, 100, 32);
    mApplyButton.setBounds(cx + 110, cy + 79, 100, 32);
}

void FinePitchDialog::paint(juce::Graphics& g)
{
    paintBackdropAndCard(g, juce::Colour(0x80000000), pp::card);
    paintCloseCross(g, pp::cardText);
    g.setFont(dialogStyle::font(14.0f));
    g.setColour(pp::cardText);
    const auto slider = mSlider.getBounds();
    // 96 px left of the slider is cx - 210, the left edge that the title and the Play button
    // share.
    g.drawText("Detune", juce::Rectangle<int>(slider.getX() - 96, slider.getY(), 88, slider.getHeight()),
               juce::Justification::centredLeft, false);
    const auto field = mCentsField.getBounds();
    g.drawText("Cents", juce::Rectangle<int>(field.getX() - 96, field.getY(), 88, field.getHeight()),
               juce::Justification::centredLeft, false);
    g.drawText(readOutText(), mValueBounds, juce::Justification::centredLeft, false);
}

bool FinePitchDialog::ownKeyPressed(const juce::KeyPress& key)
{
    // The && keeps leaveHelpMode() from being called for any key but a plain Escape.
    return dialogStyle::isPlainKey(key, juce::KeyPress::escapeKey) &&
           help::leaveHelpMode(getParentComponent());
}
} // namespace ovra::ui::waveform
