#pragma once

#include <functional>

namespace ovra::platform
{
// Runs a function on the message thread and waits for it, from any thread.
//
// The wait for the message thread to pick the function up is bounded (2000 ms): a stalled
// or absent message loop costs a caller at most that much. After three such time-outs in a
// row the message thread counts as unresponsive: calls return `notRun` at once, without
// posting their work, until a liveness ping has run on the message thread again. The caller
// learns from the result whether its function ran and takes its own fallback when not.
class MessageThreadHandoff
{
public:
    enum Result
    {
        // The caller is the message thread (or holds the message manager's lock).
        ranInline = 0,
        // Posted, ran on the message thread and finished.
        ranOnMessageThread = 1,
        // Not started within the deadline: abandoned, it will never run.
        timedOut = 2,
        // Not run: no message loop, or the message thread counts as unresponsive.
        notRun = 3,
        // Ran, but ended by throwing; the exception stays here and is logged.
        threw = 4
    };

    static constexpr int startDeadlineMs = 2000;
    static constexpr int timeOutsBeforeUnresponsive = 3;

    // `fn` must not be empty (an empty one is not run).
    static Result run(const std::function<void()>& fn);

    // Time-outs in a row so far (tests and diagnostics).
    static int consecutiveTimeOuts();

    // Whether the calling thread is the message thread or holds the message manager's lock.
    static bool callerIsMessageThread();
    // Whether a message manager exists at all.
    static bool messageThreadExists();
};

// Posts the ping that returns the handoff to normal once the message thread runs again.
// True when it was posted.
bool postLivenessPing();
} // namespace ovra::platform
