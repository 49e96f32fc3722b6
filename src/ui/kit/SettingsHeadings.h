#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The settings screen's heading text: each word's first letter in the bold font and the rest of
// the word in the regular one (the machine's typefaces while its assets are loaded), the line
// centred vertically in the area, starting at its left edge. Returns the x at which the text
// ends (the area's left edge when nothing was drawn).
float drawSettingsHeading(juce::Graphics& g, const juce::String& text, juce::Colour colour,
                          juce::Rectangle<float> area, float fontHeight);
// The same measure without drawing.
float settingsHeadingWidth(const juce::String& text, float fontHeight);

// A section title of the settings pages, underlined in the accent colour as far as the title
// reaches. Its owner sizes and places it.
class SettingsSectionHeader : public juce::Component
{
public:
    explicit SettingsSectionHeader(juce::String title);

    const juce::String& title() const noexcept { return mTitle; }
    // Where the title's text ends, as the last paint measured it.
    float textEnd() const noexcept { return mTextEnd; }

    void paint(juce::Graphics& g) override;

private:
    const juce::String mTitle;
    float mTextEnd = 0.0f;
};

// A plain bold sub-section title of the engine page, shortened with an ellipsis when it does
// not fit.
class AppSubSectionHeader : public juce::Component
{
public:
    explicit AppSubSectionHeader(juce::String title);

    const juce::String& title() const noexcept { return mTitle; }

    void paint(juce::Graphics& g) override;

private:
    const juce::String mTitle;
};
} // namespace ovra::ui
