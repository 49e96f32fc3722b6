#include "processor/settings/OutputRouting.h"

#include "model/Identifiers.h"
#include "model/TreeEnsure.h"

namespace ovra
{
OutputRouting::OutputRouting(juce::ValueTree& parent)
    : mParent(parent)
    , mChannelRouting(findChannelRouting(mParent))
{
}

juce::ValueTree OutputRouting::findChannelRouting(juce::ValueTree& parent)
{
    return ensureChild(parent, ids::channelRouting);
}
namespace
{
juce::var routingValue(const juce::ValueTree& root, int channelIndex, const juce::Identifier& property)
{
    const auto routing = root.getChildWithName(ids::channelRouting);
    for (const auto& channel : routing)
        if (static_cast<int>(channel.getProperty(ids::channelIndex, -1)) == channelIndex
            && channel.hasProperty(property))
            return channel.getProperty(property);
    return {};
}
} // namespace

int OutputRouting::outputBusOf(const juce::ValueTree& root, int channelIndex, int fallback)
{
    const auto value = routingValue(root, channelIndex, ids::outputBus);
    return value.isVoid() ? fallback : static_cast<int>(value);
}

int OutputRouting::outputWidthOf(const juce::ValueTree& root, int channelIndex, int fallback)
{
    const auto value = routingValue(root, channelIndex, ids::outputWidth);
    return value.isVoid() ? fallback : (static_cast<int>(value) == 1 ? 1 : 2);
}
} // namespace ovra
