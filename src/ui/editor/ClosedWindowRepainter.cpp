#include "ui/editor/ClosedWindowRepainter.h"

namespace ovra::ui
{
namespace
{
// Without the window events: often enough that the area reads as repainted at once.
constexpr int checkIntervalMs = 30;
} // namespace

ClosedWindowRepainter::ClosedWindowRepainter()
    : mSeen(visibleWindows())
    , mEvents(x11::WindowEvents::get())
{
    if (mEvents == nullptr)
    {
        startTimer(checkIntervalMs);
        return;
    }
    mEvents->addListener(this);
    mEvents->watchTopLevels();
}

ClosedWindowRepainter::~ClosedWindowRepainter()
{
    stopTimer();
    if (mEvents != nullptr)
    {
        mEvents->removeListener(this);
        mEvents->unwatchTopLevels();
    }
}

void ClosedWindowRepainter::timerCallback()
{
    checkNow();
}

void ClosedWindowRepainter::windowEvent(const x11::WindowEvent& event)
{
    // Any top-level window of the display that appears, moves or goes: the program's own are
    // among them, and a window that went leaves its area to repaint.
    if (event.onRoot)
        checkNow();
}

void ClosedWindowRepainter::checkNow()
{
    auto now = visibleWindows();
    for (const auto& seen : mSeen)
    {
        if (stillShown(seen))
            continue;
        for (const auto& other : now)
        {
            auto* window = other.window.getComponent();
            if (window != seen.window.getComponent() && other.screenArea.intersects(seen.screenArea))
                window->repaint(window->getLocalArea(nullptr, seen.screenArea));
        }
    }
    mSeen = std::move(now);
}

std::vector<ClosedWindowRepainter::Seen> ClosedWindowRepainter::visibleWindows()
{
    std::vector<Seen> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isVisible())
            windows.push_back({window, window->getScreenBounds()});
    return windows;
}

bool ClosedWindowRepainter::stillShown(const Seen& seen)
{
    auto* window = seen.window.getComponent();
    return window != nullptr && window->isOnDesktop() && window->isVisible();
}
} // namespace ovra::ui
