/*
 * Walks the project tree for hosted plug-in nodes, resolves each stored description against the
 * installed plug-ins and collects the names of those that fail.
 */
#include "hosting/MissingPlugins.h"

#include "hosting/HostedPluginDescription.h"
#include "model/Identifiers.h"

namespace ovra::hosted
{
namespace
{
void collectPluginNodes(const juce::ValueTree& node, juce::Array<juce::ValueTree>& found)
{
    for (const auto& child : node)
    {
        // The walk goes depth first, which gives project order, and does not look inside a plug-in
        // node.
        if (child.hasType(ids::hostedPlugin))
            found.add(child);
        else
            collectPluginNodes(child, found);
    }
}

bool fileStillThere(const HostContext& context, const juce::PluginDescription& resolved)
{
    // Without a format manager nothing can be confirmed, so each plug-in named counts as missing.
    if (context.formatManager == nullptr)
        return false;
    for (auto* format : context.formatManager->getFormats())
        if (format->getName() == resolved.pluginFormatName)
            return format->doesPluginStillExist(resolved);
    return false;
}
} // namespace

juce::StringArray missingPluginNames(const juce::ValueTree& project, const HostContext& context)
{
    juce::Array<juce::ValueTree> nodes;
    collectPluginNodes(project, nodes);
    juce::StringArray names;
    for (const auto& node : nodes)
    {
        const auto stored = descriptionFromTree(node);
        if (stored.fileOrIdentifier.isEmpty() && stored.uniqueId == 0 && stored.name.isEmpty())
            continue; // an empty slot names nothing
        juce::PluginDescription resolved;
        if (resolveInstalledDescription(context, stored, resolved) && fileStillThere(context, resolved))
            continue;
        auto name = stored.name.trim();
        // With no stored name, a path such as /Plugins/Echo.vst3 gives "Echo", while an identifier
        // that is no path is shown whole.
        if (name.isEmpty())
            name = juce::File::isAbsolutePath(stored.fileOrIdentifier)
                       ? juce::File(stored.fileOrIdentifier).getFileNameWithoutExtension()
                       : stored.fileOrIdentifier;
        names.addIfNotAlreadyThere(name);
    }
    return names;
}
} // namespace ovra::hosted
