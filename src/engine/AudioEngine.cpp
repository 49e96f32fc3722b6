#include "engine/AudioEngine.h"

#include <utility>

namespace ovra
{
float AudioEngine::getMasterOutputGain() const noexcept
{
    return mMasterOutputGain.load(std::memory_order_relaxed);
}

void AudioEngine::setMasterOutputGain(float gain)
{
    // "!(gain > 0)" also catches NaN.
    const float floored = (gain > 0.0f) ? gain : 0.0f;
    const float previous = mMasterOutputGain.exchange(floored, std::memory_order_relaxed);
    if (previous == floored)
        return;

    sendChangeMessage();
    if (mOnDocumentChange)
        mOnDocumentChange();
}

void AudioEngine::setDocumentChangeCallback(std::function<void()> callback)
{
    mOnDocumentChange = std::move(callback);
}
} // namespace ovra
