#include "app/FramePacer.h"

#include <cmath>
#include <utility>

namespace ovra::app
{
namespace
{
// The framework reads the refresh rate from its list of displays; it is the one place where the
// rate of its window timers can be set (the list's entries are plain data the framework refreshes
// when the displays change).
juce::Array<juce::Displays::Display>& displayList()
{
    return const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays()).displays;
}

std::uintptr_t nativeWindowOf(juce::Component* window)
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr ? reinterpret_cast<std::uintptr_t>(peer->getNativeHandle()) : 0;
}

constexpr unsigned windowInterests =
    ui::x11::WindowEvents::exposure | ui::x11::WindowEvents::visibility | ui::x11::WindowEvents::structure;
} // namespace

// The window's cached image in name only: the framework tells it of every area asked to be
// repainted anywhere in the window, before the window's native peer hears of it. A top-level
// window is never drawn through it; were the window drawn inside another, it draws it as usual.
class FramePacer::RepaintHook : public juce::CachedComponentImage
{
public:
    RepaintHook(FramePacer& pacer, juce::Component& window)
        : mPacer(pacer)
        , mWindow(window)
    {
    }
    void paint(juce::Graphics& g) override { mWindow.paintEntireComponent(g, false); }
    bool invalidateAll() override
    {
        mPacer.repaintRequested();
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        // The framework drops an empty area after telling of it.
        if (!area.isEmpty())
            mPacer.repaintRequested();
        return true;
    }
    void releaseResources() override {}

private:
    FramePacer& mPacer;
    juce::Component& mWindow;
};

// The framework's pointer poll for its global mouse listeners: a timer of the desktop that runs
// for as long as one listener is registered (every text field has one), every 100 ms and every
// 20 ms from the first move it notices. What it finds goes to those listeners alone, and only
// where the pointer is over a window of the program, where the window system reports each move
// anyway; a move over a window blocked by a modal component is passed on to them by the
// framework at once. The gate stops that timer whenever it finds it running and nothing might
// want it: no button held (a drag), no modal component and no second window of the program (a
// menu, a dialog) open. It looks on every pointer event (a listener of its own hears them all)
// and whenever the pacer paints or rests, which covers a listener registered since (a view with
// text fields shown). The framework's timer is a private base of the desktop, reached by the one
// cast the language allows for it.
class FramePacer::PointerPollGate final : private juce::MouseListener
{
public:
    PointerPollGate()
    {
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        settle();
    }
    ~PointerPollGate() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }

    PointerPollGate(const PointerPollGate&) = delete;
    PointerPollGate& operator=(const PointerPollGate&) = delete;

    static juce::Timer& pollTimer() { return (juce::Timer&) juce::Desktop::getInstance(); }

    static bool pollWanted()
    {
        auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
        return juce::Desktop::getInstance().getNumDraggingMouseSources() > 0 ||
               (modal != nullptr && modal->getNumModalComponents() > 0) || juce::ComponentPeer::getNumPeers() > 1;
    }

    void settle()
    {
        if (auto& poll = pollTimer(); poll.isTimerRunning() && !pollWanted())
            poll.stopTimer();
    }

private:
    void mouseMove(const juce::MouseEvent&) override { settle(); }
    void mouseUp(const juce::MouseEvent&) override { settle(); }
    void mouseExit(const juce::MouseEvent&) override { settle(); }
    void mouseEnter(const juce::MouseEvent&) override { settle(); }
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { settle(); }
};

FramePacer::FramePacer()
    : ui::FrameTimer(Place::endOfFrame)
    , mPointerPollGate(std::make_unique<PointerPollGate>())
{
    // The pacer's own frames keep the displays' real rate, the fastest one's.
    double hz = 0.0;
    for (const auto& display : displayList())
        hz = std::max(hz, display.verticalFrequencyHz.value_or(0.0));
    const int rate = juce::roundToInt(hz) > 0 ? juce::roundToInt(hz) : fallbackFrameHz;
    mFrameMs = juce::jmax(1, juce::roundToInt(1000.0 / rate));
    clock().setFrameMs(1000.0 / rate);
    for (const auto& display : displayList())
        mSavedRates.push_back(display.verticalFrequencyHz);
    applyRestRate();
}

FramePacer::~FramePacer()
{
    detach();
    restoreRates();
}

void FramePacer::applyRestRate()
{
    for (auto& display : displayList())
        if (display.verticalFrequencyHz != std::optional<double>(restFrameHz))
            display.verticalFrequencyHz = static_cast<double>(restFrameHz);
}

void FramePacer::restoreRates()
{
    auto& displays = displayList();
    if (displays.size() != static_cast<int>(mSavedRates.size()))
        return;
    for (int i = 0; i < displays.size(); ++i)
        displays.getReference(i).verticalFrequencyHz = mSavedRates[static_cast<size_t>(i)];
}

void FramePacer::attach(juce::Component& window)
{
    detach();
    mWindow = &window;
    window.setCachedComponentImage(new RepaintHook(*this, window));
    mEvents = ui::x11::WindowEvents::get();
    if (mEvents != nullptr)
    {
        mEvents->addListener(this);
        mEvents->watchTopLevels();
        mWatched = nativeWindowOf(&window);
        mEvents->watch(mWatched, windowInterests);
    }
    wake();
}

void FramePacer::detach()
{
    stopTimer();
    if (mEvents != nullptr)
    {
        mEvents->unwatch(mWatched, windowInterests);
        mEvents->unwatchTopLevels();
        mEvents->removeListener(this);
        mEvents = nullptr;
    }
    mWatched = 0;
    if (auto* window = mWindow.getComponent())
        window->setCachedComponentImage(nullptr);
    mWindow = nullptr;
    mUnmapped = mObscured = mPendingWhileHidden = false;
}

void FramePacer::repaintRequested()
{
    mAskedSinceFrame = true;
    mWaitingForPaint = true;
    if (isWindowHidden() && juce::ComponentPeer::getNumPeers() <= 1)
    {
        // Painted when the X server shows the window again.
        mPendingWhileHidden = true;
        return;
    }
    wake();
}

void FramePacer::wake()
{
    // Asked from a tick of the frame clock (a view's timer), the frame is the end of that tick,
    // even where the pacer was due at the next; asked from its own frame, the next.
    if (isTimerRunning() && (!clock().isTicking() || mInFrame))
        return;
    // A refresh of the displays (a screen added or changed) brings back their real rates.
    applyRestRate();
    startTimer(mFrameMs);
}

void FramePacer::timerCallback()
{
    ++mFrames;
    const bool asked = std::exchange(mAskedSinceFrame, false);
    mPaintedInFrame = false;
    {
        const juce::ScopedValueSetter<bool> inFrame(mInFrame, true);
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer(i))
                peer->performAnyPendingRepaintsNow();
    }
    // What was asked for while the frame painted (from a paint: an animation) is still to be
    // painted, whatever the window's paint said when it ended.
    if (mAskedSinceFrame)
        mWaitingForPaint = true;
    mPointerPollGate->settle();
    if (mWaitingForPaint && !isWindowHidden())
    {
        ++mUnpaintedFrames;
        if (mUnpaintedFrames % 2 == 0 && mEvents != nullptr)
            mEvents->nudge(mWatched);
        // A paint that never comes is left to the framework's own timer.
        if (mUnpaintedFrames >= giveUpFrames)
            framePainted();
    }
    // A repaint asked for since the frame began, or one the frame did not paint (the X server was
    // still busy with the last), is painted at the next. Another window of the program (a menu, a
    // dialog, a message box) asks for its repaints where the pacer does not hear: while one is open
    // its frames keep coming.
    if (mAskedSinceFrame || (asked && !mPaintedInFrame) || (mWaitingForPaint && !isWindowHidden()) ||
        juce::ComponentPeer::getNumPeers() > 1)
        return;
    // Nothing is left to paint: the next repaint asked for wakes the pacer again.
    stopTimer();
}

bool FramePacer::isPointerPolled() noexcept
{
    return PointerPollGate::pollTimer().isTimerRunning();
}

void FramePacer::windowEvent(const ui::x11::WindowEvent& event)
{
    using Kind = ui::x11::WindowEvent::Kind;
    if (event.onRoot)
    {
        // A window appeared (another of the program's, perhaps), or the window's own native window
        // was made again.
        if (event.kind == Kind::mapped || event.kind == Kind::changed)
        {
            if (const auto now = nativeWindowOf(mWindow.getComponent()); now != mWatched && mEvents != nullptr)
            {
                mEvents->unwatch(mWatched, windowInterests);
                mWatched = now;
                mEvents->watch(mWatched, windowInterests);
            }
            if (juce::ComponentPeer::getNumPeers() > 1)
                wake();
        }
        return;
    }
    if (event.window != mWatched || mWatched == 0)
        return;
    switch (event.kind)
    {
        case Kind::exposed:
            // The framework hears of it too, perhaps after this: the area is asked for here at once.
            if (auto* window = mWindow.getComponent())
                if (auto* peer = window->getPeer())
                {
                    const auto scale = static_cast<float>(peer->getPlatformScaleFactor());
                    peer->repaint((event.area.toFloat() / (scale > 0.0f ? scale : 1.0f)).getSmallestIntegerContainer());
                }
            mObscured = false;
            wake();
            break;
        case Kind::visibility:
            mObscured = event.obscured;
            break;
        case Kind::mapped:
            mUnmapped = false;
            break;
        case Kind::unmapped:
            mUnmapped = true;
            break;
        default:
            return;
    }
    if (!isWindowHidden() && std::exchange(mPendingWhileHidden, false))
        wake();
}
} // namespace ovra::app
