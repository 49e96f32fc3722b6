#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace ovra
{
// Tells what watches the machine on the message thread (the face's lamps, pad lights and song
// display, the MIDI bindings, the housekeeping) that something may have changed: a transport
// start, a recording, a MIDI message, a click or key on the screen, an edit of the project. A
// watcher then ticks as long as what it shows keeps changing, and a little longer, and stops;
// at rest nothing ticks. Raised from any thread but the audio thread (a raise only sets a flag
// and posts one message for a burst of raises); watchers hear of it on the message thread.
//
// Inside a host the host drives the machine on its own (its transport, its MIDI, its
// automation) and nothing here hears of it: the watchers there never stop (alwaysAwake).
class ActivityWake : private juce::AsyncUpdater
{
public:
    // Whichever of a watcher and its wake goes first, the other lets go of it: a watcher that
    // goes leaves its wake, and a wake that goes tells the watcher still on it.
    class Watcher
    {
    public:
        Watcher() = default;
        virtual ~Watcher()
        {
            if (mOn != nullptr)
                mOn->removeWatcher(this);
        }
        Watcher(const Watcher&) = delete;
        Watcher& operator=(const Watcher&) = delete;

        virtual void activityRaised() = 0;
        // The wake is being destroyed with this watcher still on it: the watcher forgets it.
        virtual void activityWakeGone(ActivityWake& /*wake*/) {}

    private:
        friend class ActivityWake;
        ActivityWake* mOn = nullptr; // the wake this watcher is on (one at most)
    };

    explicit ActivityWake(bool alwaysAwake)
        : mAlwaysAwake(alwaysAwake)
    {
    }
    // Tells each watcher still on it that it goes, so that none keeps a pointer to it.
    ~ActivityWake() override;

    ActivityWake(const ActivityWake&) = delete;
    ActivityWake& operator=(const ActivityWake&) = delete;

    bool isAlwaysAwake() const noexcept { return mAlwaysAwake; }

    // Message thread. A watcher is on one wake at a time: added here, it leaves any other.
    void addWatcher(Watcher* watcher);
    void removeWatcher(Watcher* watcher);

    // Any thread but the audio thread. A wake that never sleeps has nobody to wake: it posts
    // nothing (a host may call what raises it from its own threads).
    void raise()
    {
        if (!mAlwaysAwake)
            triggerAsyncUpdate();
    }
    // How many bursts of raises reached the watchers (for tests).
    int deliveries() const noexcept { return mDeliveries; }

private:
    void handleAsyncUpdate() override;

    const bool mAlwaysAwake;
    std::vector<Watcher*> mWatchers;
    int mDeliveries = 0;
};

// A watcher's clock: how long it keeps ticking after the last sign of life it saw. Message thread.
class ActivityLinger
{
public:
    explicit ActivityLinger(double lingerMs)
        : mLingerMs(lingerMs)
    {
    }
    // Something changed now (or the machine was woken).
    void touch(double nowMs) noexcept { mLastMs = nowMs; }
    // Still within the linger of the last change.
    bool lingers(double nowMs) const noexcept { return nowMs - mLastMs < mLingerMs; }

private:
    double mLingerMs;
    double mLastMs = -1.0e12;
};

// Keeps one timer of its owner running while the owner has something to follow and for a
// linger after the last sign of life, and stops it at rest; the wake's next raise starts it
// again. Without a wake, or with one that never sleeps, the timer is left to its owner. The
// owner's timer callback does its step and then calls tickEnded. Message thread.
class ActivityTick final : private ActivityWake::Watcher
{
public:
    ActivityTick(juce::Timer& timer, int intervalMs, double lingerMs)
        : ActivityTick(intervalMs, lingerMs)
    {
        follow(timer);
    }
    // A timer of another kind with the same three calls (isTimerRunning, startTimer, stopTimer).
    // (A class that inherits the framework's timer privately passes it as one: its calls are not
    // reachable from here through the class.)
    template <typename OtherTimer>
        requires(!std::is_base_of_v<juce::Timer, OtherTimer>)
    ActivityTick(OtherTimer& timer, int intervalMs, double lingerMs)
        : ActivityTick(intervalMs, lingerMs)
    {
        follow(timer);
    }
    ~ActivityTick() override { attach(nullptr); }

    ActivityTick(const ActivityTick&) = delete;
    ActivityTick& operator=(const ActivityTick&) = delete;

    // Follows this wake (null: none).
    void attach(ActivityWake* wake);
    // Whether a wake may start the timer (an owner that shows nothing keeps it off).
    void setEnabled(bool enabled) noexcept { mEnabled = enabled; }
    // Lingers from now and starts the timer if it sleeps.
    void wake();
    // After a step: busy (something still moves) lingers from now; else the timer stops once
    // the linger ran out.
    void tickEnded(bool busy);
    // Whether the timer stops at rest.
    bool sleeps() const noexcept { return mWake != nullptr && !mWake->isAlwaysAwake(); }
    // The clock the linger runs on, in milliseconds: the system's high-resolution counter
    // unless a test drives one of its own.
    void setClock(std::function<double()> clockMs) { mNowMs = std::move(clockMs); }

private:
    ActivityTick(int intervalMs, double lingerMs)
        : mIntervalMs(intervalMs)
        , mLinger(lingerMs)
    {
    }
    template <typename Timer>
    void follow(Timer& timer)
    {
        mIsRunning = [&timer] { return timer.isTimerRunning(); };
        mStart = [&timer](int ms) { timer.startTimer(ms); };
        mStop = [&timer] { timer.stopTimer(); };
    }
    void activityRaised() override { wake(); }
    void activityWakeGone(ActivityWake& wake) override;
    double nowMs() const { return mNowMs ? mNowMs() : juce::Time::getMillisecondCounterHiRes(); }

    std::function<bool()> mIsRunning;
    std::function<void(int)> mStart;
    std::function<void()> mStop;
    const int mIntervalMs;
    ActivityLinger mLinger;
    ActivityWake* mWake = nullptr;
    bool mEnabled = true;
    std::function<double()> mNowMs;
};
} // namespace ovra
