#pragma once

#include "ui/kit/OverlayCard.h"
#include "ui/kit/OverlayCardDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::waveform
{
// The look of the fine-pitch dialog: flat buttons that fade while disabled.
class FinePitchLookAndFeel : public overlayCard::FlatButtonLookAndFeel
{
public:
    FinePitchLookAndFeel()
        : overlayCard::FlatButtonLookAndFeel(true)
    {
    }
};

// Sets a pad's fine pitch (detune) in cents, -100..+100, as an overlay over its host: a slider,
// a typed value with a live read-out, nudges of one cent, Reset, a Play/Stop preview and
// Apply/Cancel. Every accepted change is reported at once (onCentsChanged); Apply keeps it and
// reports (previous, applied); Cancel, Escape, the close cross or a click beside the card put
// the value back to the baseline. It knows nothing of pads: the host does the work.
// Message thread only.
class FinePitchDialog : public OverlayCardDialog
{
public:
    FinePitchDialog();
    ~FinePitchDialog() override;

    std::function<void(float cents)> onCentsChanged;
    std::function<void(float previous, float applied)> onCommit;
    std::function<void()> onClosed;
    std::function<void()> onPreviewToggled;

    // Opens the dialog on a value (clamped), which becomes the baseline.
    void show(float cents);
    // Re-bases an open dialog on another value without showing, moving or focusing it.
    void setCents(float cents);
    void setPlaying(bool playing);
    // The typed value (comma or full stop; clamped) while it is valid, else the baseline.
    float currentCents() const;
    bool isValidText() const;
    // Keeps a pending change (Apply's commit step) without closing.
    void commitPending();
    void apply();
    void cancel();

    float baselineCents() const noexcept { return mBaselineCents; }
    bool isPlaying() const noexcept { return mPlaying; }
    // "12", "-3.5": the value's text in the field and the read-out.
    static juce::String centsText(float cents);
    // "+12 c", "-3.5 c", "0 c".
    juce::String readOutText() const;

    juce::Slider& slider() noexcept { return mSlider; }
    juce::TextEditor& centsField() noexcept { return mCentsField; }
    juce::TextButton& nudgeDownButton() noexcept { return mNudgeDownButton; }
    juce::TextButton& nudgeUpButton() noexcept { return mNudgeUpButton; }
    juce::TextButton& resetButton() noexcept { return mResetButton; }
    juce::TextButton& playButton() noexcept { return mPlayButton; }
    juce::TextButton& applyButton() noexcept { return mApplyButton; }
    juce::TextButton& cancelButton() noexcept { return mCancelButton; }
    juce::Rectangle<int> valueBounds() const noexcept { return mValueBounds; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void accept() override;
    void dismiss() override { cancel(); }
    // The Cents field, its value selected: what is typed replaces it.
    juce::Component& keyboardHome() override { return mCentsField; }
    // Escape leaves the help mode first, while it is on.
    bool ownKeyPressed(const juce::KeyPress& key) override;
    void applyValue(float cents, bool notify);
    void updateApplyEnabled();
    void repaintReadOut();
    void fieldTextChanged();
    void fieldFocusLost();

    FinePitchLookAndFeel mLookAndFeel;
    juce::Slider mSlider;
    juce::TextEditor mCentsField;
    juce::TextButton mNudgeDownButton{"-1 c"};
    juce::TextButton mNudgeUpButton{"+1 c"};
    juce::TextButton mResetButton{"Reset"};
    juce::TextButton mPlayButton{"Play"};
    juce::TextButton mApplyButton{"Apply"};
    juce::TextButton mCancelButton{"Cancel"};
    float mBaselineCents = 0.0f;
    bool mPlaying = false;
    bool mUpdating = false;
    juce::Rectangle<int> mValueBounds;
};
} // namespace ovra::ui::waveform
