#include "engine/AudioEngine.h"
#include "realtime/ThreadMap.h"

#include "dsp/SampleRateConversion.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ovra
{
// Prepare, release and housekeeping (message thread, or the thread the processor prepares
// on; retired objects are freed only on the message thread).

namespace
{
constexpr int minimumScratchFrames = 8192;

bool onMessageThread()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages != nullptr && messages->isThisTheMessageThread();
}

// Posts a task to the message thread unless there is no message loop (or it is shutting
// down), in which case the task is destroyed unrun.
bool postToMessageThread(std::function<void()> task)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->hasStopMessageBeenSent())
        return false;
    return juce::MessageManager::callAsync(std::move(task));
}
} // namespace

void AudioEngine::prepareToPlay(double engineRate, int blockSize)
{
    OVRA_ASSERT_MESSAGE_THREAD();
    const double r = engineRate;
    const int b = std::max(1, blockSize);
    const bool keep = !onMessageThread();
    const double previousRate = mEngineRate.load(std::memory_order_acquire);

    // A file-sampling run does not survive a change of the engine rate.
    mFileSampler.followEngineRate(r);

    mEngineRate.exchange(r, std::memory_order_acq_rel);
    mBlockSize.exchange(b, std::memory_order_acq_rel);

    resetPerformanceState();
    resetMeters();
    mCaptureTap.prepare();

    mScratchFrames = std::max(b, minimumScratchFrames);
    mMaster.prepareScratch(mScratchFrames);

    mSampleCache.setTargetRate(r);
    if (r > 0.0 && previousRate > 0.0 && std::abs(r - previousRate) > 1.0)
        scheduleCacheReresample(r);

    mRenderer.prepare(r, b);
    mMaster.prepareMetronome(r);
    mDeck.prepareVoice(b, r);
    preparePreviewAndAudition(b, r, keep);
    mDeck.prepareMixer(r, mScratchFrames);
    mLiveSampler.prepareForDevice(b, r);

    mMaster.prepareOutputStage(r);
    mMaster.prepareBusActivity(r);

    if (!mLiveSampler.isActive())
    {
        mMonitorRing.prepare(b);
        mFileSampler.expireRetired(keep);
    }
    mFileSampler.prepareScratch(mScratchFrames);

    prepareEffectChains(b, r);
    mMaster.prepareStrip(r > 0.0 ? r : 44100.0);

    rederiveTwelveBitPath();
}

void AudioEngine::releaseResources()
{
    OVRA_ASSERT_MESSAGE_THREAD();
    const bool keep = !onMessageThread();
    mCaptureTap.abort();
    if (!keep && mReleaseHook)
        mReleaseHook();

    resetMeters();
    resetPerformanceState();

    // No render runs now: the voices go straight back to idle.
    mRenderer.resetRendererVoices();
    releaseEffectChains(keep);
    mMaster.resetStrip();

    releasePreviewAndAudition(keep);
}

int AudioEngine::runHousekeeping(uint64_t nowMs)
{
    OVRA_ASSERT_MESSAGE_THREAD();
    // A click sound change that had to wait for a render is carried out once it can be.
    mMaster.clickSounds().servicePending();

    if (mRetirers.countDue(nowMs) == 0)
        return 0;

    if (mReleaseHook)
        mReleaseHook();
    return mRetirers.freeDue(nowMs);
}

void AudioEngine::scheduleCacheReresample(double rate)
{
    if (!(rate > 0.0))
        return;
    const int32_t generation = mReresampleGeneration.fetch_add(1, std::memory_order_acq_rel) + 1;
    std::weak_ptr<int> alive = mLiveness;
    auto* engine = this;

    postToMessageThread(
        [engine, alive, rate, generation]
        {
            if (alive.expired() ||
                engine->mReresampleGeneration.load(std::memory_order_acquire) != generation)
                return;
            auto entries = std::make_shared<std::vector<SampleCache::ReresampleEntry>>(
                engine->mSampleCache.reconditionAll(rate));
            if (entries->empty())
                return;

            engine->mJobPool->addJob(std::function<void()>(
                [engine, alive, rate, generation, entries]
                {
                    for (auto& entry : *entries)
                        if (entry.buffer != nullptr)
                            entry.buffer = resampleBuffer(*entry.buffer, entry.rate, rate);

                    postToMessageThread(
                        [engine, alive, rate, generation, entries]
                        {
                            if (alive.expired() ||
                                engine->mReresampleGeneration.load(std::memory_order_acquire) != generation)
                                return;
                            // A buffer the cache does not take (its id went meanwhile) is
                            // deleted with the list.
                            for (auto& entry : *entries)
                                engine->mSampleCache.reconditionEntry(entry.id, entry.buffer, rate);
                        });
                }));
        });
}

void AudioEngine::resetPerformanceState() noexcept
{
    mActivityCounts.clearHeldAndLit();
    mPreviousBlockPlaying = false;
    mNoteRepeat.reset();
    mRestWake = noRest;
    mQuietWake = noRest;
}

void AudioEngine::resetMeters() noexcept
{
    for (int record = 0; record < PadRenderer::numMeters; ++record)
        mRenderer.meter(record).clear();
    mMaster.clearMeters();
}

} // namespace ovra
