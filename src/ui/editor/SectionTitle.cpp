#include "ui/editor/SectionTitle.h"

namespace ovra
{
SectionTitle::SectionTitle(const juce::String& title)
    : mTitle(title)
{
    setInterceptsMouseClicks(false, false);
}

void SectionTitle::setFont(const juce::Font& font)
{
    mFont = font;
    repaint();
}

void SectionTitle::paint(juce::Graphics& g)
{
    auto area = getLocalBounds();
    g.setColour(juce::Colour(0xffcccccc));
    g.setFont(mFont);
    g.drawFittedText(mTitle, area.withTrimmedBottom(2), juce::Justification::centredLeft, 1, 0.75f);
    g.setColour(juce::Colour(0xff2796dd).withAlpha(0.6f));
    g.fillRect(area.removeFromBottom(1));
}
} // namespace ovra
