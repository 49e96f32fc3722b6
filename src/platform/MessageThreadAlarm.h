#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace ovra::platform
{
// Calls a function on the message thread once a delay has passed, woken by the message loop
// itself. On Linux it is a timer descriptor that the loop polls with its others, so nothing but
// the message thread wakes for it: a timer of the framework wakes the framework's timer thread,
// which posts a message, waits until it is handled and wakes again, and wakes once more each
// time the timer is started anew. Elsewhere, or where no timer descriptor can be made, it is a
// timer of the framework.
//
// Message thread only.
class MessageThreadAlarm
{
public:
    explicit MessageThreadAlarm(std::function<void()> onAlarm);
    ~MessageThreadAlarm();

    MessageThreadAlarm(const MessageThreadAlarm&) = delete;
    MessageThreadAlarm& operator=(const MessageThreadAlarm&) = delete;

    // Goes off once, delayMs from now (at once for a delay of 0 or less); set again, only the
    // new delay counts.
    void setIn(double delayMs);
    void cancel();
    // Whether it is set and has not gone off yet.
    bool isSet() const noexcept { return mSet; }
    // Whether the message loop wakes for it by itself (the timer descriptor).
    bool wakesTheLoopItself() const noexcept { return mFd >= 0; }

private:
    struct Owner;
    class Fallback;

    void goOff();

    std::function<void()> mOnAlarm;
    std::shared_ptr<Owner> mOwner;
    std::unique_ptr<Fallback> mFallback;
    int mFd = -1;
    bool mSet = false;
};
} // namespace ovra::platform
