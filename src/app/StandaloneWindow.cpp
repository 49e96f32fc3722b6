#include "app/StandaloneWindow.h"

namespace
{
class EmptyContent : public juce::Component
{
public:
    EmptyContent() { setSize(1280, 800); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1e1e1e)); }
};
} // namespace

StandaloneWindow::StandaloneWindow(const juce::String& title)
    : juce::DocumentWindow(title, juce::Colour(0xff1e1e1e), juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar(false);
    setResizable(true, false);
    setContentOwned(new EmptyContent(), true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

StandaloneWindow::~StandaloneWindow() = default;

void StandaloneWindow::closeButtonPressed()
{
    if (onCloseRequested)
        onCloseRequested();
}
