#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra
{
// The close mark of a full-screen view's corner: a translucent badge with a cross, more opaque
// while the mouse is over it. Its owner sets its ID, cursor, bounds and place among the children;
// a press calls onClick. Message thread only.
class CloseAffordanceComponent : public juce::Component
{
public:
    CloseAffordanceComponent();

    std::function<void()> onClick;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
};
} // namespace ovra
