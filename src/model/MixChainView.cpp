// The stored-mix view of one effect chain that the effects rack shows while a stored mix plays.
#include "model/MixChainView.h"

#include "model/Identifiers.h"
#include "model/MixFxTargets.h"
#include "model/MixPool.h"

namespace ovra
{
// Returns true only when the view changed, so repeated calls with the same state report nothing
// new.
bool MixPool::refreshChainView(MixChainView& view, int mixId, const MixPool& pool, int target, int index)
{
    // A negative id stands for no stored mix: the first such call clears the view, later ones
    // return false.
    if (mixId < 0)
    {
        if (!view.active)
            return false;
        view = MixChainView();
        return true;
    }

    const auto mix = pool.findMix(mixId);
    auto chain = makeMixChainTree(target, index, {});
    juce::String name;
    bool found = false;
    if (mix.isValid())
    {
        name = mix.getProperty(ids::mixName).toString();
        for (const auto& entry : collectMixFxTargets(mix))
        {
            // The master matches by scope alone, since its entry has index 0 while the view may
            // ask with -1.
            if (entry.scope != target || (target != MixFxTarget::masterScope && entry.index != index))
                continue;
            chain = makeMixChainTree(target, index, entry.slots);
            found = true;
            break;
        }
    }

    // The chain is built anew on each call, so its content has to be compared, not just the node.
    if (view.active && view.mixId == mixId && view.target == target && view.index == index &&
        view.hasChain == found && view.mixName == name &&
        (view.chain == chain || view.chain.isEquivalentTo(chain)))
        return false;

    view.active = true;
    view.mixId = mixId;
    view.target = target;
    view.index = index;
    view.hasChain = found;
    view.mixName = name;
    view.chain = chain;
    return true;
}
} // namespace ovra
