#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace ovra::platform
{
// Sees that someone runs the message thread's work (timers, posted calls) once a host has taken
// back the event loop it lent: a host's loop runs it while an editor is attached, the framework's
// own thread otherwise, but a host that keeps a view it no longer shows leaves the framework's
// thread stopped and nothing running it. After each check asked for, a thread of the watch's own
// waits a settling time (the host finishes taking the view down), posts a probe to the message
// thread and, when no one runs the probe within the wait, calls `start` (once per check), which
// starts a runner of the messages. A check while an editor is attached (`editorAttached`) does
// nothing. Any thread; the destructor ends the watch's thread.
class MessageLoopWatch
{
public:
    struct Actions
    {
        std::function<bool()> editorAttached;
        std::function<void()> start;
    };
    static constexpr int settleMs = 200;
    static constexpr int probeWaitMs = 300;

    explicit MessageLoopWatch(Actions actions);
    ~MessageLoopWatch();
    MessageLoopWatch(const MessageLoopWatch&) = delete;
    MessageLoopWatch& operator=(const MessageLoopWatch&) = delete;

    // Asks for one check (an editor has just gone). Checks asked for while one waits are one.
    void check();
    // Checks finished so far, and how many of them started a runner.
    int64_t checksDone() const;
    int64_t startsDone() const;

private:
    void run();
    bool waitOrStop(int milliseconds);

    Actions mActions;
    mutable std::mutex mLock;
    std::condition_variable mWake;
    bool mAsked = false;
    bool mStopping = false;
    int64_t mChecks = 0;
    int64_t mStarts = 0;
    std::thread mThread;
};
} // namespace ovra::platform
