#pragma once

#include "platform/MessageThreadAlarm.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::ui
{
class FrameTimer;

// One clock for the periodic work of the views: every FrameTimer of the program ticks on it, on
// a common grid of frames, so that a view's meter poll, another's lamp step and the window's
// paint that follows them come in one wake-up of the program instead of one each.
//
// The framework's timer thread wakes for every distinct due time of any of its timers, posts a
// message that wakes the message thread and waits for it to be handled: timers started at their
// own moments keep their own phases, and a handful of them at 30 to 60 Hz wake both threads
// hundreds of times a second. The clock wakes the message thread alone (MessageThreadAlarm),
// only at the frames where one of its timers is due, and sleeps while none runs.
//
// A timer's period is a whole number of frames (its interval rounded to the nearest, one at
// least), counted from the frame it was started in; one of an even period starts on an even
// frame (a frame later at most), so the timers of even periods tick on the same frames however
// they were started: a 30 Hz poll, another, a cursor blink and a once-a-second watch share one
// wake-up where they fall together. A timer that ends the frame (the
// window's painter) ticks after the others of its frame; started from a tick, it ticks at the end
// of that same tick, so what the other timers asked to be repainted is painted in the same wake.
//
// Message thread only.
class FrameClock final
{
public:
    // The frame where the display names no rate, 60 Hz.
    static constexpr double defaultFrameMs = 1000.0 / 60.0;

    FrameClock();
    ~FrameClock();

    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // The program's clock, made with the first of its users and gone with the last.
    class Shared;

    // The length of a frame (the display's refresh period); the timers running keep the frames
    // they were given until they are started again.
    void setFrameMs(double frameMs);
    double frameMs() const noexcept { return mFrameMs; }

    // The clock's time in milliseconds: the system's high-resolution counter unless a test
    // drives a time of its own.
    void setTimeSource(std::function<double()> nowMs);
    double nowMs() const { return mNowMs ? mNowMs() : juce::Time::getMillisecondCounterHiRes(); }

    // Ticks now: every timer due at this frame or before ticks once. What the clock's alarm
    // calls; a test calls it at the times nextTickMs names.
    void tick();
    // When the clock ticks next (the frame of the first timer due); negative while none runs.
    double nextTickMs() const;
    // How often the clock ticked, and how many timers run.
    int tickCount() const noexcept { return mTicks; }
    int runningTimers() const;
    // Whether a tick is running its timers now.
    bool isTicking() const noexcept { return mTicking; }
    // Whether the clock's alarm is set (a timer runs and a tick is to come).
    bool isAwaitingTick() const noexcept { return mAlarm.isSet(); }
    const platform::MessageThreadAlarm& alarm() const noexcept { return mAlarm; }

private:
    friend class FrameTimer;

    std::int64_t frameAt(double ms) const;
    void add(FrameTimer& timer);
    void remove(FrameTimer& timer);
    void schedule();

    std::vector<FrameTimer*> mTimers;
    std::function<double()> mNowMs;
    double mFrameMs = defaultFrameMs;
    std::int64_t mTickFrame = 0;
    int mTicks = 0;
    bool mTicking = false;
    bool mHoles = false;
    platform::MessageThreadAlarm mAlarm{[this] { tick(); }};
};

// What a view's timer is, on the shared clock: startTimer, stopTimer, isTimerRunning,
// getTimerInterval and timerCallback as the framework's juce::Timer has them.
class FrameTimer
{
public:
    // Where in its frame the timer ticks.
    enum class Place
    {
        // With the other timers of the frame, in the order they were started.
        inFrame,
        // After them (the window's painter).
        endOfFrame,
    };

    explicit FrameTimer(Place place = Place::inFrame);
    // On a clock of the test's own.
    explicit FrameTimer(FrameClock& clock, Place place = Place::inFrame);
    virtual ~FrameTimer();

    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    virtual void timerCallback() = 0;

    // Ticks every intervalMs (a whole number of frames, one at least) from now; started again,
    // counts from now.
    void startTimer(int intervalMs);
    void startTimerHz(int hz) { startTimer(hz > 0 ? juce::jmax(1, 1000 / hz) : 0); }
    void stopTimer();
    bool isTimerRunning() const noexcept { return mIntervalMs > 0; }
    // The interval asked for (0 while stopped).
    int getTimerInterval() const noexcept { return mIntervalMs; }

    FrameClock& clock() const noexcept { return *mClock; }

private:
    friend class FrameClock;

    std::unique_ptr<FrameClock::Shared> mShared;
    FrameClock* mClock = nullptr;
    const Place mPlace;
    int mIntervalMs = 0;
    std::int64_t mPeriodFrames = 1;
    std::int64_t mDueFrame = 0;
    bool mListed = false;
};

// Holds the program's clock for as long as it lives.
class FrameClock::Shared
{
public:
    Shared() = default;
    FrameClock& clock() const noexcept { return *mClock; }

private:
    juce::SharedResourcePointer<FrameClock> mClock;
};
} // namespace ovra::ui
