#pragma once

#include "ui/kit/DialogStyle.h"
#include "ui/kit/OverlayCardDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// The question asked when one pad is dropped on another: copy it there, or swap the two. It
// dims what lies behind it and hides itself when answered; its actions are cleared after every
// answer, so the owner sets them again before each show. Return copies.
class CopySwapPadDialog : public OverlayCardDialog
{
public:
    using OutlineButton = dialogStyle::DialogOutlineButton;

    CopySwapPadDialog();

    std::function<void()> onCopy;
    std::function<void()> onSwap;
    std::function<void()> onClose;

    void show(const juce::String& fromPad, const juce::String& toPad);

    const juce::String& message() const noexcept { return mMessage; }
    OutlineButton& copyButton() noexcept { return mCopy; }
    OutlineButton& swapButton() noexcept { return mSwap; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void accept() override { answer(&CopySwapPadDialog::onCopy); }
    void dismiss() override { answer(nullptr); }
    juce::Component& keyboardHome() override { return *this; }
    void answer(std::function<void()> CopySwapPadDialog::*action);

    juce::String mMessage;
    OutlineButton mCopy{"Copy", juce::Colour(0xFFFDCB6E)};
    OutlineButton mSwap{"Swap", juce::Colour(0xFF0984E3)};
};
} // namespace ovra::ui
