#include "ui/editor/SectionTitle.h"

#include "ui/face/MachineAssets.h"
#include "ui/face/MachinePalette.h"

SectionTitle::SectionTitle(const juce::String& titleText)
    : text(titleText)
{
    setComponentID("sectionTitle");
    setInterceptsMouseClicks(false, false);
}

void SectionTitle::paint(juce::Graphics& g)
{
    const float height = 23.6f * textScale;
    const auto font = ovra::MachineAssets::isLoaded()
                          ? ovra::MachineAssets::boldFont(height)
                          : juce::Font(juce::Font::getDefaultSansSerifFontName(), "Bold", height);
    g.setFont(font);
    g.setColour(ovra::palette::text);
    auto area = getLocalBounds();
    g.drawFittedText(text, area.removeFromTop(juce::jmax(0, area.getHeight() - 3)),
                     juce::Justification::centredLeft, 1, 0.8f);
    g.setColour(ovra::palette::outline.withAlpha(static_cast<juce::uint8>(0x66)));
    g.fillRect(area.withHeight(1));
}
