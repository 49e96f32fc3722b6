#include "engine/AudioEngine.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// Prepare, release and housekeeping (message thread).

void AudioEngine::prepareToPlay(double engineRate, int blockSize)
{
    const int size = std::max(1, blockSize);
    mRenderer.prepare(engineRate, size);
    mSampleCache.setTargetRate(engineRate);
    mCaptureTap.prepare();
    mMaster.prepare(engineRate, size);
    mMaster.setOutputStage(mSettings.output, mSettings.bitDepth);
    resetPerformanceState();
    preparePreviewAndAudition(size, engineRate, false);
    prepareEffectChains(size, engineRate);
    mEngineRate.store(engineRate, std::memory_order_release);
    mBlockSize.store(size, std::memory_order_release);
}

void AudioEngine::releaseResources()
{
    stopAllVoices();
    releaseEffectChains(false);
    releasePreviewAndAudition(false);
}

void AudioEngine::runHousekeeping(uint64_t nowMs)
{
    for (auto& retired : mSampleCache.getRetireList().collect(nowMs))
        retired.reset();
    mAuditionSlot.collectDue(nowMs);
    if (countRetiredChains(nowMs) > 0)
        purgeRetiredChains(nowMs);
    mMaster.clickSounds().servicePending();
}
} // namespace ovra
