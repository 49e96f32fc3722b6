#pragma once

#include "ui/kit/DialogStyle.h"
#include "ui/kit/OverlayCardDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// An in-window yes/no question: dims what lies behind it and shows a centred panel with a
// title, a message, a confirm button and "Cancel". It hides itself when answered and forgets
// its callbacks after every answer, so a later question never runs an earlier one's action.
// While open it holds every key. Return presses the answer drawn as the default: the confirm
// button, unless confirming destroys work (a delete, a reset, a replace), when it is "Cancel".
class ConfirmDialog : public OverlayCardDialog
{
public:
    using OutlineButton = dialogStyle::DialogOutlineButton;

    // What confirming does to the user's work.
    enum class Confirming
    {
        keepsWork,
        destroysWork,
    };

    ConfirmDialog();

    std::function<void()> onConfirm;
    std::function<void()> onClose;

    void show(const juce::String& title, const juce::String& message, const juce::String& confirmText,
              Confirming confirming);
    // A notice rather than a question: the one button closes it as confirming does, without "Cancel".
    void showNotice(const juce::String& title, const juce::String& message, const juce::String& buttonText);

    const juce::String& message() const noexcept { return mMessage; }
    OutlineButton& confirmButton() noexcept { return mConfirm; }
    OutlineButton& cancelButton() noexcept { return mCancel; }
    // The button Return presses, drawn as the default.
    OutlineButton& defaultButton() noexcept
    {
        return mConfirming == Confirming::keepsWork ? mConfirm : mCancel;
    }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void accept() override;
    void dismiss() override;
    juce::Component& keyboardHome() override { return *this; }
    void confirm();
    void markDefault();

    Confirming mConfirming = Confirming::keepsWork;
    juce::String mMessage;
    OutlineButton mConfirm{"OK", juce::Colour(0xFF2796DD)};
    OutlineButton mCancel{"Cancel", juce::Colour(0xFF888888)};
};
} // namespace ovra::ui
