#pragma once

#include "ui/kit/X11WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ovra::ui
{
// Repaints what a closed window uncovered: when a window of the program (a message box, a menu,
// a dialog, a tooltip) closes or hides, the program's other windows repaint the area it covered.
//
// The X server asks the window below for that area with an Expose event, but the framework
// destroys a window with a round trip that leaves the server's answer queued inside the X
// library: the framework reads events when its connection becomes readable, so the Expose
// waits there until the next event arrives (a pointer move). Without a compositing window
// manager the closed window's pixels stay on the screen until then.
//
// It looks at the program's windows whenever a top-level window of the display appears, moves
// or goes (the X server tells the program's own connection); without that connection it looks
// every 30 ms.
//
// One per process: holders share it through juce::SharedResourcePointer.
class ClosedWindowRepainter : private juce::Timer, private x11::WindowEvents::Listener
{
public:
    ClosedWindowRepainter();
    ~ClosedWindowRepainter() override;

    // Looks at the desktop's windows now (a window event or the timer does this on its own); for
    // tests.
    void checkNow();

private:
    struct Seen
    {
        juce::Component::SafePointer<juce::Component> window;
        juce::Rectangle<int> screenArea;
    };

    void timerCallback() override;
    void windowEvent(const x11::WindowEvent& event) override;
    static std::vector<Seen> visibleWindows();
    static bool stillShown(const Seen& seen);

    std::vector<Seen> mSeen;
    x11::WindowEvents* mEvents = nullptr;
};
} // namespace ovra::ui
