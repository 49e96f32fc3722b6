/*
 * Hands one of two kept chain states to the store on perform or undo; without a store both return
 * false and change nothing.
 */
#include "effects/EffectChainCommand.h"

#include "model/IChainStateStore.h"

namespace ovra
{
// A ValueTree is a shared handle, so later edits to the passed trees would change this undo step.
EffectChainCommand::EffectChainCommand(IChainStateStore* store, EffectChainTarget target, int index,
                                       juce::ValueTree before, juce::ValueTree after)
    : mStore(store)
    , mTarget(target)
    , mIndex(index)
    , mBefore(std::move(before))
    , mAfter(std::move(after))
{
}

bool EffectChainCommand::apply(const juce::ValueTree& state)
{
    if (mStore == nullptr)
        return false;
    mStore->applyChainState(mTarget, mIndex, state);
    return true;
}

bool EffectChainCommand::perform()
{
    return apply(mAfter);
}

bool EffectChainCommand::undo()
{
    return apply(mBefore);
}

int EffectChainCommand::getSizeInUnits()
{
    const auto bytesOf = [](const juce::ValueTree& tree)
    {
        if (!tree.isValid())
            return 0;
        juce::MemoryOutputStream out;
        tree.writeToStream(out);
        return static_cast<int>(out.getDataSize());
    };
    // Serialised size plus a flat 64; an invalid tree adds 0.
    return 64 + bytesOf(mBefore) + bytesOf(mAfter);
}
} // namespace ovra
