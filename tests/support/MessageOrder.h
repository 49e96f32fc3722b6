#pragma once

#include "support/QueuedMessages.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace ovra::test
{
// Delivers messages until one posted now has run; false when that has not happened after
// `seconds`. The queue keeps its order: everything posted before the call has run by then
// too. A test that something posted must not have an effect waits for this, after whatever
// posts it has ended.
inline bool deliverEverythingPostedSoFar(double seconds = 60.0)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    if (!juce::MessageManager::callAsync([ran] { ran->store(true); }))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ran->load())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        deliverQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A timer that only counts its callbacks.
class TimerTickCounter final : public juce::Timer
{
public:
    ~TimerTickCounter() override { stopTimer(); }
    void timerCallback() override { ++fired; }
    int fired = 0;
};

// Delivers messages until a timer of `intervalMs`, started now, has fired `ticks` times; false
// when that has not happened after `seconds`. The framework fires its timers in the order they
// fall due: by then each timer that was running with that interval or a shorter one has
// fired at least `ticks` - 1 times since the call. A test that something does not tick, or
// still ticks, waits for this instead of for a while.
inline bool pumpThroughTimerTicks(int intervalMs, int ticks = 2, double seconds = 60.0)
{
    TimerTickCounter witness;
    witness.startTimer(intervalMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (witness.fired < ticks)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        deliverQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace ovra::test
