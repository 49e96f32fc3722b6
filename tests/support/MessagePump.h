#pragma once

#include "support/QueuedMessages.h"

#include <chrono>
#include <functional>
#include <thread>

namespace ovra::test
{
// Delivers messages until done() holds; false when it still does not after the given seconds.
bool pumpMessagesUntil(const std::function<bool()>& done, double seconds = 10.0);

// Delivers messages, like the event loop, until the condition holds; false when the time is up.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 60000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        deliverQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace ovra::test
