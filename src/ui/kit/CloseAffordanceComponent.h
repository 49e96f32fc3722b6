#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// The round close button that full-screen views draw in a corner: a translucent dark disc with a
// white cross, both brighter while the mouse is over it. It acts on the press (whatever the
// button), so dragging off before the release does not cancel it. Its owner sets the id, the
// bounds and onClick. Message thread only.
class CloseAffordanceComponent : public juce::Component
{
public:
    CloseAffordanceComponent();

    std::function<void()> onClick;

    bool isHovered() const noexcept { return mHovered; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

private:
    bool mHovered = false;
};
} // namespace ovra::ui
