#include "engine/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace ovra
{
namespace
{
// The one job pool every engine of the process shares; the last engine to let go of it
// destroys it, and the next engine creates a fresh one.
std::weak_ptr<juce::ThreadPool>& sharedPoolSlot()
{
    static std::weak_ptr<juce::ThreadPool> slot;
    return slot;
}

juce::SpinLock& sharedPoolLock()
{
    static juce::SpinLock lock;
    return lock;
}
} // namespace

std::shared_ptr<juce::ThreadPool> AudioEngine::obtainJobPool()
{
    const juce::SpinLock::ScopedLockType lock(sharedPoolLock());
    if (auto existing = sharedPoolSlot().lock())
        return existing;
    auto pool = std::make_shared<juce::ThreadPool>(std::max(1, juce::SystemStats::getNumCpus()));
    sharedPoolSlot() = pool;
    return pool;
}

AudioEngine::AudioEngine(PadManager& padManager)
    : mSampleCache(&mRenderCounters)
    , mPadManager(padManager)
{
    mCurrentTransport.store(&mInternalTransport, std::memory_order_release);
    mJobPool = obtainJobPool();
    mLiveness = std::make_shared<int>(0);
    mSampleCache.setInUseTestFactory([this](const juce::AudioBuffer<float>* buffer)
                                     { return makeSampleCacheLivenessGuard(buffer); });
    wireEffectChains();
}

AudioEngine::~AudioEngine()
{
    // Late results of background jobs are dropped from now on.
    mLiveness.reset();
    mJobPool.reset();
}

bool AudioEngine::padVoiceMayPlay(const juce::AudioBuffer<float>* buffer, uint64_t serial) const noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        const auto& v = mRenderer.voice(slot);
        if (v.isActive() && (mRenderer.getStartStamp(slot) <= serial || v.getSound() == buffer))
            return true;
    }
    return false;
}

std::function<bool()> AudioEngine::makeSampleCacheLivenessGuard(const juce::AudioBuffer<float>* buffer)
{
    const uint64_t serial = mRenderer.getStartSerial();
    std::weak_ptr<int> alive = mLiveness;
    return [this, alive, buffer, serial]
    {
        if (alive.expired())
            return false;
        if (padVoiceMayPlay(buffer, serial))
            return true;
        // The turntable deck plays cached sounds too.
        const auto& deck = mDeck.voice();
        return deck.isActive() && deck.getSound() == buffer;
    };
}

//==============================================================================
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

void AudioEngine::setOutputAssignments(const std::array<std::pair<int, int>, 33>& pairs) noexcept
{
    for (int group = 1; group <= 32; ++group)
        mRenderer.setOutputAssignment(group, pairs[static_cast<size_t>(group)].first,
                                      pairs[static_cast<size_t>(group)].second);
}

} // namespace ovra
