#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ovra
{
// The texts a plug-in drag carries: "hostedInstrument:" or "hostedEffectPlugin:" followed by
// the plug-in's identifier string. (The pads' own drag descriptors are not settled yet; this
// is the part of them that plug-in drags need.)
namespace DragDescriptor
{
inline constexpr const char* hostedInstrumentPrefix = "hostedInstrument:";
inline constexpr const char* hostedEffectPluginPrefix = "hostedEffectPlugin:";

inline juce::String makeHostedInstrument(const juce::String& identifier)
{
    return hostedInstrumentPrefix + identifier;
}

inline juce::String makeHostedEffectPlugin(const juce::String& identifier)
{
    return hostedEffectPluginPrefix + identifier;
}
} // namespace DragDescriptor
} // namespace ovra
