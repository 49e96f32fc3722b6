#pragma once

#include "hosting/HostContext.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

namespace ovra::hosted
{
// The `hostedPlugin` node's layout version, written by every caller.
inline constexpr int hostedFormatVersion = 1;

// Writes the five description properties (`pluginUid`, `pluginFormat`, `pluginName`,
// `pluginManufacturer`, `pluginFileOrId`, in this order) without an undo manager.
void writeDescriptionProperties(juce::ValueTree& node, const juce::PluginDescription& description);

// Finds the parent's first `hostedPlugin` child (appending an empty one when there is none),
// sets its `hostedFormatVersion` and writes the description into it. Returns the child.
juce::ValueTree writeDescriptionToTree(juce::ValueTree& parent, const juce::PluginDescription& description,
                                       int formatVersion);

// Reads the stored description of a plug-in from a `hostedPlugin` node: `pluginUid` (0 when
// absent) and the format, name, maker and file-or-identifier texts (empty when absent).
// Every other field keeps the framework's default.
juce::PluginDescription descriptionFromTree(const juce::ValueTree& hostedPluginNode);

// The plug-in an owner node (an effect slot or a pad's `padInstrument`) names: its
// `hostedPlugin` child is kept as a copy and its description and uid are read (all three stay
// as they were when there is no child). True when the description names a plug-in at all (a
// file or identifier, a uid or a name).
bool readStoredPlugin(const juce::ValueTree& owner, juce::ValueTree& storedNode, juce::PluginDescription& description,
                      int& uid);

// Matches a stored description against the plug-ins scanned on this machine: first by a
// non-zero uid (and the stored format, or any format when it is empty), else by the exact
// name, maker and format (a non-empty name). The whole found entry goes to `resolved`. False
// without a context, when nothing matches, or when the stored or the found file or identifier
// is blacklisted.
bool resolveInstalledDescription(const HostContext& context, const juce::PluginDescription& stored,
                                 juce::PluginDescription& resolved);

// Whether the file or identifier is on the context's blacklist (read under its lock).
bool isBlacklisted(const HostContext& context, const juce::String& fileOrIdentifier);

// The text shown for a failed creation: the framework's error text without surrounding white
// space, or "the plugin could not be instantiated" when that is empty. Also writes one line
// about the failure to the standard error stream.
juce::String describeLoadFailure(const juce::PluginDescription& description, const juce::String& error);
} // namespace ovra::hosted
