#pragma once

// The least form of the in-house look that the notice bar, the news overlay and the help views
// draw with: the palette, the two fonts and the look-and-feel class. The editor shell's own
// look-and-feel replaces this header when the two meet; the names and colours are the same.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qoru::ui
{
namespace palette
{
inline const juce::Colour background{0xFF1E1E1E};
inline const juce::Colour surface{0xFF333333};
inline const juce::Colour accent{0xFF2796DD};
inline const juce::Colour text{0xFFCCCCCC};
inline const juce::Colour muted{0xFF9C9C9C};
inline const juce::Colour panel{0xFF262626};
} // namespace palette

inline juce::Font kestrowFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

inline juce::Font kestrowBoldFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold);
}

// Panel-coloured buttons (lighter under the mouse and while pressed), texts in the regular font
// at half the button's height (12 to 18 px), the palette's colours throughout.
class KestrowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KestrowLookAndFeel()
    {
        setColour(juce::ResizableWindow::backgroundColourId, palette::background);
        setColour(juce::TextButton::buttonColourId, palette::panel);
        setColour(juce::TextButton::textColourOffId, palette::text);
        setColour(juce::TextButton::textColourOnId, palette::accent);
        setColour(juce::Label::textColourId, palette::text);
        setColour(juce::ScrollBar::thumbColourId, palette::muted.withAlpha(0.6f));
        setColour(juce::HyperlinkButton::textColourId, palette::accent);
    }

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override
    {
        return kestrowFont(juce::jlimit(12.0f, 18.0f, static_cast<float>(buttonHeight) * 0.5f));
    }

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override
    {
        auto area = button.getLocalBounds().toFloat().reduced(0.5f);
        auto fill = background;
        if (down)
            fill = juce::Colour(0xFF4A4A4A);
        else if (highlighted)
            fill = juce::Colour(0xFF424242);
        const bool enabled = button.isEnabled();
        g.setColour(enabled ? fill : fill.withMultipliedAlpha(0.6f));
        g.fillRoundedRectangle(area, 4.0f);
        g.setColour(palette::muted.withAlpha(enabled ? 0.5f : 0.25f));
        g.drawRoundedRectangle(area, 4.0f, 1.0f);
    }

    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool) override
    {
        g.setFont(getTextButtonFont(button, button.getHeight()));
        auto colour = button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                                : juce::TextButton::textColourOffId);
        g.setColour(button.isEnabled() ? colour : colour.withMultipliedAlpha(0.45f));
        g.drawFittedText(button.getButtonText(), button.getLocalBounds().reduced(4, 2),
                         juce::Justification::centred, 1);
    }
};
} // namespace qoru::ui
