#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra
{
// One change of one host Macro slot. The old fields are filled in when the batch is checked.
struct MacroSlotChange
{
    int32_t slot = 0; // 1..64
    juce::String oldScope;
    juce::String oldId;
    juce::String newScope; // empty together with newId: the slot is unmapped
    juce::String newId;
    float oldValue = 0.0f;
    float newValue = 0.0f; // kept at oldValue for Map and Clear
};
} // namespace ovra
