/*
 * Stores the live mixing state as a new `mix` node and takes that node out again on undo. The
 * first perform captures into mMix; the command then keeps the node alive while it is outside the
 * pool, and redo appends it without capturing again. Each change to the pool ends in refreshPool
 * and then onApplied, so listeners see the renewed id counter.
 */
#include "model/MixDefineCommand.h"

#include "model/IChainStateStore.h"
#include "model/MixApplyCommand.h"
#include "model/Identifiers.h"
#include "model/MixFxTargets.h"
#include "model/MixPool.h"

#include <algorithm>

namespace ovra
{
int MixDefineCommand::countMixes(const juce::ValueTree& mixes)
{
    int count = 0;
    for (const auto& child : mixes)
        if (child.hasType(ids::mix))
            ++count;
    return count;
}

std::unique_ptr<MixDefineCommand> MixDefineCommand::create(MixPool* pool, IPadManager* pads,
                                                           SequencerState* sequencer, IChainStateStore* effects,
                                                           MixerGroups* groups, MasterStrip* master)
{
    std::unique_ptr<MixDefineCommand> command(new MixDefineCommand());
    command->mPool = pool;
    command->mPads = pads;
    command->mSequencer = sequencer;
    command->mEffects = effects;
    command->mGroups = groups;
    command->mMaster = master;
    command->mOrdinal = (pool != nullptr ? countMixes(pool->getMixesTree()) : 0) + 1;
    return command;
}

void MixDefineCommand::refreshPool()
{
    // ensure comes first because the counter is worked out from the mixes tree it fetches. After
    // an undo the removed mix no longer counts towards the next id.
    mPool->ensure();
    mPool->resetNextMixId();
}

bool MixDefineCommand::perform()
{
    if (mPool == nullptr)
        return false;
    auto mixes = mPool->getMixesTree();
    const int count = countMixes(mixes);
    // Checked before the capture, so a refused perform takes no id and leaves mCaptured false.
    // Redo meets the same limit.
    if (count >= mostMixes || !mixes.isValid())
        return false;

    if (!mCaptured)
    {
        mMix = juce::ValueTree(ids::mix);
        mMix.setProperty(ids::mixId, mPool->takeUnusedMixId(), nullptr);
        mMix.setProperty(ids::mixName, "Mix " + juce::String(count + 1), nullptr);
        if (mPads != nullptr && mSequencer != nullptr)
        {
            // Stands in for the chains when there are no effects; captureChain skips a tree
            // without slots.
            const juce::ValueTree none;
            MixPool::captureMix(mMix, *mPads, *mSequencer,
                                mEffects != nullptr ? mEffects->getChannelEffectsTree() : none,
                                mEffects != nullptr ? mEffects->getMasterEffectsTree() : none, mGroups, mMaster);
            // The hosted plug-ins' settings as they sound now, not as their slots last held them.
            if (mEffects != nullptr)
                writeHostedSettingsIntoMix(mMix, *mEffects);
        }
        mCaptured = true;
    }

    // The index counts from 0 and the name from 1: with four mixes stored, the new one gets index
    // 4 and the name "Mix 5". The index is set again on redo, the name is not.
    mMix.setProperty(ids::index, count, nullptr);
    if (mixes.indexOf(mMix) < 0)
        mixes.appendChild(mMix, nullptr);
    refreshPool();
    if (onApplied)
        onApplied();
    return true;
}

bool MixDefineCommand::undo()
{
    if (mPool == nullptr || !mCaptured)
        return false;
    auto mixes = mPool->getMixesTree();
    mixes.removeChild(mMix, nullptr);
    refreshPool();
    if (onApplied)
        onApplied();
    return true;
}

int MixDefineCommand::getSizeInUnits()
{
    // 512 doubles as the mark for not yet measured. A node of 9000 bytes is measured once and
    // keeps that size, while one of 300 stays at 512 and is measured again on the next call.
    if (mCaptured && mSize == 512)
        mSize = std::max(512, MixApplyCommand::treeTextLength(mMix));
    return mSize;
}
} // namespace ovra
