/*
 * Connects the engine's parts at construction and answers whether a voice may still read memory
 * that has been replaced. The constructor gives the pad manager, the sample cache and the audition
 * their in-use tests; the destructor takes the pad manager's back. The bank and sample tests
 * compare what active voices hold with the record or buffer in question. The master gain and the
 * output routing are set here too.
 */
#include "engine/AudioEngine.h"
#include "hosting/HostedEffect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra
{
AudioEngine::AudioEngine(PadManager& padManager)
    : mSampleCache(&mRenderCounters)
    , mPadManager(padManager)
{
    // Gives the first block a transport even when no caller has chosen one.
    mCurrentTransport.store(&mInternalTransport, std::memory_order_release);
    mJobPool = obtainSharedJobPool();
    mLiveness = std::make_shared<int>(0);
    // A long sound is stored and plays at once; its converted twin follows from the pool.
    mSampleCache.makeLongTwinsOn(mJobPool);
    mSampleCache.setInUseTestFactory([this](const juce::AudioBuffer<float>* buffer)
                                     { return makeSampleCacheLivenessGuard(buffer); });
    mAudition.setInUseTestFactory([this](const juce::AudioBuffer<float>* buffer)
                                  { return makeAuditionLivenessGuard(buffer); });
    HostedEffect::installAsEffectMaker();
    wireEffectChains();
    collectRetirers();
    linkMeterTaps();

    // Replaced bank records go to the engine's retirer, held while a voice reads them.
    mPadManager.setRetireList(&mBankRetirer);
    mPadManager.setBankInUseTest([this](const PadManager::Bank& bank) { return bankInUse(bank); });
}

AudioEngine::~AudioEngine()
{
    // The pad manager outlives the engine, so the test that captures this and the pointer to
    // mBankRetirer must go before the members do.
    mPadManager.setBankInUseTest({});
    mPadManager.setRetireList(nullptr);
    // Late results of background jobs are dropped from now on.
    mLiveness.reset();
    mJobPool.reset();
}

void AudioEngine::collectRetirers()
{
    // retiredCount sees only what is added here, so a new part with its own retirer needs a line
    // too.
    mRenderer.addRetirers(mRetirers);
    mRetirers.add(mMaster.masterChain().retirer());
    mRetirers.add(mChainRegistry.retirer());
    mRetirers.add(mAuditionSlot.retirer());
    mRetirers.add(mPreview.retirer());
    mRetirers.add(mAudition.retirer());
    mRetirers.add(mFileSampler.getRetireList());
    mRetirers.add(mSequencer.retirer());
    mRetirers.add(mSampleCache.getRetireList());
    mRetirers.add(mBankRetirer);
}

// Matches by address: a voice holds the bank when its live parameters are one of the bank's pads
// or multi-mode instances. Null parameters are ruled out first, so an empty pad entry cannot
// match.
bool AudioEngine::bankInUse(const PadManager::Bank& bank) const noexcept
{
    const auto readsBank = [&bank](const VoiceRenderer& voice)
    {
        if (!voice.isActive())
            return false;
        const auto* live = voice.getLiveParameters();
        if (live == nullptr)
            return false;
        for (const auto& pad : bank.pads)
            if (pad.get() == live)
                return true;
        if (bank.multiMode != nullptr)
            for (int k = 0; k < BankMultiMode::numInstances; ++k)
                if (bank.multiMode->instance(k) == live)
                    return true;
        return false;
    };
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        if (readsBank(mRenderer.voice(slot)))
            return true;
    return readsBank(mDeck.voice());
}

bool AudioEngine::padVoiceMayPlay(const juce::AudioBuffer<float>* buffer, uint64_t serial) const noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        const auto& v = mRenderer.voice(slot);
        // With serial 7, an active voice stamped 5 counts whatever it plays now, while one stamped
        // 9 counts only if its sound is this buffer.
        if (v.isActive() && (mRenderer.getStartStamp(slot) <= serial || v.getSound() == buffer))
            return true;
    }
    return false;
}

std::function<bool()> AudioEngine::makeSampleCacheLivenessGuard(const juce::AudioBuffer<float>* buffer)
{
    // The serial is taken when the guard is made, so voices started later count only through the
    // buffer they play. A weak token is captured because a shared one would keep the engine
    // looking alive.
    const uint64_t serial = mRenderer.getStartSerial();
    std::weak_ptr<int> alive = mLiveness;
    return [this, alive, buffer, serial]
    {
        // Must come before any use of this, as the guard can be called after the engine is gone.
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
    // The new gain is in place before anyone is told, so the callback reads the new value. Setting
    // -0.5 when 0 is stored changes nothing and tells nobody.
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

void AudioEngine::setOutputAssignments(const std::array<std::pair<int, int>, lastGroup + 1>& pairs) noexcept
{
    // The array is indexed by the group's own number, so entries below firstGroup are not read.
    for (int group = firstGroup; group <= lastGroup; ++group)
        mRenderer.setOutputAssignment(group, pairs[static_cast<size_t>(group)].first,
                                      pairs[static_cast<size_t>(group)].second);
}

} // namespace ovra
