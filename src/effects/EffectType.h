#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra
{
// Effect type numbers 1..28 and the ids an `effectSlot` stores them under in its
// `effectType` property; 0 means no effect. 22 is the hosted plug-in, the other 27 are
// built in.
enum class EffectType : int32_t
{
    none = 0,
    gain = 1,
    monoMaker = 2,
    stereoWidth = 3,
    saturation = 4,
    bitCrush = 5,
    sampleRateReduce = 6,
    graphicEq = 7,
    qorx160Compressor = 8,
    limiter = 9,
    gate = 10,
    ducker = 11,
    chorus = 12,
    flanger = 13,
    phaser = 14,
    autoWah = 15,
    tremolo = 16,
    delay = 17,
    stutter = 18,
    reverb = 19,
    vinyl = 20,
    tapeWobble = 21,
    hostedPlugin = 22,
    qor560Eq = 23,
    filter = 24,
    overCompensator = 25,
    trenShaper = 26,
    zavidevedo = 27,
    zavoz = 28,
};

inline constexpr int numEffectTypes = 28;
inline constexpr int noEffectType = static_cast<int>(EffectType::none);
inline constexpr int hostedPluginEffectType = static_cast<int>(EffectType::hostedPlugin);

// True for 1..28, the numbers that name an effect; false for none and for numbers outside.
constexpr bool isEffectTypeNumber(int type) noexcept
{
    return type >= 1 && type <= numEffectTypes;
}

// The number stored for a type.
constexpr int effectTypeNumber(EffectType type) noexcept
{
    return static_cast<int>(type);
}

// The number of an effect type id, compared exactly (case-sensitive, whole text); 0 for
// any text that names no known effect ("none" included).
int effectTypeFromId(const juce::String& id);

// The id of a type number; "none" outside 1..28.
juce::String effectIdFromType(int type);

// The three names the user sees: the display name and the menu name ("?" outside 1..28)
// and the short label (empty for the hosted plug-in and outside 1..28).
juce::String effectDisplayName(int type);
juce::String effectMenuName(int type);
juce::String effectShortLabel(int type);

// The order in which menus offer the built-in effects: 26 numbers, without the mono maker
// and the hosted plug-in. Built once, on first use.
const std::vector<int>& effectMenuOrder();
} // namespace ovra
