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
} // namespace ovra
