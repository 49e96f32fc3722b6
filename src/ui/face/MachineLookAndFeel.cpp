/*
 * Fills the look's colour table once, at construction, for text buttons, combo box outlines and
 * window backgrounds; a colour set on a component itself still takes precedence.
 */
#include "ui/face/MachineLookAndFeel.h"

namespace ovra
{
MachineLookAndFeel::MachineLookAndFeel()
{
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF2A2A2A));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF2796DD));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFCCCCCC));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xFFFFFFFF));
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0xFF333333));
    setColour(juce::ResizableWindow::backgroundColourId, juce::Colour(0xFF1E1E1E));
}
} // namespace ovra
