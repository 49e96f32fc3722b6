#include "engine/AudioEngine.h"

#include "effects/EffectType.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// The effect chains the engine owns (the renderer's 64 pad and group chains, the master
// chain), the chain registry of the stored mixes and the sidechain key buses.

void AudioEngine::wireEffectChains()
{
    mRenderer.attachRenderCounters(&mRenderCounters);
    mMaster.masterChain().setRenderCounters(&mRenderCounters);
    mChainRegistry.attachEngine(&mRenderCounters);
}

void AudioEngine::attachDocumentContext(const DocumentContext& context)
{
    mRenderer.setRendererDocumentContext(context);
    mMaster.masterChain().setDocumentContext(context);
    mChainRegistry.setDocumentContext(context);
}

EffectChain& AudioEngine::padEffectChain(int pad) noexcept
{
    return mRenderer.padChain(std::clamp(pad, 0, PadRenderer::numPads - 1));
}

EffectChain& AudioEngine::groupEffectChain(int group) noexcept
{
    return mRenderer.groupChain(std::clamp(group, 1, PadRenderer::numGroups));
}

void AudioEngine::prepareEffectChains(int blockSize, double rate)
{
    mMaster.masterChain().prepare(blockSize, rate);

    mSidechainKeys.prepare(blockSize);
    mMaster.masterChain().setSidechainBus(&mSidechainKeys);
    mRenderer.setSidechainBus(&mSidechainKeys);
    mChainRegistry.setSidechainTable(&mSidechainKeys);
}

void AudioEngine::releaseEffectChains(bool keep)
{
    mRenderer.releaseRendererChains(keep);
    mMaster.masterChain().releaseResources(keep);
    mChainRegistry.releaseAll(keep);
}

void AudioEngine::resetEffectChains(bool hard)
{
    const auto resetChain = [hard](EffectChain& chain)
    {
        if (hard)
            chain.resetEffects();
        else
            chain.flushEffects();
    };
    for (int pad = 0; pad < PadRenderer::numPads; ++pad)
        resetChain(mRenderer.padChain(pad));
    for (int group = 1; group <= PadRenderer::numGroups; ++group)
        resetChain(mRenderer.groupChain(group));
    resetChain(mMaster.masterChain());
    mChainRegistry.resetChains(hard);
    if (hard)
    {
        for (int pad = 0; pad < PadRenderer::numPads; ++pad)
            settleHostedEffects(mRenderer.padChain(pad));
        for (int group = 1; group <= PadRenderer::numGroups; ++group)
            settleHostedEffects(mRenderer.groupChain(group));
        settleHostedEffects(mMaster.masterChain());
        mChainRegistry.visitChains([this](EffectChain& chain) { settleHostedEffects(chain); });
    }

    // The strips and the keys are the render's own state: the next span and block reset
    // them, and the strips take their values again at once.
    mRenderer.resetPadAndGroupStrips();
    mRenderer.restampStripValues();
    mSidechainKeys.requestClear();
    requestMasterSideReset();
}

void AudioEngine::settleHostedEffects(EffectChain& chain)
{
    // A hosted plug-in comes out of its reset (its component switched off and on again) with
    // state of its own that its first block still glides out of; the silence it runs here is
    // what a live start finds it having played.
    const auto* list = chain.getPublishedList();
    const int block = chain.getBlockSize();
    if (list == nullptr || block < 1 || !(chain.getSampleRate() > 0.0))
        return;
    const int samples = std::max(2 * block, static_cast<int>(std::ceil(settleSeconds * chain.getSampleRate())));
    juce::AudioBuffer<float> silence(2, block);
    for (int k = 0; k < list->count; ++k)
    {
        Effect* effect = list->entries[static_cast<size_t>(k)].effect;
        if (effect == nullptr || effect->getType() != hostedPluginEffectType)
            continue;
        for (int done = 0; done < samples; done += block)
        {
            silence.clear();
            effect->process(silence, block, nullptr, nullptr);
        }
    }
}

void AudioEngine::republishAllChains()
{
    mRenderer.republishPadAndGroupChains();
    mMaster.masterChain().republishIfActive();
    mChainRegistry.republishAll();
    mRenderer.restampStripValues();
}

void AudioEngine::beginSidechainBlock() noexcept
{
    mSidechainKeys.beginBlock();
}

void AudioEngine::endSidechainBlock() noexcept
{
    mSidechainKeys.endBlock();
}
} // namespace ovra
