#include "hosting/HostedPluginDescription.h"

#include "model/Identifiers.h"

#include <iostream>

namespace ovra::hosted
{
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

juce::String describeLoadFailure(const juce::PluginDescription& description, const juce::String& error)
{
    juce::String message = error.trim();
    if (message.isEmpty())
        message = "the plugin could not be instantiated";
    std::cerr << "[Ovra:Hosting] failed to load " << description.pluginFormatName << " '" << description.name
              << "' (" << description.manufacturerName << ") from " << description.fileOrIdentifier << ": "
              << message << "\n"
              << std::flush;
    return message;
}
} // namespace ovra::hosted
