#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra
{
// One parameter of an effect. Inside the program a parameter is addressed by its index in
// the effect's table; outside it (state, presets, control addresses) by its id.
struct EffectParamDescriptor
{
    juce::String id;   // property name under `effectParams`, part of the control address
    juce::String name; // knob label
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    juce::String unit; // may be empty
    // Skew of the normalised control mapping (1 = linear): a normalised position x maps to
    // minValue + x^(1/skew) * (maxValue - minValue).
    float skew = 1.0f;
    bool automatable = true;   // registered as a control target
    juce::StringArray choices; // one label per step of a stepped parameter; empty when continuous
};

// An effect's parameters in index order (at most 16 are used).
using EffectParamTable = std::vector<EffectParamDescriptor>;
} // namespace ovra
