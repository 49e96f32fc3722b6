/*
 * Lays the settings palette over the framework's dark scheme once, at construction, and afterwards
 * answers the framework's font queries from settingsFont. Controls reach both through the look and
 * feel set on them or on a parent, so a colour set directly on one control still wins over the one
 * given here. The font methods keep no state and depend at most on the height or label passed in.
 */
#include "ui/settings/SettingsLookAndFeel.h"

#include "ui/kit/SettingsPageLook.h"

namespace ovra::ui
{
SettingsLookAndFeel::SettingsLookAndFeel()
    : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme())
{
    const juce::Colour background(settingsBackgroundColour);
    const juce::Colour surface(settingsSurfaceColour);
    const juce::Colour accent(settingsAccentColour);
    const juce::Colour text(settingsTextColour);
    const juce::Colour white(settingsHighlightColour);
    // The base constructor has already filled in the dark scheme, so these calls replace single
    // entries; a colour id not listed here keeps the scheme's value.
    setColour(juce::ResizableWindow::backgroundColourId, background);
    setColour(juce::Label::textColourId, text);
    setColour(juce::ComboBox::backgroundColourId, background);
    setColour(juce::ComboBox::textColourId, text);
    setColour(juce::ComboBox::outlineColourId, accent);
    setColour(juce::ComboBox::arrowColourId, accent);
    setColour(juce::ComboBox::buttonColourId, surface);
    setColour(juce::PopupMenu::backgroundColourId, surface);
    setColour(juce::PopupMenu::textColourId, text);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, accent);
    setColour(juce::PopupMenu::highlightedTextColourId, white);
    setColour(juce::TextButton::buttonColourId, surface);
    setColour(juce::TextButton::textColourOffId, text);
    setColour(juce::TextButton::textColourOnId, white);
    setColour(juce::TextEditor::backgroundColourId, background);
    setColour(juce::TextEditor::textColourId, text);
    setColour(juce::TextEditor::outlineColourId, accent);
    setColour(juce::Slider::textBoxTextColourId, text);
    setColour(juce::Slider::textBoxBackgroundColourId, background);
    setColour(juce::Slider::textBoxOutlineColourId, accent);
    setColour(juce::Slider::trackColourId, accent);
    setColour(juce::Slider::thumbColourId, accent);
    // Light enough to stand from the page's darkest ground.
    setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF8A8A8A));
}

juce::Font SettingsLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // The text shrinks with low buttons and stops growing at 15: a 20 px button gets 12, and from
    // 25 px upwards the cap holds.
    return settingsFont(juce::jmin(static_cast<float>(buttonHeight) * 0.6f, 15.0f));
}

juce::Font SettingsLookAndFeel::getPopupMenuFont()
{
    return settingsFont(15.0f);
}

juce::Font SettingsLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return settingsFont(15.0f);
}

juce::Font SettingsLookAndFeel::getLabelFont(juce::Label& label)
{
    // Only the height of the label's font is used, so a typeface or bold style set on a label has
    // no effect on what is drawn.
    return settingsFont(label.getFont().getHeight());
}

juce::Font SettingsLookAndFeel::getSliderPopupFont(juce::Slider&)
{
    return settingsFont(15.0f);
}
} // namespace ovra::ui
