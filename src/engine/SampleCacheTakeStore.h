#pragma once

#include "engine/LiveSampler.h"
#include "engine/SampleCache.h"

#include <memory>

namespace ovra
{
// The sample cache's side of keeping a live take: its conditioning (under the cache's
// conditioning lock) and the filing of a pad's render.
class SampleCacheTakeStore final : public ILiveTakeStore
{
public:
    explicit SampleCacheTakeStore(SampleCache& cache) noexcept
        : mCache(cache)
    {
    }
    ConditionedSample conditionLiveTake(juce::AudioBuffer<float>& take, double rate) override;
    bool storePadRender(int pad, std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate) override;

private:
    SampleCache& mCache;
};
} // namespace ovra
