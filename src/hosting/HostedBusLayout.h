#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra::hosted
{
// The bus layout an effect slot asks of a plug-in: the first input and the first output bus
// stereo, every other bus off. When the plug-in refuses, its own layout with the first input
// and output bus made stereo is asked for once more (its answer is not checked).
void applyEffectBusLayout(juce::AudioPluginInstance& instance);

// The layout a pad instrument asks of a plug-in: every input bus off, the first output bus
// stereo, every other output off; on refusal its own layout with the first output made stereo.
void applyInstrumentBusLayout(juce::AudioPluginInstance& instance);

// The plug-in has an output bus with at least one channel.
bool hasUsableOutput(const juce::AudioPluginInstance& instance);
} // namespace ovra::hosted
