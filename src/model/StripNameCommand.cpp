#include "model/StripNameCommand.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra
{
namespace
{
// The stored mix (never the scratch mix) with that id; invalid when there is none.
juce::ValueTree findNamedMix(const MixPool& pool, int mixId)
{
    const auto mix = pool.findMix(mixId);
    return mix.hasType(ids::mix) ? mix : juce::ValueTree();
}
} // namespace

std::unique_ptr<StripNameCommand> StripNameCommand::create(Target target, int index, const juce::String& newName,
                                                           IPadManager* pads, MixerGroups* groups, MixPool* pool)
{
    std::unique_ptr<StripNameCommand> command(new StripNameCommand());
    switch (target)
    {
        case Target::pad:
            if (pads == nullptr || !isValidPadNumber(index))
                return nullptr;
            command->mOldName = pads->padParameters(index).getTree()[ids::padName].toString();
            command->mHadOldName = command->mOldName.isNotEmpty();
            break;
        case Target::group:
            if (groups == nullptr || !MixerGroups::isGroupNumber(index))
                return nullptr;
            command->mHadOldName = groups->hasCustomName(index);
            command->mOldName = command->mHadOldName ? groups->displayName(index) : juce::String();
            break;
        case Target::mix:
        {
            if (pool == nullptr)
                return nullptr;
            const auto mix = findNamedMix(*pool, index);
            if (!mix.isValid())
                return nullptr;
            command->mHadOldName = mix.hasProperty(ids::mixName);
            command->mOldName = mix[ids::mixName].toString();
            break;
        }
        default:
            return nullptr;
    }
    if (newName == command->mOldName)
        return nullptr;
    command->mTarget = target;
    command->mIndex = index;
    command->mPads = pads;
    command->mGroups = groups;
    command->mPool = pool;
    command->mNewName = newName;
    return command;
}

void StripNameCommand::apply(const juce::String& name, bool set)
{
    switch (mTarget)
    {
        case Target::pad:
            if (mPads != nullptr && isValidPadNumber(mIndex))
                mPads->padParameters(mIndex).setPadName(set ? name : juce::String());
            break;
        case Target::group:
            if (mGroups != nullptr)
                mGroups->setName(mIndex, set ? name : juce::String());
            break;
        case Target::mix:
            if (mPool != nullptr)
                if (auto mix = findNamedMix(*mPool, mIndex); mix.isValid())
                {
                    if (set)
                        mix.setProperty(ids::mixName, name, nullptr);
                    else
                        mix.removeProperty(ids::mixName, nullptr);
                }
            break;
    }
}

bool StripNameCommand::perform()
{
    apply(mNewName, true);
    return true;
}

bool StripNameCommand::undo()
{
    apply(mOldName, mHadOldName);
    return true;
}
} // namespace ovra
