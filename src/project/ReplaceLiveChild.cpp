/*
 * Names the known top-level state types and swaps the content of one live child while keeping the
 * child itself.
 */
#include "project/ReplaceLiveChild.h"

#include "model/Identifiers.h"

namespace ovra::project
{
bool isKnownTopLevelType(const juce::Identifier& type)
{
    static const juce::Identifier known[] = {ids::pads,          ids::sequencer,      ids::songs,    ids::mixes,
                                             ids::groups,        ids::master,         ids::channelRouting,
                                             ids::channelEffects, ids::masterEffects, ids::metadata,
                                             ids::turntable,     ids::hostParams,     ids::settings};
    for (const auto& k : known)
        if (k == type)
            return true;
    return false;
}

juce::ValueTree replaceLiveChild(juce::ValueTree& liveRoot, const juce::Identifier& type, const juce::ValueTree& source)
{
    auto child = liveRoot.getChildWithName(type);
    if (!child.isValid())
    {
        // Appended while still empty, so the content arrives below by the same route as for a
        // child that already existed.
        child = juce::ValueTree(type);
        liveRoot.appendChild(child, nullptr);
    }
    if (source.isValid())
    {
        // Copying into the existing node, rather than assigning `source` to the handle, keeps the
        // node in the live tree and shares no children with the source.
        child.copyPropertiesAndChildrenFrom(source, nullptr);
    }
    else
    {
        child.removeAllProperties(nullptr);
        child.removeAllChildren(nullptr);
    }
    return child;
}
} // namespace ovra::project
