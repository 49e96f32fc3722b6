/*
 * Passes live takes and pad renders on to the sample cache, locking only for conditioning.
 */
#include "engine/SampleCacheTakeStore.h"

#include <mutex>
#include <utility>

namespace ovra
{
ConditionedSample SampleCacheTakeStore::conditionLiveTake(juce::AudioBuffer<float>& take, double rate)
{
    // Imports on pool threads use the same conditioner, so the lock lasts until conditioning
    // returns.
    const std::lock_guard<std::mutex> lock(mCache.getConditioningMutex());
    return conditionAsLiveTake(mCache.getConditioner(), take, rate);
}

bool SampleCacheTakeStore::storePadRender(int pad, std::unique_ptr<juce::AudioBuffer<float>> buffer,
                                          double rate)
{
    if (buffer == nullptr)
        return false;
    // Moved because the cache takes its buffer by value.
    return mCache.storePadRender(std::move(*buffer), pad, rate).ok;
}
} // namespace ovra
