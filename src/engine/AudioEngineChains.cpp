#include "engine/AudioEngine.h"

namespace ovra
{
// The effect chains the engine owns, the chain registry and the sidechain key buses.

void AudioEngine::prepareEffectChains(int blockSize, double rate)
{
    (void)blockSize;
    (void)rate;
}

void AudioEngine::releaseEffectChains(bool keep)
{
    (void)keep;
}

int AudioEngine::countRetiredChains(uint64_t nowMs)
{
    (void)nowMs;
    return 0;
}

int AudioEngine::purgeRetiredChains(uint64_t nowMs)
{
    (void)nowMs;
    return 0;
}

void AudioEngine::beginSidechainBlock() noexcept {}

void AudioEngine::endSidechainBlock() noexcept {}
} // namespace ovra
