#pragma once

#include "engine/AudioEngine.h"
#include "support/MessagePump.h"

#include <chrono>
#include <thread>

namespace ovra::test
{
// Delivers messages, like the event loop, until the condition holds; false after 30 s.
template <typename Condition>
bool waitUntil(Condition condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        deliverQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Returns once every job of the engine's pool has finished and every message has been
// delivered, including messages whose delivery queued further jobs.
inline bool settleEngineJobs(AudioEngine& engine)
{
    auto pool = engine.getJobPool();
    return waitUntil(
        [&]
        {
            deliverQueuedMessages();
            if (pool->getNumJobs() != 0)
                return false;
            deliverQueuedMessages();
            return pool->getNumJobs() == 0;
        });
}
} // namespace ovra::test
