#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

namespace ovra::hosted
{
// Reads the stored description of a plug-in from a `hostedPlugin` node: `pluginUid` (0 when
// absent) and the format, name, maker and file-or-identifier texts (empty when absent).
// Every other field keeps the framework's default.
juce::PluginDescription descriptionFromTree(const juce::ValueTree& hostedPluginNode);

// The text shown for a failed creation: the framework's error text without surrounding white
// space, or "the plugin could not be instantiated" when that is empty. Also writes one line
// about the failure to the standard error stream.
juce::String describeLoadFailure(const juce::PluginDescription& description, const juce::String& error);
} // namespace ovra::hosted
