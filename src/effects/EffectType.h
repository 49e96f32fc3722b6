#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// Effect type numbers 1..28 and the ids an `effectSlot` stores them under in its
// `effectType` property; 0 means no effect. 22 is the hosted plug-in.
inline constexpr int numEffectTypes = 28;
inline constexpr int hostedPluginEffectType = 22;

// The number of an effect type id, compared exactly (case-sensitive, whole text); 0 for
// any text that names no known effect.
int effectTypeFromId(const juce::String& id);

// The id of a type number; "none" outside 1..28.
juce::String effectIdFromType(int type);
} // namespace ovra
