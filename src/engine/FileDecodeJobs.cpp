/*
 * Decodes a file on the job pool and brings the sound, or a null buffer, back to the message
 * thread. The job either conditions the decoded audio through the sample cache or converts it to
 * the engine rate, puts the outcome in a shared message and posts it. The owner's liveness token
 * is checked on the message thread just before the completion runs.
 */
#include "engine/FileDecodeJobs.h"

#include "dsp/SampleRateConversion.h"
#include "engine/FileAudioDecoder.h"

#include <juce_events/juce_events.h>

#include <new>
#include <utility>

namespace ovra
{
FileDecodeJobs::FileDecodeJobs(SampleCache& cache, const std::shared_ptr<int>& alive,
                               const std::atomic<double>& engineRate, std::shared_ptr<EngineJobPool> pool)
    : mCache(cache)
    , mAlive(alive)
    , mEngineRate(engineRate)
    , mJobs(std::move(pool))
{
}

// What a finished decode job hands to the message thread.
struct FileDecodeJobs::ResultMessage
{
    std::weak_ptr<int> alive;
    // Shared because the job and the posted call are both held as std::function, which must be
    // copyable; the message itself is shared for the same reason, as its buffer can't be copied.
    std::shared_ptr<Completion> completion;
    std::unique_ptr<juce::AudioBuffer<float>> buffer; // null on failure
    double rate = 0.0;                                // 0 on failure
};

//==============================================================================
void FileDecodeJobs::decodeAsync(const juce::File& file, Completion completion, double maxSeconds,
                                 bool conform)
{
    // Taken on the calling thread, so the job works from fixed values. If the engine rate changes
    // while it waits, the sound is still converted to, and reported with, the rate read here.
    const juce::String path = file.getFullPathName();
    const std::weak_ptr<int> alive = mAlive;
    const double engineRate = mEngineRate.load(std::memory_order_acquire);
    auto shared = std::make_shared<Completion>(std::move(completion));

    mJobs.add(
        "Decode " + file.getFileName(),
        [this, path, alive, engineRate, shared, maxSeconds,
         conform](const EngineJobGroup::StopTest& shouldStop)
        {
            auto message = std::make_shared<ResultMessage>();
            message->alive = alive;
            message->completion = shared;
            try
            {
                auto decoded =
                    decodeAudioFile(mCache.getFormatManager(), juce::File(path), maxSeconds, shouldStop);
                // Asked again after the decode, so a job told to stop skips the conversion.
                if (decoded.buffer != nullptr && !shouldStop())
                {
                    if (conform)
                    {
                        auto imported = mCache.importDecoded(std::move(*decoded.buffer), decoded.rate);
                        if (imported.ok && imported.buffer != nullptr && imported.buffer->getNumSamples() > 0)
                        {
                            // The rate travels with the buffer: both are set together or both stay
                            // at null and 0, and the completion tells failure by that. The
                            // decoder's error text is not passed on.
                            message->buffer = std::move(imported.buffer);
                            message->rate = imported.rate > 0.0 ? imported.rate : decoded.rate;
                        }
                    }
                    else if (auto atEngineRate =
                                 downsampleToMachineRate(*decoded.buffer, decoded.rate, engineRate);
                             atEngineRate != nullptr && atEngineRate->getNumSamples() > 0)
                    {
                        message->buffer = std::move(atEngineRate);
                        message->rate = engineRate;
                    }
                }
            }
            catch (const std::bad_alloc&)
            {
                // Memory for the sound could not be had: a failure like any other.
                message->buffer.reset();
                message->rate = 0.0;
            }

            // The engine is going away: nobody waits for this result.
            if (shouldStop())
                return;
            juce::MessageManager::callAsync(
                [message]
                {
                    // An expired token means that the owner has gone, so the completion, which may
                    // refer to it, is dropped without being called.
                    if (message->alive.expired())
                        return;
                    if (auto& done = *message->completion)
                        done(std::move(message->buffer), message->rate);
                });
        });
}
} // namespace ovra
