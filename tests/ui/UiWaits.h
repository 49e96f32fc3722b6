#pragma once

// Waits for window tests that hold on a busy machine: each waits for an event, never for a
// duration, and its limit is a failure that only a fault (never a slow machine) reaches.
#include "support/MessagePump.h"
#include "support/QueuedMessages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The few calls of the display's client library the waits use, declared here: its headers' macros
// would meet the framework's names in a unity batch.
extern "C"
{
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
int XMoveWindow(_XDisplay* display, unsigned long window, int x, int y);
int XFlush(_XDisplay* display);
}

namespace ovra::test
{
// How long a window test waits for what it expects before it gives up.
inline constexpr int uiWaitLimitMs = 30000;

// Shows that something timed did not happen: a timer of the test's own, started after what the
// test did, ticks the given number of times at the interval. The message thread's timers run in
// the order they fall due and each waits its whole interval again after it ran, so by then every
// timer started earlier with an interval no longer than this one has run at least as often (one
// tick more is waited for, since a slow round of timers may leave some for the next round).
// False when the limit passed first.
inline bool waitForOwnTimerTicks(int intervalMs, int ticks = 1, int limitMs = uiWaitLimitMs)
{
    struct Counting final : juce::Timer
    {
        void timerCallback() override { ++count; }
        int count = 0;
    } timer;
    timer.startTimer(juce::jmax(1, intervalMs));
    const bool ticked = waitUntil([&timer, ticks] { return timer.count > ticks; }, limitMs);
    timer.stopTimer();
    return ticked;
}

namespace detail
{
// The test's own connection to the display, for asking the window system to do things the
// program then hears of.
inline _XDisplay* testDisplayConnection()
{
    static _XDisplay* const connection = XOpenDisplay(nullptr);
    return connection;
}
} // namespace detail

// Waits until the program has handled every event the window system sent it before now (a window
// mapped, the pointer entering a window that opened under it, the keyboard focus arriving, an
// exposure). The window system sends events in order: a hidden window of the test's own is moved
// through a connection of the test's own, and once the program has heard of the move, it has
// handled what came before it. False when it had not within the limit.
inline bool waitForWindowSystem(int limitMs = uiWaitLimitMs)
{
    auto* display = detail::testDisplayConnection();
    if (display == nullptr)
        return false;
    deliverQueuedMessages();
    juce::Component probe;
    probe.setBounds(-50, -50, 1, 1);
    probe.addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    auto* peer = probe.getPeer();
    if (peer == nullptr)
        return false;
    // A round trip of the program's own: what it asked of the window system (a window made or
    // shown, the focus taken, the probe made) is done before the move is asked for.
    juce::ignoreUnused(juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    const auto window = reinterpret_cast<std::uintptr_t>(peer->getNativeHandle());
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + limitMs;
    bool heard = false;
    // The program reads the display when data arrives on it: a move it has not heard of after a
    // while is followed by another one, which makes it read again.
    for (int x = probe.getX() - 1; !heard && juce::Time::getMillisecondCounterHiRes() < deadline; --x)
    {
        XMoveWindow(display, static_cast<unsigned long>(window), x, -50);
        XFlush(display);
        heard = waitUntil([&probe, x] { return probe.getX() == x; }, 100);
    }
    probe.removeFromDesktop();
    deliverQueuedMessages();
    return heard;
}

// Waits until the window system's own first events for a window just put on the desktop have
// been handled. A window that opens under the pointer is told that the pointer entered it, and
// that event, coming late, would move the pointer in the middle of a test's first gesture.
inline bool waitForWindowArrival(juce::Component& window, int limitMs = uiWaitLimitMs)
{
    return window.getPeer() != nullptr && waitForWindowSystem(limitMs);
}

// Puts the display's pointer in its bottom-right corner, away from where test windows open (at
// the top left), and lets the crossing events of the move come through. A test that moved the
// pointer onto its window leaves it there otherwise, and a later window opening under it gets
// the pointer's entry late.
inline void parkDisplayPointer()
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    juce::Desktop::setMousePosition(screen.getBottomRight() - juce::Point<int>(1, 1));
    waitForWindowSystem();
}

// Parks the display's pointer when it goes (at the end of a test that moves the pointer).
struct PointerParkedAtTheEnd
{
    PointerParkedAtTheEnd() = default;
    ~PointerParkedAtTheEnd() { parkDisplayPointer(); }
    PointerParkedAtTheEnd(const PointerParkedAtTheEnd&) = delete;
    PointerParkedAtTheEnd& operator=(const PointerParkedAtTheEnd&) = delete;
};

// The pop-up menu window showing now (the newest one); null when none is.
inline juce::Component* shownMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->isShowing())
            if (auto* handler = c->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
                return c;
    return nullptr;
}

// Waits for a pop-up menu to show (menus open in windows of their own); null when none did.
inline juce::Component* waitForMenuWindow(int limitMs = uiWaitLimitMs)
{
    juce::Component* menu = nullptr;
    waitUntil([&menu] { return (menu = shownMenuWindow()) != nullptr; }, limitMs);
    return menu;
}

// Waits until no pop-up menu shows and no window of its own is modal any more, and the menus'
// answers (delivered as messages) have run; a box drawn in a window, which an answer may open,
// is modal while it shows and may stay. False when they were still there at the limit.
inline bool waitForMenusClosed(int limitMs = uiWaitLimitMs)
{
    const bool closed = waitUntil(
        []
        {
            const auto* modal = juce::Component::getCurrentlyModalComponent();
            return shownMenuWindow() == nullptr && (modal == nullptr || !modal->isOnDesktop());
        },
        limitMs);
    deliverQueuedMessages();
    return closed;
}
} // namespace ovra::test
