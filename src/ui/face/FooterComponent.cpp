#include "ui/face/FooterComponent.h"

#include "ui/face/MachineAssets.h"
#include "ui/face/MachinePlate.h"

FooterComponent::FooterComponent()
{
    setComponentID("footer");
}

void FooterComponent::paint(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    ovra::ui::paintMachinePlate(g, width, height, false);
    g.setColour(juce::Colour(0xFF444444));
    g.setFont(ovra::MachineAssets::regularFont(28.0f));
    g.drawText(makerName(), juce::Rectangle<float>(32.0f, 0.0f, juce::jmax(0.0f, width - 32.0f), height),
               juce::Justification::centredLeft, false);
}
