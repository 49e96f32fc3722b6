#pragma once

#include <functional>

namespace ovra::util
{
// Runs a job on the message thread for a caller on any thread, and waits for it.
//
// The caller waits at most a start time-out for the message thread to begin the job; a job
// not begun by then is withdrawn and never runs. Once begun, the caller waits until it ends.
// After three time-outs in a row the message thread counts as unresponsive: jobs are no longer
// posted (status notPosted at once) until the message thread handles a message again.
class MessageThreadHandoff
{
public:
    enum Status
    {
        ranInline = 0,          // the caller is the message thread or holds its lock
        ranOnMessageThread = 1, // an exception the job threw is thrown again to the caller
        timedOut = 2,           // the job was withdrawn and never runs
        notPosted = 3,          // no message thread, posting failed, or it is unresponsive
    };

    static constexpr int startTimeoutMs = 2000;
    static constexpr int timeOutsBeforeUnresponsive = 3;

    MessageThreadHandoff() = delete;

    static int run(const std::function<void()>& job, int timeoutMs = startTimeoutMs);

    // Whether the calling thread is the message thread or holds its lock.
    static bool callerIsMessageThread();
    // Whether a message manager exists at all.
    static bool messageThreadExists();
};
} // namespace ovra::util
