#pragma once

#include "ui/kit/FrameClock.h"
#include "ui/kit/X11WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace ovra::app
{
// Paints the program's window when something in it asks to be repainted, and only then.
//
// The framework paints a window's pending areas on a timer of its own that runs at the display's
// refresh rate (100 Hz when the display names none) for as long as the window exists, whether
// anything waits to be painted or not: at rest that timer alone wakes the program a hundred
// times a second. The pacer tells the framework that the displays refresh at restFrameHz, so
// that its timers (of every window) tick that seldom, and takes over: every repaint asked of the
// window wakes it, and a frame later it paints what is pending, every window's, and goes on at the
// display's real rate (fallbackFrameHz when no display names one) for as long as repaints keep
// being asked between its frames, a paint waits for the X server, or another window of the program
// is open (its repaints are not seen); a frame that leaves nothing pending is the last. An area
// the X server asks to be painted again wakes it
// too, and while the window is unmapped (minimised) or wholly covered it waits for the server to
// show the window again. A paint that does not come (the framework waits to hear that its last
// paint reached the server, and a message may sit unread in its queue) is helped along by a
// message to the window that makes the framework read its queue. The framework's slow timer
// stays as the safety net.
//
// The framework also polls the pointer for its global mouse listeners (every text field and
// scroll view has one), ten to fifty times a second for as long as one is registered, to tell
// them of moves the window system reports anyway. The pacer keeps that poll stopped while no
// button is held, no modal component and no second window of the program is open.
//
// Its frames are the views' shared frame clock's, set to the display's rate: a frame ends every
// tick of the clock, so what the views' timers asked to be repainted in a tick is painted at its
// end, in the same wake-up.
//
// The standalone program has one, made before its window. Message thread only.
class FramePacer : private ui::FrameTimer, private ui::x11::WindowEvents::Listener
{
public:
    // The rate the framework's own timers are left with.
    static constexpr int restFrameHz = 2;
    // The pacer's rate where no display names one (a virtual or remote display, as a rule driven
    // at 60 Hz).
    static constexpr int fallbackFrameHz = 60;
    // Frames after which a repaint that was not painted is left to the framework's timer.
    static constexpr int giveUpFrames = 30;

    FramePacer();
    ~FramePacer() override;

    // Paces the window (a top-level window of the program); one at a time.
    void attach(juce::Component& window);
    void detach();

    // What the window's repaints call (through its cached-image hook).
    void repaintRequested();
    // What the window calls when it has painted (from its paint).
    void framePainted() noexcept
    {
        mUnpaintedFrames = 0;
        mWaitingForPaint = false;
        mPaintedInFrame = mPaintedInFrame || mInFrame;
    }

    bool isTicking() const noexcept { return isTimerRunning(); }
    int frameIntervalMs() const noexcept { return mFrameMs; }
    // How often the pacer painted (for tests and benchmarks).
    int frameCount() const noexcept { return mFrames; }
    // Whether the framework's pointer poll runs (for tests and benchmarks).
    static bool isPointerPolled() noexcept;
    // Whether the window is known to be out of sight (unmapped or wholly covered).
    bool isWindowHidden() const noexcept { return mUnmapped || mObscured; }

private:
    class RepaintHook;
    class PointerPollGate;

    void timerCallback() override;
    void windowEvent(const ui::x11::WindowEvent& event) override;
    void applyRestRate();
    void restoreRates();
    void wake();

    std::unique_ptr<PointerPollGate> mPointerPollGate;
    juce::Component::SafePointer<juce::Component> mWindow;
    std::uintptr_t mWatched = 0;
    ui::x11::WindowEvents* mEvents = nullptr;
    std::vector<std::optional<double>> mSavedRates;
    int mFrameMs = 1000 / fallbackFrameHz;
    int mFrames = 0;
    bool mAskedSinceFrame = false;
    // Whether a frame is painting, and whether the window's paint came in it.
    bool mInFrame = false;
    bool mPaintedInFrame = false;
    // A repaint asked for and not painted yet, and for how many frames.
    bool mWaitingForPaint = false;
    int mUnpaintedFrames = 0;
    bool mUnmapped = false;
    bool mObscured = false;
    bool mPendingWhileHidden = false;
};
} // namespace ovra::app
