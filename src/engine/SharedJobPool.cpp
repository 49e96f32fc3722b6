#include "engine/SharedJobPool.h"

#include <algorithm>

namespace ovra
{
namespace
{
// The one job pool every engine of the process shares; the last engine to let go of it
// destroys it, and the next engine creates a fresh one.
std::weak_ptr<EngineJobPool>& sharedPoolSlot()
{
    static std::weak_ptr<EngineJobPool> slot;
    return slot;
}

juce::SpinLock& sharedPoolLock()
{
    static juce::SpinLock lock;
    return lock;
}
} // namespace

std::shared_ptr<EngineJobPool> obtainSharedJobPool()
{
    const juce::SpinLock::ScopedLockType lock(sharedPoolLock());
    if (auto existing = sharedPoolSlot().lock())
        return existing;
    // Its jobs are file decodes, sample conversions and effect bakes handed out a few at a time;
    // its workers are made as jobs come and sleep while there is none.
    constexpr int mostWorkers = 4;
    auto pool = std::make_shared<EngineJobPool>(std::clamp(juce::SystemStats::getNumCpus(), 1, mostWorkers));
    sharedPoolSlot() = pool;
    return pool;
}
} // namespace ovra
