#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// What the X server says about windows, heard on a connection of the program's own and handed
// over on the message thread when it comes: key presses and releases in a window, its focus, the
// parts of it the server asks to be painted again, whether it is covered, and the top-level
// windows of the display appearing, moving and going. The framework hears the same events on its
// own connection but keeps them to itself; this lets the program wake on an event instead of
// polling for its effect. Plain types only: the X headers stay inside X11WindowEvents.cpp (their
// macros clash with the framework's names). Message thread only.
namespace ovra::ui::x11
{
struct WindowEvent
{
    enum class Kind
    {
        key,        // a key pressed or released in the window
        focusIn,    // the window took the keyboard focus
        focusOut,   // it lost it
        exposed,    // the server asks for the area to be painted again
        visibility, // the window became fully covered (obscured) or not
        mapped,     // the window, or with onRoot a top-level window, was mapped
        unmapped,   // ... unmapped
        changed,    // a top-level window was moved, resized, restacked, created or destroyed
    };

    Kind kind = Kind::changed;
    std::uintptr_t window = 0;
    // exposed: the area, in the window's pixels.
    juce::Rectangle<int> area;
    // visibility: the whole window is covered.
    bool obscured = false;
    // The event came from the watch of the display's top-level windows.
    bool onRoot = false;
};

class WindowEvents
{
public:
    // What an owner wants to hear about a window.
    enum Interest : unsigned
    {
        keys = 1u,       // key presses and releases
        focus = 2u,      // focus in and out
        exposure = 4u,   // areas to paint again
        visibility = 8u, // covered or not
        structure = 16u, // mapped and unmapped
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void windowEvent(const WindowEvent& event) = 0;
    };

    // The program's connection; null when there is no X display.
    static WindowEvents* get();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Asks for the interests on a window of the program (its native handle); owners who ask for
    // the same window share it, each withdrawing only what it asked for. A window that no longer
    // exists is forgotten without harm.
    void watch(std::uintptr_t window, unsigned interests);
    void unwatch(std::uintptr_t window, unsigned interests);
    // The top-level windows of the whole display (created, mapped, moved, unmapped, destroyed),
    // while at least one owner asks.
    void watchTopLevels();
    void unwatchTopLevels();

    // Hands over what has arrived (the message loop does this when the connection is readable).
    void dispatchPending();

    // Sends the window's owner (the framework's connection) a message it ignores: the framework
    // reads its connection when data arrives, and with it every event that a round trip of its
    // own left waiting in its queue (a finished paint among them, which holds its next paint back
    // until it is read).
    void nudge(std::uintptr_t window);

    ~WindowEvents();

private:
    struct Connection;
    struct WatchedWindow
    {
        std::map<unsigned, int> interestCounts;
        unsigned mask() const;
    };

    WindowEvents();
    void select(std::uintptr_t window, unsigned interests);
    void deliver(const WindowEvent& event);

    std::unique_ptr<Connection> mConnection;
    std::vector<Listener*> mListeners;
    std::map<std::uintptr_t, WatchedWindow> mWindows;
    int mTopLevelWatchers = 0;
};
} // namespace ovra::ui::x11
