#pragma once

// Real keys, pointer buttons and focus on the test display, each waited for until the program
// has handled it: not for a time, which a loaded machine outlasts, but for the event itself.
// The framework hears the X server on a connection of its own, the program's key monitor on
// another; both are waited for.
#include "XTestKeys.h"

#include "support/QueuedMessages.h"
#include "ui/kit/X11WindowEvents.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <thread>

namespace ovra::test::realinput
{
// How long a wait here may take before it counts as a failure: far beyond what a loaded
// machine or a sanitizer build needs; only a fault takes that long.
constexpr int waitLimitMs = 30000;

namespace detail
{
inline double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// A window of the framework's, any one: they all share its one connection to the server.
inline unsigned long aFrameworkWindow()
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer(i))
            if (auto* handle = peer->getNativeHandle())
                return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
    return 0;
}

// The framework's key code for a key symbol: a Latin-1 symbol is the code itself, one of the
// 0xffXX symbols (Return, the arrows, Shift, Scroll Lock ...) its low byte with the framework's
// extended-key bit, which its arrow keys' codes carry.
inline int frameworkCodeOfKeysym(unsigned long keysym)
{
    const int extendedKeyBit = juce::KeyPress::upKey & ~0xff;
    if (keysym > 0 && keysym < 0x100)
        return static_cast<int>(keysym);
    if ((keysym & 0xff00) == 0xff00 && keysym <= 0xffff)
        return static_cast<int>(keysym & 0xff) | extendedKeyBit;
    return 0;
}
} // namespace detail

// Delivers messages, as the event loop would, until the condition holds; false when it still
// does not after the limit. The framework's connection is woken as it goes: a round trip of its
// own (a focus query, say) can read events into its queue, which it then looks at only when more
// data comes.
inline bool waitFor(const std::function<bool()>& condition, int limitMs = waitLimitMs)
{
    const auto deadline = detail::nowMs() + limitMs;
    double wokenAt = 0.0;
    while (!condition())
    {
        const double now = detail::nowMs();
        if (now >= deadline)
            return false;
        if (now - wokenAt >= 5.0)
        {
            if (auto* events = ovra::ui::x11::WindowEvents::get())
                events->nudge(detail::aFrameworkWindow());
            wokenAt = now;
        }
        deliverQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The framework's key code of an X key code (what juce::KeyPress::isKeyCurrentlyDown takes).
inline int frameworkKeyCode(int x11KeyCode)
{
    return detail::frameworkCodeOfKeysym(xtest::keysymOfKeyCode(x11KeyCode));
}

namespace detail
{
// One half of a marker round: sends the marker key (again every half second, should an event
// of the server's own reset the framework's key table in between) until the framework's key
// table shows it so.
inline bool markerReaches(unsigned long window, bool down)
{
    const int code = frameworkCodeOfKeysym(xtest::markerKeysym());
    double sentAt = nowMs();
    xtest::sendMarkerKey(window, down);
    return waitFor(
        [&]
        {
            if (juce::KeyPress::isKeyCurrentlyDown(code) == down)
                return true;
            if (nowMs() - sentAt > 500.0)
            {
                sentAt = nowMs();
                xtest::sendMarkerKey(window, down);
            }
            return false;
        });
}
} // namespace detail

// Waits until the framework has handled every event the X server had sent it so far (a marker
// key sent to one of its windows comes after them all and shows in its key table), then
// delivers the messages that posted. Adds a failure and returns false when it does not come.
inline bool settle()
{
    const auto window = detail::aFrameworkWindow();
    if (window == 0)
    {
        deliverQueuedMessages();
        return true;
    }
    if (!xtest::hasMarkerKey())
    {
        ADD_FAILURE() << "the display's key layout has no Scroll Lock, the marker key";
        return false;
    }
    // The marker is up between rounds: seeing it down can only be this round's press. (One left
    // down by a failed round goes up first.)
    const int code = detail::frameworkCodeOfKeysym(xtest::markerKeysym());
    const bool settled =
        (!juce::KeyPress::isKeyCurrentlyDown(code) || detail::markerReaches(window, false)) &&
        detail::markerReaches(window, true) && detail::markerReaches(window, false);
    if (!settled)
        ADD_FAILURE() << "the framework did not handle the events the display had sent it";
    deliverQueuedMessages();
    return settled;
}

// Gives the window the keyboard focus with the owner (or a component inside it) holding it, and
// waits until the server says the window has it and the framework has handled the focus
// events that came with it (one handled late would hand the keyboard to a component of its own
// choice). Asks again now and then: a window of another test may have taken the focus. Adds a
// failure and returns false when the focus does not come.
inline bool takeFocus(juce::Component& window, juce::Component& owner)
{
    const auto hasIt = [&]
    {
        auto* peer = window.getPeer();
        return peer != nullptr && peer->isFocused() && owner.hasKeyboardFocus(true);
    };
    double askedAt = -1.0e9;
    const bool taken = waitFor(
        [&]
        {
            // Once the server says so, the focus events it sent are handled before it counts.
            if (hasIt() && settle() && hasIt())
                return true;
            if (detail::nowMs() - askedAt >= 250.0)
            {
                askedAt = detail::nowMs();
                window.toFront(true);
                owner.grabKeyboardFocus();
            }
            return false;
        });
    if (!taken)
        ADD_FAILURE() << "the window did not get the keyboard focus";
    return taken;
}

// Moves the display's pointer to a point of the screen, or presses (down) or releases a pointer
// button (1 left, 3 right) where it is, and settles.
inline bool movePointer(juce::Point<int> screen)
{
    xtest::movePointer(screen.x, screen.y);
    return settle();
}

inline bool sendButton(int button, bool down)
{
    xtest::sendButton(button, down);
    return settle();
}

// Presses and releases real keys and waits, for each, until the X server has sent it to a window
// of the program, the program's key monitor has read the keys for it, and the framework has
// handled it.
class Keyboard : private ovra::ui::x11::WindowEvents::Listener
{
public:
    // The window of the component is the one the keys are meant for.
    explicit Keyboard(juce::Component& window)
        : mWindow(window)
        , mEvents(ovra::ui::x11::WindowEvents::get())
    {
    }
    ~Keyboard() override
    {
        if (mEvents == nullptr)
            return;
        mEvents->removeListener(this);
        for (const auto window : mWatched)
            mEvents->unwatch(window, ovra::ui::x11::WindowEvents::keys);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Presses (down) or releases a key by its X key code and waits as above, then delivers the
    // messages that posted. Adds a failure and returns false when one of these does not come.
    bool send(int x11KeyCode, bool down)
    {
        if (mEvents == nullptr)
        {
            ADD_FAILURE() << "no connection of the program's own to the display";
            return false;
        }
        listenLast();
        const int heard = mHeard;
        xtest::sendKey(x11KeyCode, down);
        // The monitor's connection has it; then the framework's, which had it before the marker.
        if (!waitUntilHeard(heard + 1, down ? "a key press" : "a key release") || !settle())
            return false;
        if (juce::KeyPress::isKeyCurrentlyDown(frameworkKeyCode(x11KeyCode)) != down)
        {
            ADD_FAILURE() << "the framework has X key " << x11KeyCode << (down ? " up" : " down")
                          << " after it went " << (down ? "down" : "up");
            return false;
        }
        return true;
    }

    // Makes the program's key monitor read the keys again, as it does every 10 ms while one of
    // its keys is held, and waits until it has: a key event on the window with a key the layout
    // gives no symbol, which the monitor answers by reading the keys, and which leaves the
    // server's key state as it is.
    bool monitorLooksAgain()
    {
        if (mEvents == nullptr || mWindow.getPeer() == nullptr)
            return false;
        listenLast();
        const auto window = static_cast<unsigned long>(
            reinterpret_cast<std::uintptr_t>(mWindow.getPeer()->getNativeHandle()));
        const int heard = mHeard;
        if (!xtest::sendBlankKey(window, true))
        {
            ADD_FAILURE() << "the display's key layout has no key without a symbol";
            return false;
        }
        if (!waitUntilHeard(heard + 1, "a blank key's press"))
            return false;
        xtest::sendBlankKey(window, false);
        return waitUntilHeard(heard + 2, "a blank key's release") && settle();
    }

    // Called the moment the key monitor has read the keys for a key event, before any other
    // message runs: for what lasts only a moment (a light of a tenth of a second).
    std::function<void()> onHeard;

private:
    void windowEvent(const ovra::ui::x11::WindowEvent& event) override
    {
        if (event.kind != ovra::ui::x11::WindowEvent::Kind::key || event.onRoot ||
            mWatched.count(event.window) == 0)
            return;
        ++mHeard;
        if (onHeard)
            onHeard();
    }

    // Listens to every window of the program (a menu's too), and after every other listener, so
    // that the key monitor has read the keys when this hears the event.
    void listenLast()
    {
        mEvents->removeListener(this);
        mEvents->addListener(this);
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if (auto* peer = juce::ComponentPeer::getPeer(i))
                if (const auto window = reinterpret_cast<std::uintptr_t>(peer->getNativeHandle());
                    window != 0 && mWatched.insert(window).second)
                    mEvents->watch(window, ovra::ui::x11::WindowEvents::keys);
    }

    bool waitUntilHeard(int count, const char* what)
    {
        if (waitFor([&] { return mHeard >= count; }))
            return true;
        ADD_FAILURE() << what << " reached no window of the program";
        return false;
    }

    juce::Component& mWindow;
    ovra::ui::x11::WindowEvents* mEvents = nullptr;
    std::set<std::uintptr_t> mWatched;
    int mHeard = 0;
};
} // namespace ovra::test::realinput
