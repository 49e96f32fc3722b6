/*
 * Moves a plug-in's identity between a value tree and the list of plug-ins scanned on this
 * machine. A description is written as properties of a `hostedPlugin` child, read back from it,
 * and then matched against the scanned entries. Reading fills just the stored fields, so the
 * result serves as a search key, and the entry the match hands back supplies the rest. The
 * functions keep no state of their own; the match consults the context's blacklist both before and
 * after its search.
 */
#include "hosting/HostedPluginDescription.h"

#include "model/Identifiers.h"
#include "platform/LogLine.h"

namespace ovra::hosted
{
void writeDescriptionProperties(juce::ValueTree& node, const juce::PluginDescription& description)
{
    node.setProperty(ids::pluginUid, description.uniqueId, nullptr);
    node.setProperty(ids::pluginFormat, description.pluginFormatName, nullptr);
    node.setProperty(ids::pluginName, description.name, nullptr);
    node.setProperty(ids::pluginManufacturer, description.manufacturerName, nullptr);
    node.setProperty(ids::pluginFileOrId, description.fileOrIdentifier, nullptr);
}

juce::ValueTree writeDescriptionToTree(juce::ValueTree& parent, const juce::PluginDescription& description,
                                       int formatVersion)
{
    // A ValueTree is a handle to a shared node, so what is set on `child` below appears under the
    // parent, whether the child was found or has just been appended.
    auto child = parent.getChildWithName(ids::hostedPlugin);
    if (!child.isValid())
    {
        child = juce::ValueTree(ids::hostedPlugin);
        parent.appendChild(child, nullptr);
    }
    child.setProperty(ids::hostedFormatVersion, formatVersion, nullptr);
    writeDescriptionProperties(child, description);
    return child;
}

juce::PluginDescription descriptionFromTree(const juce::ValueTree& node)
{
    juce::PluginDescription description;
    description.uniqueId = static_cast<int>(node.getProperty(ids::pluginUid, 0));
    description.pluginFormatName = node.getProperty(ids::pluginFormat).toString();
    description.name = node.getProperty(ids::pluginName).toString();
    description.manufacturerName = node.getProperty(ids::pluginManufacturer).toString();
    description.fileOrIdentifier = node.getProperty(ids::pluginFileOrId).toString();
    return description;
}

bool readStoredPlugin(const juce::ValueTree& owner, juce::ValueTree& storedNode, juce::PluginDescription& description,
                      int& uid)
{
    const auto plugin = owner.getChildWithName(ids::hostedPlugin);
    if (plugin.isValid())
    {
        // A deep copy, so later edits of the owner's tree do not reach the kept node.
        storedNode = plugin.createCopy();
        description = descriptionFromTree(plugin);
        uid = description.uniqueId;
    }
    // Judged on the caller's description, not on whether a child was found: without a child, a
    // description filled earlier still gives true.
    return description.fileOrIdentifier.isNotEmpty() || description.uniqueId != 0 || description.name.isNotEmpty();
}

bool isBlacklisted(const HostContext& context, const juce::String& fileOrIdentifier)
{
    if (context.blacklist == nullptr)
        return false;
    if (context.blacklistLock != nullptr)
    {
        const juce::ScopedLock lock(*context.blacklistLock);
        return context.blacklist->contains(fileOrIdentifier);
    }
    return context.blacklist->contains(fileOrIdentifier);
}

bool resolveInstalledDescription(const HostContext& context, const juce::PluginDescription& stored,
                                 juce::PluginDescription& resolved)
{
    if (context.formatManager == nullptr || context.knownPlugins == nullptr)
        return false;
    if (isBlacklisted(context, stored.fileOrIdentifier))
        return false;

    // `found` points into this local list, so the entry has to be copied into `resolved` before
    // the function returns.
    const auto known = context.knownPlugins->getTypes();
    const juce::PluginDescription* found = nullptr;
    // The first match in list order wins. With uid 42 and format "VST3" stored, an entry with uid
    // 42 in another format is passed over; with no stored format it would be taken.
    if (stored.uniqueId != 0)
        for (const auto& entry : known)
            if (entry.uniqueId == stored.uniqueId &&
                (stored.pluginFormatName.isEmpty() || entry.pluginFormatName == stored.pluginFormatName))
            {
                found = &entry;
                break;
            }
    // Also tried when a non-zero uid matched nothing. Here an empty stored format is no wildcard:
    // it equals only an empty one.
    if (found == nullptr && stored.name.isNotEmpty())
        for (const auto& entry : known)
            if (entry.name == stored.name && entry.manufacturerName == stored.manufacturerName &&
                entry.pluginFormatName == stored.pluginFormatName)
            {
                found = &entry;
                break;
            }
    // The found entry can lie at another path than the stored one, so its own identifier is
    // checked as well.
    if (found == nullptr || isBlacklisted(context, found->fileOrIdentifier))
        return false;
    resolved = *found;
    return true;
}

juce::String describeLoadFailure(const juce::PluginDescription& description, const juce::String& error)
{
    juce::String message = error.trim();
    if (message.isEmpty())
        message = "the plugin could not be instantiated";
    platform::logLine("Hosting", "failed to load " + description.pluginFormatName + " '" + description.name +
                                 "' (" + description.manufacturerName + ") from " +
                                 description.fileOrIdentifier + ": " + message);
    return message;
}
} // namespace ovra::hosted
