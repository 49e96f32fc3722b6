#pragma once

#include "engine/AudioEngine.h"
#include "support/MessagePump.h"

namespace ovra::test
{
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
