#pragma once

#include "engine/EngineJobGroup.h"
#include "engine/SampleCache.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ovra
{
// The engine's background decodes of files (for commits, the preview and auditions) on the
// shared job pool. The jobs are waited for when this goes, so it sits in its owner after
// everything they use. Message thread.
class FileDecodeJobs
{
public:
    using Completion = std::function<void(std::unique_ptr<juce::AudioBuffer<float>>, double)>;

    // alive: the owner's liveness token (a completion is dropped once it has gone);
    // engineRate: the rate a decode that is not conformed is brought to.
    FileDecodeJobs(SampleCache& cache, const std::shared_ptr<int>& alive,
                   const std::atomic<double>& engineRate, std::shared_ptr<EngineJobPool> pool);

    // Decodes a file on the job pool; the completion later receives (buffer, rate) on the
    // message thread, or (null, 0) when the file cannot be had. maxSeconds above 0 decodes only
    // the start. conform: conditioned like an imported sample (cache rules); otherwise only
    // brought to the engine rate.
    void decodeAsync(const juce::File& file, Completion completion, double maxSeconds, bool conform);

private:
    struct ResultMessage;

    SampleCache& mCache;
    const std::shared_ptr<int>& mAlive;
    const std::atomic<double>& mEngineRate;
    EngineJobGroup mJobs;
};
} // namespace ovra
