#pragma once

#include "effects/EffectParamDescriptor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace ovra::hosted
{
// The parameter table of a new plug-in instance, as three parallel lists: one descriptor per
// parameter (its id, its name cut to 128 characters, the range 0..1 of a normalised value,
// its default, its label as the unit, linear, and as `automatable` whether the plug-in offers it
// to the user: automatable, writable, neither hidden, a meter nor its program change), the
// parameter objects, and whether each is enabled (the first enabledCount offered ones are; one
// not offered never is). Message thread.
void buildParameterTable(juce::AudioPluginInstance& instance, int enabledCount, EffectParamTable& table,
                         std::vector<juce::AudioProcessorParameter*>& parameters, std::vector<bool>& enabled);
} // namespace ovra::hosted
