#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
class PluginProcessor;

// What a pad does with a plug-in dropped on it: an instrument goes on the pad, an effect is
// appended to the pad's chain. False when the text is no plug-in drag or names no known
// plug-in. (The pads' drop handling is not settled yet; this is its plug-in part.)
bool applyPluginDropOnPad(PluginProcessor& processor, int pad, const juce::String& dragDescription);
} // namespace ovra
