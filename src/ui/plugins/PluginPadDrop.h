#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
class PluginProcessor;

// What a pad does with a plug-in dropped on it: an instrument goes on the pad, an effect is
// appended to the pad's chain (a pad that holds an instrument keeps it). False when the text is
// no plug-in drag, names no known plug-in or changed nothing.
bool applyPluginDropOnPad(PluginProcessor& processor, int pad, const juce::String& dragDescription);
} // namespace ovra
