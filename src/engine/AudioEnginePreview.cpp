#include "engine/AudioEngine.h"

namespace ovra
{
// Preview of files on a voice of their own, and auditions of files on pads.

void AudioEngine::preparePreviewAndAudition(int blockSize, double rate, bool keep)
{
    (void)blockSize;
    (void)rate;
    mAuditionSlot.flush(keep);
}

void AudioEngine::releasePreviewAndAudition(bool keep)
{
    mAuditionSlot.flush(keep);
}

int AudioEngine::countRetiredLoading(uint64_t nowMs)
{
    (void)nowMs;
    return 0;
}

int AudioEngine::collectRetiredLoading(uint64_t nowMs)
{
    return mAuditionSlot.collectDue(nowMs);
}

void AudioEngine::renderPreviewStep(float* const* view, int viewChannels, int numSamples,
                                    bool viewClear) noexcept
{
    (void)view;
    (void)viewChannels;
    (void)numSamples;
    (void)viewClear;
}
} // namespace ovra
