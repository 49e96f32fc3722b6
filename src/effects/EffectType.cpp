/*
 * Translates between effect type numbers, the ids that stand for them in a chain's state and three
 * display texts, and holds the menu's order. The lookups share one constant table whose row
 * position is the type number less one: effectTypeFromId searches it by id, and the four name
 * functions reach a row through namesOf, which checks the range. An unknown number or id gets a
 * fallback value and no error.
 */
#include "effects/EffectType.h"

#include <array>

namespace ovra
{
namespace
{
struct TypeNames
{
    const char* id;
    const char* displayName;
    const char* menuName;
    const char* shortLabel;
};

// Indexed by type number - 1.
constexpr std::array<TypeNames, numEffectTypes> typeNames{{
    {"gain", "Gain", "Gain", "Gain"},
    {"monoMaker", "Mono Maker", "Mono Maker", "Utility"},
    {"stereoWidth", "Stereo Width", "Stereo Widener", "Stereo Width"},
    {"saturation", "Saturation", "Saturnator", "Saturation"},
    {"bitCrush", "Bit Crush", "OG Krush", "Bitcrusher"},
    {"sampleRateReduce", "Sample Rate Reduce", "Low Rez", "Downsampler"},
    {"graphicEq", "Graphic EQ", "Graphic EQ", "EQ"},
    {"qorx160Compressor", "QORX160 Compressor", "QORX160", "Compressor"},
    {"limiter", "Limiter", "Sky is the Limiter", "Limiter"},
    {"gate", "Gate", "Toll Gate", "Gate"},
    {"ducker", "Ducker", "Duck Down", "Ducker"},
    {"chorus", "Chorus", "Chorus", "Chorus"},
    {"flanger", "Flanger", "Tape Flange", "Flanger"},
    {"phaser", "Phaser", "Phase Invader", "Phaser"},
    {"autoWah", "Auto-Wah", "Wahmbulance", "Wah-Wah"},
    {"tremolo", "Tremolo", "Tremolux", "Tremolo"},
    {"delay", "Delay", "Delay's", "Delay"},
    {"stutter", "Stutter", "Fishsticks", "Stutter"},
    {"reverb", "Reverb", "Radora", "Reverb"},
    {"vinyl", "Vinyl", "Not So Velmor", "Vinyl"},
    {"tapeWobble", "Tape Wobble", "Tape Wobble Station", "Tape"},
    {"hostedPlugin", "Hosted Plugin", "Hosted Plugin", ""},
    {"qor560Eq", "QOR560 EQ", "QOR560 EQ", "EQ"},
    {"filter", "Filter", "Multi Filter", "Filter"},
    {"overCompensator", "Over-Compensator", "Over-Compensator", "Compressor"},
    {"trenShaper", "VORU Ridere", "VORU Ridere", "Transient"},
    {"zavidevedo", "Zavidevedo", "Zavidevedo", "VHS"},
    {"zavoz", "Zavoz", "Zavoz", "Sub"},
}};

const TypeNames* namesOf(int type) noexcept
{
    // Number 28 is the last valid one and reaches index 27; 0 and 29 give null, for which each
    // caller has its own fallback.
    if (type < 1 || type > numEffectTypes)
        return nullptr;
    return &typeNames[static_cast<std::size_t>(type - 1)];
}
} // namespace

int effectTypeFromId(const juce::String& id)
{
    // The match is exact, case included: "filter" sits at index 23 and gives 24, "Filter" gives 0.
    // chainHasActiveEffect reads slots through this, so after renaming an id, slots that hold the
    // old one count as unknown.
    for (std::size_t k = 0; k < typeNames.size(); ++k)
        if (id == typeNames[k].id)
            return static_cast<int>(k) + 1;
    return 0;
}

juce::String effectIdFromType(int type)
{
    const auto* names = namesOf(type);
    // No row has the id "none", so effectTypeFromId turns it back into 0.
    return names != nullptr ? juce::String(names->id) : juce::String("none");
}

juce::String effectDisplayName(int type)
{
    const auto* names = namesOf(type);
    return names != nullptr ? juce::String(names->displayName) : juce::String("?");
}

juce::String effectMenuName(int type)
{
    const auto* names = namesOf(type);
    return names != nullptr ? juce::String(names->menuName) : juce::String("?");
}

juce::String effectShortLabel(int type)
{
    const auto* names = namesOf(type);
    return names != nullptr ? juce::String(names->shortLabel) : juce::String();
}

const std::vector<int>& effectMenuOrder()
{
    // Holds 26 of the 28 types: 2, the mono maker, and 22, the hosted plug-in, are left out.
    // Numbers 23 and 24 follow the graphic EQ, 25 and 26 the compressor, so this is not type
    // order.
    static const std::vector<int> order{1,  3,  4,  5,  6,  7,  23, 24, 8,  25, 26, 9,  10,
                                        11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 27, 28};
    return order;
}
} // namespace ovra
