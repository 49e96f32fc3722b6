/*
 * Each dialog's layout writes the card and cross bounds into the protected fields, and this code
 * uses those same rectangles to paint, to track the hover and to tell a dismissing press from one
 * on the card, so the drawn card and the pressed card cannot differ.
 */
#include "ui/kit/OverlayCardDialog.h"

namespace ovra::ui
{
OverlayCardDialog::OverlayCardDialog(BoxKind kind, const juce::String& titleText)
    : ModalBox(kind)
    , mTitle(titleText)
{
    // Clicks pass through the title, so a press on it arrives in mouseDown below and is judged
    // like any other press on the card.
    mTitle.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(mTitle);
    setVisible(false);
}

void OverlayCardDialog::paintBackdropAndCard(juce::Graphics& g, juce::Colour backdrop, juce::Colour card,
                                             float cornerRadius) const
{
    g.fillAll(backdrop);
    g.setColour(card);
    if (cornerRadius > 0.0f)
        g.fillRoundedRectangle(mCardBounds.toFloat(), cornerRadius);
    else
        g.fillRect(mCardBounds);
}

void OverlayCardDialog::paintCloseCross(juce::Graphics& g, juce::Colour colour) const
{
    // The last argument is a tenth of the cross's width but never under 2: a cross 40 wide gives
    // 4, one 12 wide gives 2 instead of 1.2.
    overlayCard::paintCloseCross(g, mCloseBounds, mCloseHover.isHovered() ? juce::Colours::white : colour,
                                 0.3f, juce::jmax(0.1f * (float)mCloseBounds.getWidth(), 2.0f));
}

void OverlayCardDialog::mouseMove(const juce::MouseEvent& e)
{
    mCloseHover.update(*this, mCloseBounds, mCloseBounds.contains(e.getPosition()));
}

void OverlayCardDialog::mouseExit(const juce::MouseEvent&)
{
    // No move arrives once the pointer has left, so the hover has to be ended here or the cross
    // would stay white.
    mCloseHover.update(*this, mCloseBounds, false);
}

void OverlayCardDialog::mouseDown(const juce::MouseEvent& e)
{
    if (overlayCard::dismissesCard(e.getPosition(), mCardBounds, mCloseBounds))
        dismiss();
    else
        cardPressed(e);
}
} // namespace ovra::ui
