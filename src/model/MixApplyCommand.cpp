/*
 * Recalls a stored mix by comparing it once with the live state and then replaying one of the two
 * sides. create fills a strip record for each side and a list of chain changes, and from then on
 * the pool is no longer consulted. perform and undo both go through install, which differs only in
 * the side it picks. The pads, sequencer, effects, groups and master are held as plain pointers,
 * so they must outlive the command.
 */
#include "model/MixApplyCommand.h"

#include "model/IChainStateStore.h"
#include "model/Identifiers.h"
#include "model/MixFxTargets.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/TreeValues.h"

#include <algorithm>

namespace ovra
{
namespace
{
const MixFxTarget* findFxTarget(const std::vector<MixFxTarget>& targets, int scope, int index)
{
    for (const auto& target : targets)
        if (target.scope == scope && target.index == index)
            return &target;
    return nullptr;
}

// The change the mix makes to one chain, appended unless the chain stays as it is.
void addChainChange(std::vector<ChainChange>& changes, const IChainStateStore& effects,
                    const std::vector<MixFxTarget>& targets, EffectChainTarget target, int index)
{
    const int scope = static_cast<int>(target);
    const auto* entry = findFxTarget(targets, scope, index);
    const auto live = effects.findChainTree(target, index);
    // With no live slot and no entry in the mix there is nothing to empty or fill. An entry
    // without slots still goes on, and the comparison below decides.
    if (!live.getChildWithName(ids::effectSlot).isValid() && entry == nullptr)
        return;
    // The copy cuts the undo state loose from the live tree, whose later edits would otherwise
    // show up in it. A missing live chain becomes an empty one, so undo has a valid tree to
    // install.
    auto before = live.isValid() ? live.createCopy() : makeMixChainTree(scope, index, {});
    // Undo brings back the hosted plug-ins' settings as they sound now.
    effects.writeHostedSettings(target, index, before);
    // No entry gives an empty chain, which is how a recall clears a chain the mix does not name.
    auto after = makeMixChainTree(scope, index, entry != nullptr ? entry->slots : std::vector<juce::ValueTree>{});
    // Compared by content, after the hosted settings are written, so a plug-in adjusted since the
    // store counts as a change. A live reverb slot with wetDry 0.4 also differs from a stored 0.4,
    // because makeMixChainTree sets the copy to 1.0.
    if (before.isEquivalentTo(after))
        return;
    changes.push_back({target, index, std::move(before), std::move(after)});
}

// Master, then the groups (those with a live chain node first, in node order, then those only
// the mix names), then the pads.
std::vector<ChainChange> collectChainChanges(const IChainStateStore& effects, const juce::ValueTree& mix)
{
    const auto targets = collectMixFxTargets(mix);
    std::vector<ChainChange> changes;
    addChainChange(changes, effects, targets, EffectChainTarget::Master, 0);

    std::vector<int> groups;
    // Keeps the first mention of each group: live nodes 5 and 2 with mix entries 2 and 7 give 5,
    // 2, 7.
    const auto listGroup = [&groups](int group)
    {
        if (MixerGroups::isGroupNumber(group) && std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    };
    for (const auto& chain : effects.getChannelEffectsTree())
        if (chain.hasType(ids::channelChain))
            listGroup(readInt(chain, ids::channelIndex, -1));
    for (const auto& target : targets)
        if (target.scope == MixFxTarget::channelScope)
            listGroup(target.index);
    for (const int group : groups)
        addChainChange(changes, effects, targets, EffectChainTarget::Group, group);

    for (int pad = 0; pad < numPads; ++pad)
        addChainChange(changes, effects, targets, EffectChainTarget::Pad, pad);
    return changes;
}
} // namespace

std::unique_ptr<MixApplyCommand> MixApplyCommand::create(MixPool* pool, IPadManager* pads,
                                                         SequencerState* sequencer, int mixId,
                                                         IChainStateStore* effects, MixerGroups* groups,
                                                         MasterStrip* master)
{
    if (pool == nullptr || pads == nullptr || sequencer == nullptr)
        return nullptr;
    const auto mix = pool->findMix(mixId);
    if (!mix.isValid())
        return nullptr;

    std::unique_ptr<MixApplyCommand> command(new MixApplyCommand());
    command->mPads = pads;
    command->mSequencer = sequencer;
    command->mEffects = effects;
    command->mGroups = groups;
    command->mMaster = master;
    command->mBefore = readLiveMix(pads, sequencer, groups, master);
    command->mAfter = readStoredMix(mix);
    if (effects != nullptr)
        command->mChainChanges = collectChainChanges(*effects, mix);
    for (const auto& change : command->mChainChanges)
        command->mSize += treeTextLength(change.before) + treeTextLength(change.after);
    return command;
}

int MixApplyCommand::treeTextLength(const juce::ValueTree& tree)
{
    // The tree's own binary form: a hosted plug-in's values go by parameter ids such as "4",
    // which are no XML names.
    if (!tree.isValid())
        return 0;
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return static_cast<int>(out.getDataSize());
}

void MixApplyCommand::install(const MixStateRecord& snapshot, bool after)
{
    // The strips go in before the chains, and onApplied comes last so that its listener finds the
    // whole state in place.
    installMix(snapshot, mPads, mSequencer, mGroups, mMaster);
    if (mEffects != nullptr)
        for (const auto& change : mChainChanges)
            mEffects->applyChainState(change.target, change.index, after ? change.after : change.before);
    if (onApplied)
        onApplied();
}

bool MixApplyCommand::perform()
{
    install(mAfter, true);
    return true;
}

bool MixApplyCommand::undo()
{
    install(mBefore, false);
    return true;
}
} // namespace ovra
