#include "ui/kit/X11WindowEvents.h"

#include "ui/kit/X11ErrorScope.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <algorithm>

namespace ovra::ui::x11
{
namespace
{
// Requests about windows another program (or the framework) may have destroyed in the meantime
// are answered with errors that are expected: they are heard under a scope of the program's own
// and never reach the process's handler (a host's may end the host). The server answers every
// request made under the trap before it is lifted.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display)
        : mDisplay(display)
    {
    }
    ~ErrorTrap() { XSync(mDisplay, False); }

private:
    Display* mDisplay;
    ErrorScope mScope;
};

long eventMaskOf(unsigned interests)
{
    long mask = NoEventMask;
    if ((interests & WindowEvents::keys) != 0)
        mask |= KeyPressMask | KeyReleaseMask;
    if ((interests & WindowEvents::focus) != 0)
        mask |= FocusChangeMask;
    if ((interests & WindowEvents::exposure) != 0)
        mask |= ExposureMask;
    if ((interests & WindowEvents::visibility) != 0)
        mask |= VisibilityChangeMask;
    if ((interests & WindowEvents::structure) != 0)
        mask |= StructureNotifyMask;
    return mask;
}
} // namespace

// The connection, and what hands over the events that a round trip left in its queue (the
// connection is then no longer readable, so the message loop would not look at it).
struct WindowEvents::Connection : public juce::AsyncUpdater
{
    explicit Connection(WindowEvents& owner)
        : events(owner)
    {
    }
    ~Connection() override { cancelPendingUpdate(); }
    void handleAsyncUpdate() override { events.dispatchPending(); }

    WindowEvents& events;
    Display* display = nullptr;
    int fd = -1;
};

WindowEvents* WindowEvents::get()
{
    // Made on first use once the message loop exists (it holds the connection's callback) and
    // kept for the process; a display that does not open is not tried again.
    static WindowEvents* instance = nullptr;
    static bool unavailable = false;
    if (instance == nullptr && !unavailable && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        auto* events = new WindowEvents();
        if (events->mConnection->display != nullptr)
            instance = events;
        else
        {
            delete events;
            unavailable = true;
        }
    }
    return instance;
}

WindowEvents::WindowEvents()
    : mConnection(std::make_unique<Connection>(*this))
{
    mConnection->display = XOpenDisplay(nullptr);
    if (mConnection->display == nullptr)
        return;
    markOwnConnection(mConnection->display);
    mConnection->fd = ConnectionNumber(mConnection->display);
    juce::LinuxEventLoop::registerFdCallback(mConnection->fd, [this](int) { dispatchPending(); });
}

WindowEvents::~WindowEvents()
{
    if (mConnection->display == nullptr)
        return;
    juce::LinuxEventLoop::unregisterFdCallback(mConnection->fd);
    {
        const ErrorScope scope;
        XCloseDisplay(mConnection->display);
    }
    unmarkOwnConnection(mConnection->display);
}

void WindowEvents::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void WindowEvents::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

unsigned WindowEvents::WatchedWindow::mask() const
{
    unsigned interests = 0;
    for (const auto& [interest, count] : interestCounts)
        if (count > 0)
            interests |= interest;
    return interests;
}

void WindowEvents::watch(std::uintptr_t window, unsigned interests)
{
    if (window == 0)
        return;
    auto& watched = mWindows[window];
    const unsigned before = watched.mask();
    for (unsigned bit = 1; bit <= structure; bit <<= 1)
        if ((interests & bit) != 0)
            ++watched.interestCounts[bit];
    if (watched.mask() != before)
        select(window, watched.mask());
}

void WindowEvents::unwatch(std::uintptr_t window, unsigned interests)
{
    const auto found = mWindows.find(window);
    if (found == mWindows.end())
        return;
    auto& watched = found->second;
    const unsigned before = watched.mask();
    for (unsigned bit = 1; bit <= structure; bit <<= 1)
        if ((interests & bit) != 0)
            if (auto count = watched.interestCounts.find(bit); count != watched.interestCounts.end() && count->second > 0)
                --count->second;
    const unsigned after = watched.mask();
    if (after != before)
        select(window, after);
    if (after == 0)
        mWindows.erase(found);
}

void WindowEvents::select(std::uintptr_t window, unsigned interests)
{
    auto* display = mConnection->display;
    {
        ErrorTrap trap(display);
        XSelectInput(display, static_cast<::Window>(window), eventMaskOf(interests));
    }
    // The round trip may have queued events.
    mConnection->triggerAsyncUpdate();
}

void WindowEvents::watchTopLevels()
{
    if (mTopLevelWatchers++ > 0)
        return;
    auto* display = mConnection->display;
    {
        ErrorTrap trap(display);
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    }
    mConnection->triggerAsyncUpdate();
}

void WindowEvents::unwatchTopLevels()
{
    if (mTopLevelWatchers <= 0 || --mTopLevelWatchers > 0)
        return;
    auto* display = mConnection->display;
    {
        ErrorTrap trap(display);
        XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    }
    mConnection->triggerAsyncUpdate();
}

void WindowEvents::nudge(std::uintptr_t window)
{
    auto* display = mConnection->display;
    if (window == 0 || display == nullptr)
        return;
    static const Atom nudgeType = [display]
    {
        const ErrorScope scope;
        return XInternAtom(display, "OVRA_NUDGE", False);
    }();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(window);
    event.xclient.message_type = nudgeType;
    event.xclient.format = 32;
    {
        ErrorTrap trap(display);
        XSendEvent(display, static_cast<::Window>(window), False, NoEventMask, &event);
    }
    mConnection->triggerAsyncUpdate();
}

void WindowEvents::dispatchPending()
{
    auto* display = mConnection->display;
    if (display == nullptr)
        return;
    const auto root = DefaultRootWindow(display);
    for (;;)
    {
        // Reading the connection hands over what the server sent, its errors among them.
        XEvent event;
        {
            const ErrorScope scope;
            if (XPending(display) <= 0)
                break;
            XNextEvent(display, &event);
        }
        WindowEvent out;
        switch (event.type)
        {
            case KeyPress:
            case KeyRelease:
                out.kind = WindowEvent::Kind::key;
                out.window = event.xkey.window;
                break;
            case FocusIn:
            case FocusOut:
                out.kind = event.type == FocusIn ? WindowEvent::Kind::focusIn : WindowEvent::Kind::focusOut;
                out.window = event.xfocus.window;
                break;
            case Expose:
                out.kind = WindowEvent::Kind::exposed;
                out.window = event.xexpose.window;
                out.area = {event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height};
                break;
            case VisibilityNotify:
                out.kind = WindowEvent::Kind::visibility;
                out.window = event.xvisibility.window;
                out.obscured = event.xvisibility.state == VisibilityFullyObscured;
                break;
            case MapNotify:
                out.kind = WindowEvent::Kind::mapped;
                out.window = event.xmap.window;
                out.onRoot = event.xmap.event == root;
                break;
            case UnmapNotify:
                out.kind = WindowEvent::Kind::unmapped;
                out.window = event.xunmap.window;
                out.onRoot = event.xunmap.event == root;
                break;
            case ConfigureNotify:
            case CreateNotify:
            case DestroyNotify:
            case ReparentNotify:
            case CirculateNotify:
            case GravityNotify:
                // The first window of these events is the one the event was selected on (the root
                // for the display's top-level windows), the second the window concerned.
                out.kind = WindowEvent::Kind::changed;
                out.onRoot = event.xany.window == root;
                out.window = event.type == ConfigureNotify  ? event.xconfigure.window
                             : event.type == CreateNotify   ? event.xcreatewindow.window
                             : event.type == DestroyNotify  ? event.xdestroywindow.window
                             : event.type == ReparentNotify ? event.xreparent.window
                             : event.type == CirculateNotify ? event.xcirculate.window
                                                             : event.xgravity.window;
                if (event.type == DestroyNotify)
                    mWindows.erase(event.xdestroywindow.window);
                break;
            default:
                continue;
        }
        deliver(out);
    }
}

void WindowEvents::deliver(const WindowEvent& event)
{
    // A listener may add or remove listeners: each one still registered hears the event once.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->windowEvent(event);
}
} // namespace ovra::ui::x11
