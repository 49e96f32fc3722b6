#include "model/MixDefineCommand.h"

#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/TreeValues.h"

namespace ovra
{
MixDefineCommand::MixDefineCommand(juce::ValueTree mixes, juce::ValueTree mix, int number)
    : mMixes(std::move(mixes))
    , mMix(std::move(mix))
    , mNumber(number)
{
}

int MixDefineCommand::countMixes(const juce::ValueTree& mixes)
{
    int count = 0;
    for (const auto& child : mixes)
        if (child.hasType(ids::mix))
            ++count;
    return count;
}

std::unique_ptr<MixDefineCommand> MixDefineCommand::create(juce::ValueTree mixes, IPadManager& pads,
                                                           SequencerState& sequencer,
                                                           const juce::ValueTree& groupChains,
                                                           const juce::ValueTree& masterChain,
                                                           MixerGroups* groups, MasterStrip* master)
{
    if (!mixes.isValid())
        return nullptr;
    const int count = countMixes(mixes);
    int nextId = 1;
    for (const auto& child : mixes)
        if (child.hasType(ids::mix))
            nextId = juce::jmax(nextId, readInt(child, ids::mixId, 0) + 1);
    juce::ValueTree mix(ids::mix);
    mix.setProperty(ids::mixId, nextId, nullptr);
    mix.setProperty(ids::mixName, "Mix " + juce::String(count + 1), nullptr);
    mix.setProperty(ids::index, count, nullptr);
    MixPool::captureMix(mix, pads, sequencer, groupChains, masterChain, groups, master);
    return std::unique_ptr<MixDefineCommand>(
        new MixDefineCommand(std::move(mixes), std::move(mix), count + 1));
}

bool MixDefineCommand::perform()
{
    if (mMixes.indexOf(mMix) < 0)
        mMixes.appendChild(mMix, nullptr);
    if (onChanged)
        onChanged();
    return true;
}

bool MixDefineCommand::undo()
{
    mMixes.removeChild(mMix, nullptr);
    if (onChanged)
        onChanged();
    return true;
}
} // namespace ovra
