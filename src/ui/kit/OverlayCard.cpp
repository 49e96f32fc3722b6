/*
 * Paints and styles the parts that overlay dialogs share. A button starts from its own background
 * colour, takes at most one state change (faded, pressed or hovered) and gets the default frame on
 * top. Fonts depend on whether the machine assets are loaded at the moment of the call, so a field
 * styled before then keeps the font it had.
 */
#include "ui/kit/OverlayCard.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PadPalette.h"

namespace ovra::ui::overlayCard
{
void paintCloseCross(juce::Graphics& g, juce::Rectangle<int> square, juce::Colour colour, float insetFraction,
                     float thickness)
{
    const auto r = square.toFloat();
    // Taken from the width for both axes: a 20 px square with a fraction of 0.25 gives strokes
    // from 5 to 15 px.
    const float inset = insetFraction * r.getWidth();
    g.setColour(colour);
    g.drawLine(r.getX() + inset, r.getY() + inset, r.getRight() - inset, r.getBottom() - inset, thickness);
    g.drawLine(r.getX() + inset, r.getBottom() - inset, r.getRight() - inset, r.getY() + inset, thickness);
}

void CloseHover::update(juce::Component& dialog, juce::Rectangle<int> cross, bool inside)
{
    // Pointer moves that do not cross the edge cost no repaint.
    if (inside == mHovered)
        return;
    mHovered = inside;
    const auto area = cross.expanded(2).getIntersection(dialog.getLocalBounds());
    if (!area.isEmpty())
        dialog.repaint(area);
}

juce::Colour pressedColour(juce::Colour colour)
{
    // The cast drops the fraction: 200 becomes 163, and 0 stays 0.
    const auto darker = [](juce::uint8 c) { return static_cast<juce::uint8>(c / 1.22); };
    return juce::Colour::fromRGBA(darker(colour.getRed()), darker(colour.getGreen()),
                                  darker(colour.getBlue()), colour.getAlpha());
}

juce::Colour hoveredColour(juce::Colour colour)
{
    // Shrinks the gap to 255, so a channel cannot overflow: 200 becomes 204, 0 becomes 18 and 255
    // stays.
    const auto brighter = [](juce::uint8 c) { return static_cast<juce::uint8>(255 - (255 - c) / 1.08); };
    return juce::Colour::fromRGBA(brighter(colour.getRed()), brighter(colour.getGreen()),
                                  brighter(colour.getBlue()), colour.getAlpha());
}

void FlatButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                 const juce::Colour& background, bool highlighted, bool down)
{
    // Fading wins over held, and held over hovered. The faded alpha is cast to uint8 to pick the
    // 0..255 overload of withAlpha, as the float one expects 0..1; 255 becomes 102.
    auto colour = background;
    if (mFadeDisabled && !button.isEnabled())
        colour = colour.withAlpha(
            static_cast<juce::uint8>(juce::jmin(255, juce::roundToInt(colour.getAlpha() * 0.4f))));
    else if (down)
        colour = pressedColour(colour);
    else if (highlighted)
        colour = hoveredColour(colour);
    g.setColour(colour);
    g.fillRect(button.getLocalBounds());
    // The default, the button Return presses, has a light frame.
    if (dialogStyle::isDefaultButton(button))
    {
        g.setColour(padPalette::cardText);
        g.drawRect(button.getLocalBounds(), 2);
    }
}

juce::Font FlatButtonLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    if (!MachineAssets::isLoaded())
        return juce::LookAndFeel_V4::getTextButtonFont(button, buttonHeight);
    // A 28 px button gets 14 px text; a 20 px one is raised to 12.
    return MachineAssets::regularFont(juce::jlimit(12.0f, 16.0f, (float)buttonHeight * 0.5f));
}

juce::Font boldFont(float height)
{
    if (MachineAssets::isLoaded())
        return MachineAssets::boldFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", height).boldened();
}

void styleField(juce::TextEditor& field, juce::Justification justification)
{
    field.setMultiLine(false);
    field.setJustification(justification);
    field.setIndents(8, 0);
    if (MachineAssets::isLoaded())
        field.setFont(MachineAssets::regularFont(18.0f));
    field.setColour(juce::TextEditor::backgroundColourId, padPalette::field);
    field.setColour(juce::TextEditor::textColourId, padPalette::cardText);
    // Without focus the outline has the card's colour; focus turns it to the accent.
    field.setColour(juce::TextEditor::outlineColourId, padPalette::card);
    field.setColour(juce::TextEditor::focusedOutlineColourId, padPalette::accent);
    field.setColour(juce::CaretComponent::caretColourId, padPalette::accent);
}
} // namespace ovra::ui::overlayCard
