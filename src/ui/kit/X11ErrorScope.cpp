#include "ui/kit/X11ErrorScope.h"

#include <X11/Xlib.h>

#include <array>
#include <atomic>
#include <mutex>

namespace ovra::ui::x11
{
namespace
{
using Handler = int (*)(Display*, XErrorEvent*);

std::mutex scopeMutex;
int openScopes = 0; // guarded by scopeMutex
// The handler the errors of other connections go to. Kept after the last scope closes: a handler
// that took over from the program's own and later gives it back still passes them on.
std::atomic<Handler> passOnTo{nullptr};
std::array<std::atomic<Display*>, 8> ownConnections{};
std::atomic<long> dropped{0};

bool isOwnConnection(Display* display)
{
    for (const auto& own : ownConnections)
        if (own.load() == display)
            return true;
    return false;
}

int handleError(Display* display, XErrorEvent* event)
{
    if (display != nullptr && isOwnConnection(display))
    {
        dropped.fetch_add(1);
        return 0;
    }
    const auto next = passOnTo.load();
    return next != nullptr && next != handleError ? next(display, event) : 0;
}
} // namespace

ErrorScope::ErrorScope()
{
    const std::scoped_lock guard(scopeMutex);
    if (openScopes++ == 0)
    {
        // The X library hands back its own default handler when none was set, never null.
        const auto previous = XSetErrorHandler(handleError);
        if (previous != handleError)
            passOnTo.store(previous);
    }
}

ErrorScope::~ErrorScope()
{
    const std::scoped_lock guard(scopeMutex);
    if (--openScopes > 0)
        return;
    const auto current = XSetErrorHandler(passOnTo.load());
    if (current != handleError)
        XSetErrorHandler(current);
}

void markOwnConnection(void* display)
{
    if (display == nullptr)
        return;
    for (auto& own : ownConnections)
        if (own.load() == display)
            return;
    for (auto& own : ownConnections)
    {
        Display* empty = nullptr;
        if (own.compare_exchange_strong(empty, static_cast<Display*>(display)))
            return;
    }
}

void unmarkOwnConnection(void* display)
{
    if (display == nullptr)
        return;
    for (auto& own : ownConnections)
    {
        auto* expected = static_cast<Display*>(display);
        own.compare_exchange_strong(expected, nullptr);
    }
}

long droppedErrorCount()
{
    return dropped.load();
}
} // namespace ovra::ui::x11
