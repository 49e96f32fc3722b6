/*
 * Fills one reusable box with a question or a notice, opens it and ends it through confirm() or
 * dismiss(), which both empty the two callbacks. onConfirm and onClose therefore have to be set
 * again for each question. mConfirming decides both which button is marked as the default and
 * which answer accept() gives.
 */
#include "ui/kit/ConfirmDialog.h"

#include "ui/kit/DialogStyle.h"

namespace ovra::ui
{
ConfirmDialog::ConfirmDialog()
    : OverlayCardDialog(BoxKind::confirm, "Confirm")
{
    addAndMakeVisible(mConfirm);
    addAndMakeVisible(mCancel);
    mConfirm.onClick = [this] { confirm(); };
    mCancel.onClick = [this] { dismiss(); };
    // The box itself is the keyboard home, so neither button may take the focus from it.
    mConfirm.setWantsKeyboardFocus(false);
    mCancel.setWantsKeyboardFocus(false);
}

void ConfirmDialog::show(const juce::String& title, const juce::String& message,
                         const juce::String& confirmText, Confirming confirming)
{
    mConfirming = confirming;
    markDefault();
    mTitle.text = title;
    mTitle.repaint();
    mMessage = message;
    if (mConfirm.getButtonText() != confirmText)
        mConfirm.setButtonText(confirmText);
    // An earlier notice may have left this button hidden.
    mCancel.setVisible(true);
    open();
}

void ConfirmDialog::showNotice(const juce::String& title, const juce::String& message,
                               const juce::String& buttonText)
{
    // The one button takes Return and Escape alike: nothing to keep or destroy.
    show(title, message, buttonText, Confirming::keepsWork);
    // Has to follow show(), which makes "Cancel" visible again.
    mCancel.setVisible(false);
}

void ConfirmDialog::markDefault()
{
    dialogStyle::setDefaultButton(mConfirm, mConfirming == Confirming::keepsWork);
    dialogStyle::setDefaultButton(mCancel, mConfirming == Confirming::destroysWork);
}

void ConfirmDialog::accept()
{
    if (mConfirming == Confirming::keepsWork || !mCancel.isVisible())
        confirm();
    else
        dismiss();
}

void ConfirmDialog::confirm()
{
    // The callbacks go before they run: an answer never runs twice, whatever they do.
    auto confirmed = std::move(onConfirm);
    auto closed = std::move(onClose);
    // A moved-from std::function is in an unspecified state, so both are emptied explicitly.
    onConfirm = nullptr;
    onClose = nullptr;
    if (confirmed)
        confirmed();
    // onConfirm has run while the box still showed; onClose runs once it is hidden.
    setVisible(false);
    if (closed)
        closed();
}

void ConfirmDialog::dismiss()
{
    auto closed = std::move(onClose);
    onConfirm = nullptr;
    onClose = nullptr;
    setVisible(false);
    if (closed)
        closed();
}

void ConfirmDialog::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // In a window 800 wide, m is 456, the card spans 180 to 620 and d is 400; the confirm button
    // then spans 480 to 600 and "Cancel" 348 to 468.
    const int m = juce::jmin(w, 456);
    mCardBounds = {w / 2 - (m - 16) / 2, h / 2 - 90, m - 16, 180};
    const int d = juce::jmax(m - 56, 0);
    mTitle.setBounds(mCardBounds.getX() + 20, h / 2 - 70, d, 34);
    const int b1 = juce::jmin(d, 120);
    mConfirm.setBounds(mCardBounds.getX() + 20 + d - b1, h / 2 + 36, b1, 34);
    // In a narrow window "Cancel" gives way first, then the gap: with d at 125 the confirm button
    // keeps its 120 and r is 0.
    const int r = d - b1 - juce::jmin(d - b1, 12);
    const int b2 = juce::jmin(r, 120);
    mCancel.setBounds(mCardBounds.getX() + 20 + r - b2, h / 2 + 36, b2, 34);
}

void ConfirmDialog::paint(juce::Graphics& g)
{
    paintBackdropAndCard(g, dialogStyle::backdrop, dialogStyle::panel, 8.0f);
    dialogStyle::paintMessage(g, mMessage, mCardBounds, 3);
}
} // namespace ovra::ui
