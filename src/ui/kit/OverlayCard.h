#pragma once

#include "framework/FlatLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::overlayCard
{
// The pieces the pads' overlay dialogs share: a darkened backdrop over the whole host, a card
// in the middle, a close cross in its corner and flat square buttons.

// Two strokes across the square, inset by insetFraction of its side.
void paintCloseCross(juce::Graphics& g, juce::Rectangle<int> square, juce::Colour colour, float insetFraction,
                     float thickness);

// Whether the pointer is over the close cross; repaints the cross (grown by 2 px) on a change.
class CloseHover
{
public:
    void update(juce::Component& dialog, juce::Rectangle<int> cross, bool inside);
    bool isHovered() const noexcept { return mHovered; }

private:
    bool mHovered = false;
};

// The press rule of the dialogs: a press on the close cross or beside the card dismisses.
inline bool dismissesCard(juce::Point<int> press, juce::Rectangle<int> card, juce::Rectangle<int> closeCross)
{
    return closeCross.contains(press) || !card.contains(press);
}

// A colour made darker (each channel divided by 1.22) or brighter (c becomes
// 255 - (255 - c) / 1.08), alpha kept, the way pressed and hovered flat buttons show.
juce::Colour pressedColour(juce::Colour colour);
juce::Colour hoveredColour(juce::Colour colour);

// The dialogs' look: flat square buttons in their own colour, darker while held, brighter
// while hovered; optionally faded (alpha x 0.4) while disabled. Texts in the machine's regular
// font at half the button height (12..16 px) while the machine assets are loaded. Carets blink only
// in the field being typed into.
class FlatButtonLookAndFeel : public qoru::ui::FocusedCaretLookAndFeel
{
public:
    explicit FlatButtonLookAndFeel(bool fadeDisabled)
        : mFadeDisabled(fadeDisabled)
    {
    }

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;

private:
    bool mFadeDisabled;
};

// The bold machine font at a height while the machine assets are loaded, else the framework's
// default sans-serif face made bold. (The regular one is dialogStyle::font.)
juce::Font boldFont(float height);

// The value field of a dialog: single line, colours of the dialogs, the regular font at 18 px.
void styleField(juce::TextEditor& field, juce::Justification justification);
} // namespace ovra::ui::overlayCard
