#include "platform/MessageThreadAlarm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if JUCE_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace ovra::platform
{
// What the loop's callback reaches the alarm through: the loop may still call it in the round
// in which another callback deleted the alarm.
struct MessageThreadAlarm::Owner
{
    MessageThreadAlarm* alarm = nullptr;
};

class MessageThreadAlarm::Fallback final : private juce::Timer
{
public:
    explicit Fallback(MessageThreadAlarm& alarm)
        : mAlarm(alarm)
    {
    }
    ~Fallback() override { stopTimer(); }

    void setIn(double delayMs) { startTimer(std::max(1, juce::roundToInt(delayMs))); }
    void cancel() { stopTimer(); }

private:
    void timerCallback() override
    {
        stopTimer();
        mAlarm.goOff();
    }

    MessageThreadAlarm& mAlarm;
};

MessageThreadAlarm::MessageThreadAlarm(std::function<void()> onAlarm)
    : mOnAlarm(std::move(onAlarm))
    , mOwner(std::make_shared<Owner>())
{
    mOwner->alarm = this;
#if JUCE_LINUX
    // The loop that would poll the descriptor is made with the message manager.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        mFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (mFd >= 0)
    {
        juce::LinuxEventLoop::registerFdCallback(mFd,
                                                 [owner = mOwner](int fd)
                                                 {
                                                     std::uint64_t expirations = 0;
                                                     // Nothing to read: set again or cancelled
                                                     // since the loop saw it ready.
                                                     if (::read(fd, &expirations, sizeof expirations)
                                                             != static_cast<ssize_t>(sizeof expirations)
                                                         || owner->alarm == nullptr)
                                                         return;
                                                     owner->alarm->goOff();
                                                 });
        return;
    }
#endif
    mFallback = std::make_unique<Fallback>(*this);
}

MessageThreadAlarm::~MessageThreadAlarm()
{
    mOwner->alarm = nullptr;
#if JUCE_LINUX
    if (mFd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback(mFd);
        ::close(mFd);
    }
#endif
}

void MessageThreadAlarm::setIn(double delayMs)
{
    mSet = true;
#if JUCE_LINUX
    if (mFd >= 0)
    {
        // A zero time would disarm it: the shortest delay is a microsecond.
        const auto ns = static_cast<std::int64_t>(std::max(1000.0, std::ceil(delayMs * 1.0e6)));
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        // Setting it clears a time that passed unseen.
        ::timerfd_settime(mFd, 0, &when, nullptr);
        return;
    }
#endif
    mFallback->setIn(delayMs);
}

void MessageThreadAlarm::cancel()
{
    mSet = false;
#if JUCE_LINUX
    if (mFd >= 0)
    {
        const itimerspec never{};
        ::timerfd_settime(mFd, 0, &never, nullptr);
        return;
    }
#endif
    mFallback->cancel();
}

void MessageThreadAlarm::goOff()
{
    mSet = false;
    if (mOnAlarm != nullptr)
        mOnAlarm();
}
} // namespace ovra::platform
