#pragma once

#include <chrono>
#include <thread>

namespace ovra::test
{
// Waits, without a message loop, until the condition holds; false when the time is up. A
// condition that is costly to ask (another process, the display) is asked less often.
template <typename Condition>
bool waitWithoutMessages(Condition condition, std::chrono::milliseconds limit = std::chrono::minutes(1),
                         std::chrono::milliseconds poll = std::chrono::milliseconds(1))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}
} // namespace ovra::test
