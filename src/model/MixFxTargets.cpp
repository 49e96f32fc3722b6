/*
 * Turns the effect entries of a stored mix into checked targets, and slots into chain trees.
 * collectMixFxTargets hands out slots that still belong to the mix, makeMixChainTree copies them
 * for use elsewhere, and writeHostedSettingsIntoMix relies on the shared slots to reach the mix
 * itself.
 */
#include "model/MixFxTargets.h"

#include "model/IChainStateStore.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/TreeValues.h"

#include <algorithm>

namespace ovra
{
std::vector<MixFxTarget> collectMixFxTargets(const juce::ValueTree& mix)
{
    std::vector<MixFxTarget> targets;
    for (const auto& entry : mix)
    {
        if (!entry.hasType(ids::mixFx))
            continue;
        const auto scopeText = entry.getProperty(ids::fxTarget).toString();
        MixFxTarget target;
        if (scopeText == "pad")
        {
            target.scope = MixFxTarget::padScope;
            target.index = readInt(entry, ids::index, -1);
            if (!isValidPadNumber(target.index))
                continue;
        }
        else if (scopeText == "channel")
        {
            target.scope = MixFxTarget::channelScope;
            target.index = readInt(entry, ids::index, -1);
            if (target.index < firstGroup || target.index > lastGroup)
                continue;
        }
        else if (scopeText == "master")
        {
            target.scope = MixFxTarget::masterScope;
            // Whatever index the entry holds, the master gets 0, so two master entries count as
            // duplicates.
            target.index = 0;
        }
        else
        {
            continue;
        }

        const bool duplicate = std::any_of(targets.begin(), targets.end(),
                                           [&target](const MixFxTarget& t)
                                           { return t.scope == target.scope && t.index == target.index; });
        // The first entry in child order wins. An entry rejected above was never listed, so it
        // cannot block a later valid one.
        if (duplicate)
            continue;
        for (const auto& slot : entry)
            if (slot.hasType(ids::effectSlot))
                target.slots.push_back(slot);
        // An entry without slots is listed too, so a caller can tell an empty chain from a target
        // the mix does not name.
        targets.push_back(std::move(target));
    }
    return targets;
}

juce::ValueTree makeMixChainTree(int scope, int index, const std::vector<juce::ValueTree>& slots)
{
    juce::ValueTree chain;
    if (scope == MixFxTarget::padScope)
    {
        chain = juce::ValueTree(ids::effectChain);
    }
    else if (scope == MixFxTarget::channelScope)
    {
        chain = juce::ValueTree(ids::channelChain);
        chain.setProperty(ids::channelIndex, index, nullptr);
    }
    else
    {
        chain = juce::ValueTree(ids::masterEffects);
    }

    for (const auto& slot : slots)
    {
        // A tree node can have only one parent, so the slot is copied rather than moved out of the
        // mix. The wetDry change below then touches the copy alone: a stored 0.3 stays 0.3.
        auto copy = slot.createCopy();
        if (copy.getProperty(ids::effectType).toString() == "reverb")
            copy.setProperty(ids::wetDry, 1.0, nullptr);
        chain.appendChild(copy, nullptr);
    }
    return chain;
}
void writeHostedSettingsIntoMix(const juce::ValueTree& mix, const IChainStateStore& effects)
{
    for (const auto& target : collectMixFxTargets(mix))
    {
        // The entry is reached through its first slot's parent, so a target without slots has no
        // way back to it and nothing to write.
        if (target.slots.empty())
            continue;
        auto entry = target.slots.front().getParent();
        // The scope numbers must match the EffectChainTarget values; MixApplyCommand casts the
        // other way.
        effects.writeHostedSettings(static_cast<EffectChainTarget>(target.scope), target.index, entry);
    }
}
} // namespace ovra
