#include "model/ChannelParamCommand.h"

#include "effects/EffectChainActivity.h"
#include "effects/EffectsController.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadParameters.h"

namespace ovra
{
namespace
{
constexpr int firstChannel = 1;
constexpr int lastChannel = 32;

struct ChannelFilterLayout
{
    bool ssm2044Bypass;
    bool chebyshevBypass;
    int chebyshevPreset;
};

// The filters each output channel has on the machine: channels 1 and 2 run through the
// four-pole filter, 3 to 6 through the waveshaper with a fixed preset each, the rest dry.
ChannelFilterLayout layoutForChannel(int channel)
{
    switch (channel)
    {
        case 1:
        case 2:
            return {false, true, 1};
        case 3:
            return {true, false, 1};
        case 4:
            return {true, false, 2};
        case 5:
            return {true, false, 3};
        case 6:
            return {true, false, 4};
        default:
            return {true, true, 1};
    }
}

float readFloat(const juce::ValueTree& tree, const juce::Identifier& property, double fallback)
{
    return static_cast<float>(static_cast<double>(tree.getProperty(property, fallback)));
}
} // namespace

ChannelParamCommand::ChannelParamCommand(IPadManager* padManager, PadParamTarget target, Change change,
                                         GroupResetContext resetContext, bool sp1200Layout)
    : mPadManager(padManager)
    , mTarget(target)
    , mChange(change)
    , mResetContext(std::move(resetContext))
    , mSp1200Layout(sp1200Layout)
{
}

void ChannelParamCommand::applyChannelAndGroup(int channel, int group)
{
    auto* pad = mTarget.resolve(mPadManager);
    if (pad == nullptr)
        return;

    const int clampedChannel = juce::jlimit(firstChannel, lastChannel, channel);
    const int clampedGroup = juce::jlimit(firstChannel, lastChannel, group);
    const PadParameters::ScopedMirrorBatch batch(*pad);
    pad->setChannelAssignment(clampedChannel);
    pad->setMixGroup(clampedGroup);
}

bool ChannelParamCommand::perform()
{
    applyChannelAndGroup(mChange.newChannel, mChange.newGroup);
    applyChannelFilterLayout();
    resetOldGroupWhenUnused();
    return true;
}

bool ChannelParamCommand::undo()
{
    applyChannelAndGroup(mChange.oldChannel, mChange.oldGroup);

    if (mCaptured)
    {
        if (auto* pad = mTarget.resolve(mPadManager); pad != nullptr)
        {
            auto tree = pad->getTree();
            const PadParameters::ScopedMirrorBatch batch(*pad);
            tree.setProperty(ids::ssm2044Bypass, mCapturedSsm2044Bypass, nullptr);
            tree.setProperty(ids::chebyshevBypass, mCapturedChebyshevBypass, nullptr);
            pad->setChebyshevPreset(mCapturedChebyshevPreset);
            pad->setFilterCutoff(mCapturedFilterCutoff);
            pad->setFilterResonance(mCapturedFilterResonance);
            pad->setFilterEnvAmount(mCapturedFilterEnvAmount);
        }
    }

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

    auto tree = pad->getTree();
    if (!mCaptured)
    {
        mCapturedSsm2044Bypass = static_cast<bool>(tree.getProperty(ids::ssm2044Bypass, true));
        mCapturedChebyshevBypass = static_cast<bool>(tree.getProperty(ids::chebyshevBypass, true));
        mCapturedChebyshevPreset = static_cast<int>(tree.getProperty(ids::chebyshevPreset, 1));
        mCapturedFilterCutoff = readFloat(tree, ids::filterCutoff, 500.0);
        mCapturedFilterResonance = readFloat(tree, ids::filterResonance, static_cast<double>(3.2f));
        mCapturedFilterEnvAmount = readFloat(tree, ids::filterEnvAmount, 100.0);
        mCaptured = true;
    }

    const auto layout = layoutForChannel(mChange.newChannel);
    const PadParameters::ScopedMirrorBatch batch(*pad);
    tree.setProperty(ids::ssm2044Bypass, layout.ssm2044Bypass, nullptr);
    tree.setProperty(ids::chebyshevBypass, layout.chebyshevBypass, nullptr);
    pad->setChebyshevPreset(layout.chebyshevPreset);
    pad->setFilterCutoff(500.0f);
    pad->setFilterResonance(3.2f);
    pad->setFilterEnvAmount(100.0f);
}

void ChannelParamCommand::resetOldGroupWhenUnused()
{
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
    bool stripMoved = false;
    for (int k = 0; k < stripFieldCount; ++k)
    {
        const auto field = static_cast<StripField>(k);
        if (groups->getStripParam(oldGroup, field) != stripFieldDefault(field))
            stripMoved = true;
    }

    const bool inUse = padsLeft >= 2 || (padsLeft == 1 && (stripMoved || chainHasActiveEffect(chain)));
    if (inUse)
        return;

    mSavedGroup = groups->copyGroup(oldGroup);
    if (chain.isValid())
        mSavedChain = chain.createCopy();
    if (!mSavedGroup.isValid() && !mSavedChain.isValid())
        return;

    mResetGroup = oldGroup;
    groups->replaceGroup(oldGroup, juce::ValueTree());
    if (mSavedChain.isValid() && effects != nullptr)
        effects->applyChainState(EffectChainTarget::Group, oldGroup, juce::ValueTree(mSavedChain.getType()));
    if (mResetContext.onReset)
        mResetContext.onReset();
}

void ChannelParamCommand::restoreResetGroup()
{
    if (mResetGroup == -1 || mResetContext.groups == nullptr)
        return;

    mResetContext.groups->replaceGroup(mResetGroup, mSavedGroup);
    if (mSavedChain.isValid() && mResetContext.effects != nullptr)
        mResetContext.effects->applyChainState(EffectChainTarget::Group, mResetGroup, mSavedChain);
    if (mResetContext.onReset)
        mResetContext.onReset();

    mResetGroup = -1;
    mSavedGroup = {};
    mSavedChain = {};
}
} // namespace ovra
