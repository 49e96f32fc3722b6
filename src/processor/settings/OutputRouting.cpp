/*
 * Reads and edits the `channel` nodes directly in the project tree and keeps no copy, so each call
 * looks its node up again. Reads go through findChannel and add no channel; setChannelOutput goes
 * through getOrCreateChannel, so a channel appears the first time it is given an output.
 */
#include "processor/settings/OutputRouting.h"

#include "model/Identifiers.h"
#include "model/TreeEnsure.h"

namespace ovra
{
OutputRouting::OutputRouting(juce::ValueTree& parent)
    : mParent(parent)
{
    // The result is dropped: the call is made so that the routing node exists from construction
    // on.
    findChannelRouting(mParent);
}

juce::ValueTree OutputRouting::findChannelRouting(juce::ValueTree& parent)
{
    return ensureChild(parent, ids::channelRouting);
}

juce::ValueTree OutputRouting::findChannel(int index) const
{
    // The hasProperty test matters for index 0, since a missing channelIndex would convert to 0
    // and match.
    for (const auto& channel : getChannelRoutingTree())
        if (channel.hasType(ids::channel) && channel.hasProperty(ids::channelIndex) &&
            static_cast<int>(channel.getProperty(ids::channelIndex)) == index)
            return channel;
    return {};
}

juce::ValueTree OutputRouting::getOrCreateChannel(int index)
{
    if (auto channel = findChannel(index); channel.isValid())
        return channel;
    juce::ValueTree channel(ids::channel);
    channel.setProperty(ids::channelIndex, index, nullptr);
    getChannelRoutingTree().appendChild(channel, nullptr);
    return channel;
}

int OutputRouting::outputBusOf(int index, int defaultBus) const
{
    const auto channel = findChannel(index);
    // A channel without outputBus gives 0, not defaultBus, which stands only for a missing
    // channel.
    return channel.isValid() ? static_cast<int>(channel.getProperty(ids::outputBus, 0)) : defaultBus;
}

int OutputRouting::outputWidthOf(int index, int defaultWidth) const
{
    const auto channel = findChannel(index);
    return channel.isValid() ? static_cast<int>(channel.getProperty(ids::outputWidth, 2)) : defaultWidth;
}

void OutputRouting::setChannelOutput(int index, int bus, int width)
{
    auto channel = getOrCreateChannel(index);
    channel.setProperty(ids::outputBus, bus, nullptr);
    channel.setProperty(ids::outputWidth, width == 1 ? 1 : 2, nullptr);
}
} // namespace ovra
