#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::test
{
// Two fingers on a window, through the window's peer: each its own input source, pressed, moved
// and lifted apart, so both can hold controls at once. The framework takes no touch on Linux (no
// touch source can be made there), so finger 0 is the mouse and finger 1 the pen.
class TouchPointers
{
public:
    explicit TouchPointers(juce::Component& onDesktop)
        : mWindow(onDesktop)
    {
    }

    void down(int finger, juce::Point<int> at)
    {
        send(finger, at, {});
        send(finger, at, juce::ModifierKeys::leftButtonModifier);
    }
    void move(int finger, juce::Point<int> to) { send(finger, to, juce::ModifierKeys::leftButtonModifier); }
    void up(int finger, juce::Point<int> at) { send(finger, at, {}); }

private:
    void send(int finger, juce::Point<int> at, juce::ModifierKeys buttons)
    {
        auto* peer = mWindow.getPeer();
        jassert(peer != nullptr);
        const auto type = finger == 0 ? juce::MouseInputSource::InputSourceType::mouse
                                      : juce::MouseInputSource::InputSourceType::pen;
        peer->handleMouseEvent(type, at.toFloat(), buttons, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis(),
                               {}, 0);
        deliverQueuedMessages();
    }

    juce::Component& mWindow;
};
} // namespace ovra::test
