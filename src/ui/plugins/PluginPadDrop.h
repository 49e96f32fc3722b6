#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra::ui
{
class IPadPluginTarget;

// What a pad does with a plug-in dropped on it: an instrument goes on the pad, an effect is
// appended to the pad's chain (a pad that holds an instrument keeps it). False when the text is
// no plug-in drag, names no known plug-in (of the list given) or changed nothing.
bool applyPluginDropOnPad(IPadPluginTarget& target, juce::KnownPluginList& knownPlugins, int pad,
                          const juce::String& dragDescription);
} // namespace ovra::ui
