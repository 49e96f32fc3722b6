#pragma once

#include "ui/kit/ModalBox.h"
#include "ui/kit/OverlayCard.h"
#include "ui/kit/SectionTitle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The frame of the overlay dialogs of the face and the pads: a box (ModalBox: every key is its
// own while it shows, its keyboard home has the keyboard) that covers its whole host over a
// darkened backdrop, starts hidden and holds a card with a title and (where the dialog lays one
// out) a close cross. A press on the cross or beside the card dismisses the dialog, plain
// Return accepts it and plain Escape dismisses it. Each dialog lays out its card, paints it in
// its own look's colours and decides what its answers do. Message thread only.
class OverlayCardDialog : public ModalBox
{
public:
    SectionTitle& title() noexcept { return mTitle; }
    const juce::String& titleText() const noexcept { return mTitle.text; }
    juce::Rectangle<int> cardBounds() const noexcept { return mCardBounds; }
    juce::Rectangle<int> closeBounds() const noexcept { return mCloseBounds; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;

    void pressDefault() final { accept(); }
    void pressCancel() final { dismiss(); }

protected:
    OverlayCardDialog(BoxKind kind, const juce::String& titleText);

    // Return: the default answer.
    virtual void accept() = 0;
    // Escape, the close cross and a press beside the card.
    virtual void dismiss() = 0;
    // A press on the card that dismisses nothing (nothing by default).
    virtual void cardPressed(const juce::MouseEvent&) {}

    // Shows the dialog in front of its siblings with the keyboard at its home when it is on
    // screen.
    void open() { openBox(); }
    // The backdrop over the whole host and the card, square or with rounded corners.
    void paintBackdropAndCard(juce::Graphics& g, juce::Colour backdrop, juce::Colour card,
                              float cornerRadius = 0.0f) const;
    // The close cross in `colour`, or in white while the pointer is over it.
    void paintCloseCross(juce::Graphics& g, juce::Colour colour) const;

    SectionTitle mTitle;
    juce::Rectangle<int> mCardBounds;
    juce::Rectangle<int> mCloseBounds;

private:
    overlayCard::CloseHover mCloseHover;
};
} // namespace ovra::ui
