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

// A double click of the mouse at a point of a window on the desktop, through its peer, its events
// all stamped with one time: the framework tells a double click by the time stamps (the second
// press within 400 ms of the first, its release within 300 ms), so a machine slow between the
// events would otherwise make two single clicks of it.
inline void doubleClickAt(juce::Component& onDesktop, juce::Point<int> at)
{
    auto* peer = onDesktop.getPeer();
    jassert(peer != nullptr);
    const auto time = juce::Time::currentTimeMillis();
    const auto send = [peer, at, time](juce::ModifierKeys buttons)
    {
        const auto current = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = buttons;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), buttons,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time, {}, 0);
        juce::ModifierKeys::currentModifiers = current.withoutMouseButtons();
        deliverQueuedMessages();
    };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    for (const auto buttons : {juce::ModifierKeys(), left, juce::ModifierKeys(), left, juce::ModifierKeys()})
        send(buttons);
}
} // namespace ovra::test
