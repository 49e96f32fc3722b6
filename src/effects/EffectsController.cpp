#include "effects/EffectsController.h"

#include "effects/EffectChainActivity.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

namespace ovra
{
EffectsController::EffectsController(juce::ValueTree& root, IPadManager& padManager)
    : mRoot(root)
    , mPadManager(padManager)
{
    mChannelEffects = ensureChild(mRoot, ids::channelEffects);
    mMasterEffects = ensureChild(mRoot, ids::masterEffects);
}

int EffectsController::clampIndex(EffectChainTarget target, int index) noexcept
{
    switch (target)
    {
        case EffectChainTarget::Pad:
            return juce::jlimit(0, numPads - 1, index);
        case EffectChainTarget::Group:
            return juce::jlimit(firstGroup, lastGroup, index);
        case EffectChainTarget::Master:
            break;
    }
    return 0;
}

juce::ValueTree EffectsController::findChainTree(EffectChainTarget target, int index) const
{
    const int clamped = clampIndex(target, index);
    switch (target)
    {
        case EffectChainTarget::Pad:
            return mPadManager.padParameters(clamped).getTree().getChildWithName(ids::effectChain);
        case EffectChainTarget::Group:
            for (const auto& chain : mChannelEffects)
                if (chain.hasType(ids::channelChain) && readInt(chain, ids::channelIndex, -1) == clamped)
                    return chain;
            return {};
        case EffectChainTarget::Master:
            return mMasterEffects;
    }
    return {};
}

juce::ValueTree EffectsController::findOrCreateChainTree(EffectChainTarget target, int index)
{
    if (auto chain = findChainTree(target, index); chain.isValid())
        return chain;

    const int clamped = clampIndex(target, index);
    switch (target)
    {
        case EffectChainTarget::Pad:
        {
            auto padTree = mPadManager.padParameters(clamped).getTree();
            return ensureChild(padTree, ids::effectChain);
        }
        case EffectChainTarget::Group:
        {
            juce::ValueTree chain(ids::channelChain);
            chain.setProperty(ids::channelIndex, clamped, nullptr);
            mChannelEffects.appendChild(chain, nullptr);
            return chain;
        }
        case EffectChainTarget::Master:
            mMasterEffects = ensureChild(mRoot, ids::masterEffects);
            return mMasterEffects;
    }
    return {};
}

void EffectsController::applyChainState(EffectChainTarget target, int index, const juce::ValueTree& state)
{
    auto chain = findOrCreateChainTree(target, index);
    if (!chain.isValid())
        return;

    // Copying a tree onto itself would empty it before the copy.
    if (chain != state)
        chain.copyPropertiesAndChildrenFrom(state, nullptr);
    if (target == EffectChainTarget::Group)
        chain.setProperty(ids::channelIndex, clampIndex(target, index), nullptr);

    const int clamped = clampIndex(target, index);
    mListeners.call([&](Listener& l) { l.chainApplied(target, clamped); });
}

bool EffectsController::chainHasActiveEffect(const juce::ValueTree& chain) const
{
    return ovra::chainHasActiveEffect(chain);
}
} // namespace ovra
