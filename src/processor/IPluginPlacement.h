#pragma once

#include "model/EffectChainTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace ovra
{
// Where the screens put a hosted plug-in: an effect appended to a chain, an instrument on a
// pad, each as one undo step of the controller behind it. Message thread.
class IPluginPlacement
{
public:
    virtual ~IPluginPlacement() = default;

    // Appends a plug-in effect slot for the described plug-in to the chain of a pad (0..31), a
    // group (1..32) or the master at the lowest free position. The new slot's instance id, or
    // 0 when the description names no plug-in or the chain is full.
    virtual int64_t addHostedEffect(EffectChainTarget target, int index,
                                    const juce::PluginDescription& description) = 0;
    // Puts the described instrument plug-in on a pad (0..31); false when refused.
    virtual bool setPadInstrument(int pad, const juce::PluginDescription& description) = 0;
};
} // namespace ovra
