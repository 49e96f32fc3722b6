/*
 * Swaps the live mix with the one kept in the pool's `mixScratch` node, as one undo step. create
 * does the work that can fail: it picks the side to recall, builds the inner MixApplyCommand for
 * it and captures the live state into the scratch. perform and undo then write the matching
 * scratch content and run the inner command's perform or undo.
 */
#include "model/MixAbSwapCommand.h"

#include "model/IChainStateStore.h"
#include "model/Identifiers.h"
#include "model/MixFxTargets.h"
#include "model/MixPool.h"
#include "model/TreeValues.h"

#include <algorithm>

namespace ovra
{
std::unique_ptr<MixAbSwapCommand> MixAbSwapCommand::create(MixPool* pool, IPadManager* pads,
                                                           SequencerState* sequencer, int mixId, bool comparing,
                                                           IChainStateStore* effects, MixerGroups* groups,
                                                           MasterStrip* master)
{
    if (pool == nullptr || pads == nullptr || sequencer == nullptr)
        return nullptr;
    auto mixes = pool->getMixesTree();
    auto scratch = mixes.getChildWithName(ids::mixScratch);
    const bool scratchExisted = scratch.isValid();
    if (comparing && !scratchExisted)
        return nullptr;

    // Back to the other side kept in the scratch, or first recall of the stored mix.
    const bool back = comparing || (scratchExisted && readInt(scratch, ids::abTargetMixId, 0) == mixId);
    // Only a first recall needs mixId to name a stored mix; the way back recalls the scratch, so
    // it works even when that mix has gone.
    if (!back && !pool->findMix(mixId).hasType(ids::mix))
        return nullptr;

    if (!scratchExisted)
    {
        if (!mixes.isValid())
            return nullptr;
        scratch = juce::ValueTree(ids::mixScratch);
        // The scratch gets an id of its own so that findMix can reach it like a stored mix.
        scratch.setProperty(ids::mixId, pool->takeUnusedMixId(), nullptr);
        mixes.appendChild(scratch, nullptr);
    }

    // Both sides are taken now, before the scratch changes.
    const int recalled = back ? readInt(scratch, ids::mixId, 0) : mixId;
    auto apply = MixApplyCommand::create(pool, pads, sequencer, recalled, effects, groups, master);
    if (apply == nullptr)
    {
        // Takes away the scratch appended above, so a failed create leaves no new node in the
        // pool.
        if (!scratchExisted)
            mixes.removeChild(scratch, nullptr);
        return nullptr;
    }

    auto beforeScratch = scratch.createCopy();
    juce::ValueTree afterScratch(ids::mixScratch);
    // Carried over because the copy below replaces all the scratch's properties, and findScratch
    // looks it up by this id.
    afterScratch.setProperty(ids::mixId, scratch.getProperty(ids::mixId), nullptr);
    const juce::ValueTree none;
    MixPool::captureMix(afterScratch, *pads, *sequencer, effects != nullptr ? effects->getChannelEffectsTree() : none,
                        effects != nullptr ? effects->getMasterEffectsTree() : none, groups, master);
    if (effects != nullptr)
        writeHostedSettingsIntoMix(afterScratch, *effects);
    // Lets the next create for the same mix recognise that it should go back.
    afterScratch.setProperty(ids::abTargetMixId, mixId, nullptr);
    // The pool's scratch changes here already, before perform; perform writes the same content
    // again, which matters on redo.
    scratch.copyPropertiesAndChildrenFrom(afterScratch, nullptr);

    return std::make_unique<MixAbSwapCommand>(pool, std::move(apply), scratch, std::move(beforeScratch),
                                              std::move(afterScratch), scratchExisted);
}

MixAbSwapCommand::MixAbSwapCommand(MixPool* pool, std::unique_ptr<MixApplyCommand> apply, juce::ValueTree scratch,
                                   juce::ValueTree beforeScratch, juce::ValueTree afterScratch,
                                   bool scratchExisted)
    : mPool(pool)
    , mApply(std::move(apply))
    , mScratch(std::move(scratch))
    , mBeforeScratch(std::move(beforeScratch))
    , mAfterScratch(std::move(afterScratch))
    , mScratchExisted(scratchExisted)
{
    if (mApply != nullptr)
    {
        // Looks at the outer onApplied only when called, so a callback set after construction
        // still runs. The captured pointer holds because this object owns the inner command.
        mApply->onApplied = [this]
        {
            if (onApplied)
                onApplied();
        };
        // Grows with the text length of both scratch copies, with a floor of 512: parts adding up
        // to 402 still report 512.
        mSize = std::max(512, 192 + mApply->getSizeInUnits() + MixApplyCommand::treeTextLength(mBeforeScratch) +
                                  MixApplyCommand::treeTextLength(mAfterScratch));
    }
}

juce::ValueTree MixAbSwapCommand::findScratch() const
{
    const auto found = mPool->findMix(readInt(mAfterScratch, ids::mixId, 0));
    // An id that now belongs to a node of another type counts as no scratch.
    return found.hasType(ids::mixScratch) ? found : juce::ValueTree();
}

// The scratch node in the pool, appended again (the one last used, or a copy of the fallback)
// when it has gone meanwhile.
juce::ValueTree MixAbSwapCommand::restoreScratch(const juce::ValueTree& fallback)
{
    auto scratch = findScratch();
    if (!scratch.isValid())
    {
        scratch = mScratch.isValid() ? mScratch : fallback.createCopy();
        auto mixes = mPool->getMixesTree();
        // A ValueTree node can have only one parent, so it is detached before being appended.
        if (scratch.getParent().isValid())
            scratch.getParent().removeChild(scratch, nullptr);
        mixes.appendChild(scratch, nullptr);
    }
    mScratch = scratch;
    return scratch;
}

bool MixAbSwapCommand::perform()
{
    if (mApply == nullptr || mPool == nullptr)
        return false;
    restoreScratch(mAfterScratch).copyPropertiesAndChildrenFrom(mAfterScratch, nullptr);
    return mApply->perform();
}

bool MixAbSwapCommand::undo()
{
    // The inner undo goes first; when it fails, the scratch keeps its content.
    if (mApply == nullptr || !mApply->undo())
        return false;
    if (mPool == nullptr)
        return true;
    if (mScratchExisted)
    {
        restoreScratch(mBeforeScratch).copyPropertiesAndChildrenFrom(mBeforeScratch, nullptr);
    }
    else if (auto scratch = findScratch(); scratch.isValid())
    {
        auto mixes = mPool->getMixesTree();
        // The swap had created this node. mScratch still holds a handle to it, so a redo can
        // append the same node again.
        mixes.removeChild(scratch, nullptr);
    }
    return true;
}
} // namespace ovra
