#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// The change of one host Macro: its target (a stable control address as scope and id; both
// empty for an unmapped Macro) and its value (0..1) before and after. Built by the caller
// with the new side; the processor's Macro mapping fills in the old side.
struct HostSlotMappingChange
{
    int slot = 0; // the Macro number 1..64
    juce::String oldScope;
    juce::String oldId;
    juce::String newScope;
    juce::String newId;
    float oldValue = 0.0f;
    float newValue = 0.0f;
};
} // namespace ovra
