/*
 * Resolves a target and index to a chain node in the project tree, and to the running effect
 * behind an instance id through an installed finder. Lookups clamp the index first, so an
 * out-of-range one lands on the nearest pad or group instead of failing. Replacing a chain edits
 * the node in place and then notifies the listeners, whereas live parameter changes go straight to
 * the running effect and leave the tree as it was. Until a finder is installed, live writes do
 * nothing and live reads give 0.
 */
#include "effects/EffectsController.h"

#include "effects/Effect.h"
#include "effects/EffectChainActivity.h"
#include "effects/EffectType.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
EffectsController::EffectsController(juce::ValueTree& root, IPadManager& padManager)
    : mRoot(root)
    , mPadManager(padManager)
{
    // ValueTree handles share their node, so edits through these two members are edits of the
    // project tree itself.
    mChannelEffects = ensureChild(mRoot, ids::channelEffects);
    mMasterEffects = ensureChild(mRoot, ids::masterEffects);
}

// Pads count from 0 and groups from 1, so index 0 is the first pad but becomes group 1, and group
// 40 becomes 32. The master has a single chain, so its index is ignored.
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
            // A chain without a channelIndex reads as -1, which no clamped group number equals, so
            // it is passed over. If two chains carry the same number, the first one wins.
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
            // The number is set before the node is appended, so whoever watches the tree sees a
            // chain that can already be found by its group.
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
    // The copy replaces all properties, the channelIndex among them. State taken from group 3 and
    // applied to group 7 would otherwise leave the node numbered 3, and the next lookup for group
    // 7 would miss it.
    if (target == EffectChainTarget::Group)
        chain.setProperty(ids::channelIndex, clampIndex(target, index), nullptr);

    const int clamped = clampIndex(target, index);
    // A callback may add or remove listeners, which would invalidate iterators into the member
    // list, so the loop runs over a copy. The search in the current list skips a listener removed
    // by an earlier callback; one added meanwhile is first told at the next change.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->chainApplied(target, clamped);
}

void EffectsController::addListener(ChainListener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void EffectsController::removeListener(ChainListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

bool EffectsController::chainHasActiveEffect(const juce::ValueTree& chain) const
{
    // The qualified name picks the free function; unqualified, the call would find this method
    // again and recurse without end.
    return ovra::chainHasActiveEffect(chain);
}

std::vector<int64_t> EffectsController::instanceIdsOfChain(EffectChainTarget target, int index) const
{
    std::vector<int64_t> instanceIds;
    for (const auto& slot : findChainTree(target, index))
        if (slot.hasType(ids::effectSlot))
            instanceIds.push_back(static_cast<juce::int64>(slot.getProperty(ids::effectInstanceId, 0)));
    return instanceIds;
}

Effect* EffectsController::findRunningEffect(EffectChainTarget target, int index, int64_t instanceId) const
{
    return mFindRunningEffect ? mFindRunningEffect(target, clampIndex(target, index), instanceId) : nullptr;
}

namespace
{
// Gives the position of the key in the parameter table, or -1. The search stops at the smaller of
// the parameter count and the table size, so a result is a valid index for both.
int parameterIndexOf(const Effect& effect, const juce::String& key)
{
    const auto& table = effect.getParameterTable();
    for (int i = 0; i < effect.getParamCount() && i < static_cast<int>(table.size()); ++i)
        if (table[static_cast<size_t>(i)].id == key)
            return i;
    return -1;
}
} // namespace

void EffectsController::setParamLive(EffectChainTarget target, int index, int64_t instanceId,
                                     const juce::String& key, float value)
{
    auto* effect = findRunningEffect(target, index, instanceId);
    const int param = effect != nullptr ? parameterIndexOf(*effect, key) : -1;
    // NaN compares false with both limits and would pass through the clamp into the effect, so it
    // is dropped here. Infinities need no such check, as they end up at a limit.
    if (param < 0 || std::isnan(value))
        return;
    const auto& descriptor = effect->getParameterTable()[static_cast<size_t>(param)];
    const float clamped = juce::jlimit(descriptor.minValue, descriptor.maxValue, value);
    effect->setValue(param, clamped);
    effect->setParameter(param, clamped);
}

float EffectsController::getParamLive(EffectChainTarget target, int index, int64_t instanceId,
                                      const juce::String& key) const
{
    const auto* effect = findRunningEffect(target, index, instanceId);
    const int param = effect != nullptr ? parameterIndexOf(*effect, key) : -1;
    return param >= 0 ? effect->getValue(param) : 0.0f;
}

juce::String EffectsController::describeAllChains(int64_t instanceId) const
{
    // Slots without an id read as 0 below, so searching for 0 would name the first such slot.
    if (instanceId == 0)
        return {};
    const auto describeIn = [instanceId](const juce::ValueTree& chain,
                                         const juce::String& title) -> juce::String
    {
        int childIndex = 0;
        for (const auto& slot : chain)
        {
            if (!slot.hasType(ids::effectSlot))
                continue;
            // The counter advances for each slot node, whether or not the node stores its own
            // slotIndex, so the fallback is the slot's place among the slot nodes. Children of
            // other types don't count.
            const int position = readInt(slot, ids::slotIndex, childIndex++);
            if (static_cast<juce::int64>(slot.getProperty(ids::effectInstanceId, 0)) != instanceId)
                continue;
            const int type = effectTypeFromId(slot.getProperty(ids::effectType).toString());
            auto name = effectMenuName(type);
            // A plug-in slot shows the stored plug-in name and falls back to the menu name when
            // that is empty.
            if (type == hostedPluginEffectType)
                if (const auto pluginName =
                        slot.getChildWithName(ids::hostedPlugin).getProperty(ids::pluginName).toString();
                    pluginName.isNotEmpty())
                    name = pluginName;
            // Positions count from 0 and the text from 1: slotIndex 2 in the master chain gives
            // "Master FX 3" and the name.
            return title + " FX " + juce::String(position + 1) + " " + name;
        }
        return {};
    };

    if (auto text = describeIn(findChainTree(EffectChainTarget::Master, 0), "Master"); text.isNotEmpty())
        return text;
    for (int pad = 0; pad < numPads; ++pad)
        if (auto text =
                describeIn(findChainTree(EffectChainTarget::Pad, pad), "Pad " + juce::String(pad + 1));
            text.isNotEmpty())
            return text;
    // Group numbers already start at 1, so unlike the pads they go into the title unchanged.
    for (int group = firstGroup; group <= lastGroup; ++group)
        if (auto text =
                describeIn(findChainTree(EffectChainTarget::Group, group), "Group " + juce::String(group));
            text.isNotEmpty())
            return text;
    return {};
}
} // namespace ovra
