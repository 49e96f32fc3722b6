/*
 * Writes a pad's channel and mix group, then works through two side effects in a fixed order: the
 * filter layout, then the reset of the group the pad left. Undo walks the same three stages with
 * the old values. What perform replaced is kept in the command itself, since tree writes here pass
 * no undo manager. The pad is resolved anew at each stage, so one that is gone only makes the pad
 * writes drop out.
 */
#include "model/ChannelParamCommand.h"

#include "model/IChainStateStore.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/TreeValues.h"

namespace ovra
{
ChannelParamCommand::ChannelParamCommand(IPadManager* padManager, PadParamTarget target, Change change,
                                         GroupResetContext resetContext, bool sp1200Layout)
    : mPadManager(padManager)
    , mTarget(target)
    , mChange(change)
    , mResetContext(std::move(resetContext))
    , mSp1200Layout(sp1200Layout)
{
}

ChannelParamCommand::FilterSettings ChannelParamCommand::FilterSettings::forChannel(int channel)
{
    switch (channel)
    {
        case 1:
        case 2:
            // Members not named here take their initialisers from the struct, so cutoff, resonance
            // and envelope amount come out as 500, 3.2 and 100 in each branch.
            return {.ssm2044Bypass = false, .chebyshevBypass = true, .chebyshevPreset = 1};
        case 3:
        case 4:
        case 5:
        case 6: // presets 1 to 4
            // Channel 3 gives preset 1 and channel 6 gives preset 4.
            return {.ssm2044Bypass = true, .chebyshevBypass = false, .chebyshevPreset = channel - 2};
        default:
            return {.ssm2044Bypass = true, .chebyshevBypass = true, .chebyshevPreset = 1};
    }
}

ChannelParamCommand::FilterSettings ChannelParamCommand::FilterSettings::readFrom(const juce::ValueTree& pad)
{
    // A property the pad lacks is read as its struct default, so writing these settings back later
    // stores that default explicitly.
    const FilterSettings defaults;
    return {
        .ssm2044Bypass = static_cast<bool>(pad.getProperty(ids::ssm2044Bypass, defaults.ssm2044Bypass)),
        .chebyshevBypass = static_cast<bool>(pad.getProperty(ids::chebyshevBypass, defaults.chebyshevBypass)),
        .chebyshevPreset = readInt(pad, ids::chebyshevPreset, defaults.chebyshevPreset),
        .cutoff = narrowToFloat(readDouble(pad, ids::filterCutoff, defaults.cutoff)),
        .resonance = narrowToFloat(readDouble(pad, ids::filterResonance, defaults.resonance)),
        .envAmount = narrowToFloat(readDouble(pad, ids::filterEnvAmount, defaults.envAmount)),
    };
}

void ChannelParamCommand::FilterSettings::writeTo(PadParameters& pad) const
{
    const PadParameters::ScopedMirrorBatch batch(pad);
    pad.getTree().setProperty(ids::ssm2044Bypass, ssm2044Bypass, nullptr);
    pad.getTree().setProperty(ids::chebyshevBypass, chebyshevBypass, nullptr);
    pad.setChebyshevPreset(chebyshevPreset);
    pad.setFilterCutoff(cutoff);
    pad.setFilterResonance(resonance);
    pad.setFilterEnvAmount(envAmount);
}

void ChannelParamCommand::applyChannelAndGroup(int channel, int group)
{
    auto* pad = mTarget.resolve(mPadManager);
    if (pad == nullptr)
        return;

    // Out-of-range numbers are pulled to the nearest end rather than refused: 0 becomes 1 and 40
    // becomes 32.
    const int clampedChannel = juce::jlimit(firstGroup, lastGroup, channel);
    const int clampedGroup = juce::jlimit(firstGroup, lastGroup, group);
    const PadParameters::ScopedMirrorBatch batch(*pad);
    pad->setChannelAssignment(clampedChannel);
    pad->setMixGroup(clampedGroup);
}

bool ChannelParamCommand::perform()
{
    applyChannelAndGroup(mChange.newChannel, mChange.newGroup);
    applyChannelFilterLayout();
    // Runs after the pad has taken its new group, so the count of pads left in the old group
    // reflects the move.
    resetOldGroupWhenUnused();
    return true;
}

bool ChannelParamCommand::undo()
{
    applyChannelAndGroup(mChange.oldChannel, mChange.oldGroup);
    // Empty unless perform wrote a filter layout, in which case the pad's filters are left as they
    // are.
    if (mCapturedFilters.has_value())
        if (auto* pad = mTarget.resolve(mPadManager); pad != nullptr)
            mCapturedFilters->writeTo(*pad);
    // Comes last, so the pad is back in its old group by the time onReset runs.
    restoreResetGroup();
    return true;
}

void ChannelParamCommand::applyChannelFilterLayout()
{
    if (!mSp1200Layout || mTarget.isMultiEntry || mChange.oldChannel == mChange.newChannel)
        return;
    auto* pad = mTarget.resolve(mPadManager);
    if (pad == nullptr)
        return;

    // A later perform keeps the first capture; taking it again could record the layout's own
    // values as the ones to restore.
    if (!mCapturedFilters.has_value())
        mCapturedFilters = FilterSettings::readFrom(pad->getTree());
    FilterSettings::forChannel(mChange.newChannel).writeTo(*pad);
}

void ChannelParamCommand::resetOldGroupWhenUnused()
{
    // Forgets what an earlier perform saved, so that undo after a run that resets nothing also
    // restores nothing.
    mResetGroup = -1;
    mSavedGroup = {};
    mSavedChain = {};

    auto* groups = mResetContext.groups;
    const int oldGroup = mChange.oldGroup;
    if (groups == nullptr || mTarget.isMultiEntry || mChange.newGroup == oldGroup ||
        !MixerGroups::isGroupNumber(oldGroup))
        return;

    auto* effects = mResetContext.effects;
    const auto chain =
        effects != nullptr ? effects->findChainTree(EffectChainTarget::Group, oldGroup) : juce::ValueTree();

    const auto padsLeft = groups->padsOfGroup(oldGroup).size();
    const bool stripMoved = groups->readStrip(oldGroup) != StripValues{};
    // Two remaining pads always keep the group. A single one keeps it only if the strip differs
    // from its defaults or the chain has an active effect. With none left, the group is reset
    // whatever its strip holds.
    const bool inUse = padsLeft >= 2 || (padsLeft == 1 && (stripMoved || (effects != nullptr && effects->chainHasActiveEffect(chain))));
    if (inUse)
        return;

    // Copies are taken before the reset below replaces the originals.
    mSavedGroup = groups->copyGroup(oldGroup);
    if (chain.isValid())
        mSavedChain = chain.createCopy();
    // Neither a strip nor a chain is stored, so there is nothing to reset; mResetGroup stays -1
    // and undo skips the group.
    if (!mSavedGroup.isValid() && !mSavedChain.isValid())
        return;

    mResetGroup = oldGroup;
    groups->replaceGroup(oldGroup, juce::ValueTree());
    // An empty tree of the chain's own type stands for the cleared chain.
    if (mSavedChain.isValid() && effects != nullptr)
        effects->applyChainState(EffectChainTarget::Group, oldGroup, juce::ValueTree(mSavedChain.getType()));
    if (mResetContext.onReset)
        mResetContext.onReset();
}

void ChannelParamCommand::restoreResetGroup()
{
    if (mResetGroup == -1 || mResetContext.groups == nullptr)
        return;

    // The saved group may be invalid when only a chain was stored; the call then matches the one
    // that reset it.
    mResetContext.groups->replaceGroup(mResetGroup, mSavedGroup);
    if (mSavedChain.isValid() && mResetContext.effects != nullptr)
        mResetContext.effects->applyChainState(EffectChainTarget::Group, mResetGroup, mSavedChain);
    if (mResetContext.onReset)
        mResetContext.onReset();

    // With the marker back at -1, a second restore does nothing until perform resets a group
    // again.
    mResetGroup = -1;
    mSavedGroup = {};
    mSavedChain = {};
}
} // namespace ovra
