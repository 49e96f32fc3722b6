#include "processor/PluginProcessor.h"

namespace ovra
{
// Saving and restoring the processor's state for a plug-in host comes with the host-state
// work; until then a host receives an empty chunk and a chunk it hands back is ignored.

void PluginProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    destData.reset();
}

void PluginProcessor::setStateInformation(const void*, int)
{
}
} // namespace ovra
