#include "ui/help/HelpToggleButton.h"

#include "ui/help/HelpModeViewModel.h"

namespace ovra::help
{
HelpToggleButton::HelpToggleButton()
    : juce::Button("Help")
{
    setComponentID("helpButton");
}

HelpToggleButton::~HelpToggleButton()
{
    setModel(nullptr);
}

void HelpToggleButton::setModel(HelpModeViewModel* model)
{
    if (mModel == model)
        return;
    if (mModel != nullptr)
        mModel->removeChangeListener(this);
    mModel = model;
    if (mModel != nullptr)
        mModel->addChangeListener(this);
    repaint();
}

void HelpToggleButton::parentHierarchyChanged()
{
    if (mModel != nullptr)
        return;
    if (auto* host = findParentComponentOfClass<HelpModeHost>())
        setModel(&host->helpModeViewModel());
}

void HelpToggleButton::clicked()
{
    if (mModel != nullptr)
        mModel->setHelpMode(!mModel->isHelpModeOn());
}

void HelpToggleButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = mModel != nullptr && mModel->isHelpModeOn();
    auto area = getLocalBounds().toFloat().reduced(down ? 3.0f : 1.0f);
    g.setColour(on ? juce::Colour(0xFF2796DD) : juce::Colour(highlighted ? 0xFF484650 : 0xFF33303B));
    g.fillEllipse(area);
    g.setColour(juce::Colour(0xFFE9E8EE));
    g.setFont(juce::Font(area.getHeight() * 0.6f, juce::Font::bold));
    g.drawText("?", area, juce::Justification::centred, false);
}
} // namespace ovra::help
