#pragma once

#include "ui/kit/ModalWhileShowing.h"
#include "ui/kit/OverlayCard.h"
#include "ui/kit/SectionTitle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The frame of the overlay dialogs of the face and the pads: it covers its whole host over a
// darkened backdrop, starts hidden, is modal while it shows (every key comes to it, none reaches
// what lies behind), takes the keyboard, and holds a card with a title and
// (where the dialog lays one out) a close cross. A press on the cross or beside the card
// dismisses the dialog, plain Return accepts it and plain Escape dismisses it. Each dialog
// lays out its card, paints it in its own look's colours and decides what its answers do.
// Message thread only.
class OverlayCardDialog : public juce::Component
{
public:
    SectionTitle& title() noexcept { return mTitle; }
    const juce::String& titleText() const noexcept { return mTitle.text; }
    juce::Rectangle<int> cardBounds() const noexcept { return mCardBounds; }
    juce::Rectangle<int> closeBounds() const noexcept { return mCloseBounds; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    // Plain Return and Escape (answered: true); every other key is passed on.
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    explicit OverlayCardDialog(const juce::String& titleText);

    // Return (nothing by default).
    virtual void accept() {}
    // Escape, the close cross and a press beside the card.
    virtual void dismiss() = 0;
    // A press on the card that dismisses nothing (nothing by default).
    virtual void cardPressed(const juce::MouseEvent&) {}

    // Shows the dialog in front of its siblings and gives the keyboard to `focus` (the dialog
    // or one of its fields) when it is on screen.
    void open(juce::Component& focus);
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
    ModalWhileShowing mModal{*this};
};
} // namespace ovra::ui
