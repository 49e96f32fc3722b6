#include "ui/face/CopySwapPadDialog.h"

#include "ui/kit/DialogStyle.h"

namespace ovra::ui
{
CopySwapPadDialog::CopySwapPadDialog()
    : OverlayCardDialog(BoxKind::copySwap, "Copy/Swap")
{
    addAndMakeVisible(mCopy);
    addAndMakeVisible(mSwap);
    mCopy.onClick = [this] { answer(&CopySwapPadDialog::onCopy); };
    mSwap.onClick = [this] { answer(&CopySwapPadDialog::onSwap); };
    mCopy.setWantsKeyboardFocus(false);
    mSwap.setWantsKeyboardFocus(false);
    // Copy, what Return does, is drawn as the default: it leaves the target pad's old sound in
    // the history as any edit does.
    dialogStyle::setDefaultButton(mCopy, true);
}

void CopySwapPadDialog::show(const juce::String& fromPad, const juce::String& toPad)
{
    mMessage = "Do you want to copy or swap pad " + fromPad + " to pad " + toPad + "?";
    open();
}

void CopySwapPadDialog::answer(std::function<void()> CopySwapPadDialog::*action)
{
    // Each answer clears the actions: shown again without new ones, the dialog must not repeat
    // the last copy or swap onto a pad the user did not choose this time.
    std::function<void()> chosen;
    if (action != nullptr)
        chosen = std::move(this->*action);
    auto closed = std::move(onClose);
    onCopy = nullptr;
    onSwap = nullptr;
    onClose = nullptr;
    if (chosen)
        chosen();
    setVisible(false);
    if (closed)
        closed();
}

void CopySwapPadDialog::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    mCardBounds = {w / 2 - 210, h / 2 - 85, 420, 170};
    mTitle.setBounds(w / 2 - 190, h / 2 - 65, 380, 34);
    mCopy.setBounds(w / 2 - 42, h / 2 + 31, 110, 34);
    mSwap.setBounds(w / 2 + 80, h / 2 + 31, 110, 34);
}

void CopySwapPadDialog::paint(juce::Graphics& g)
{
    paintBackdropAndCard(g, dialogStyle::backdrop, dialogStyle::panel);
    dialogStyle::paintMessage(g, mMessage, mCardBounds, 2);
}
} // namespace ovra::ui
