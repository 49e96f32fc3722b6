#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
// The title line of a dialog's panel: its text left-aligned over a thin rule.
class SectionTitle : public juce::Component
{
public:
    explicit SectionTitle(const juce::String& title);

    const juce::String& getTitleText() const noexcept { return mTitle; }
    void setFont(const juce::Font& font);

    void paint(juce::Graphics& g) override;

private:
    juce::String mTitle;
    juce::Font mFont{18.0f, juce::Font::bold};
};
} // namespace ovra
