#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::test
{
// Mouse input as the windowing system delivers it: through the peer of the window that holds
// the component, so hit-testing, focus and the buttons' own press logic all run.
class PeerMouse
{
public:
    explicit PeerMouse(juce::Component& onDesktop)
        : mWindow(onDesktop)
    {
    }

    // A left click at a point of a component inside the window.
    void click(juce::Component& target, juce::Point<int> local)
    {
        const auto at = mWindow.getLocalPoint(&target, local).toFloat();
        send(at, {});
        send(at, juce::ModifierKeys::leftButtonModifier);
        send(at, {});
    }

    void clickCentre(juce::Component& target) { click(target, target.getLocalBounds().getCentre()); }

private:
    void send(juce::Point<float> at, juce::ModifierKeys buttons)
    {
        auto* peer = mWindow.getPeer();
        jassert(peer != nullptr);
        mTime += 50;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, mTime);
    }

    juce::Component& mWindow;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace ovra::test
