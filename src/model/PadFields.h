#pragma once

#include "model/PadMirrorField.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

namespace ovra
{
// Everything the program knows about each property of a `pad` tree, in one table: how the
// tree stores it, the default a new or reset pad gets, the clamp its setter applies, and how
// the audio thread's mirror loads it (including the value an absent property mirrors as,
// which for most fields is not the default: a property that is missing reads as 0).
enum class PadFieldKind
{
    boolean,
    number,  // stored as a double, used as a float
    integer,
    mode,    // stored as a text ("stereo", "gate" ...), mirrored as its number
    text,
};

// When writeDefaults writes the field.
enum class PadFieldDefault
{
    none,      // never written (optional properties)
    plain,     // the default below; overwritten by a reset
    keep,      // the default below, but a reset never overwrites it
    derived,   // computed by PadParameters from other fields (brightness, channel, group)
    stripOnly, // the default below, on pads only (multi instances carry no strip values)
    removedByReset, // optional, and a reset removes it (the multimode filter's absent state)
};

struct PadField
{
    const juce::Identifier* property = nullptr;
    PadFieldKind kind = PadFieldKind::number;
    PadFieldDefault defaultRule = PadFieldDefault::none;
    juce::var defaultValue;
    // The audio thread's copy; PadMirrorField::count for a field that is not mirrored.
    PadMirrorField mirror = PadMirrorField::count;
    // What the mirror loads when the property is missing from the tree.
    juce::var absent;
    // The setter's clamp (when clamped): a non-finite number becomes nonFinite (when it has
    // one), then low..high. mirrorClamps: the mirror applies the same rule to what it loads.
    bool clamped = false;
    double low = 0.0;
    double high = 0.0;
    bool hasNonFinite = false;
    double nonFinite = 0.0;
    bool mirrorClamps = false;
    // Copied into a stored mix (captureMix), from the mirror; strip values through their
    // strip field (StripField's number; -1 for the other fields).
    bool inMix = false;
    int stripField = -1;
    // Copied as it stands by a pad snapshot (PadSnapshot), from the mirror into the tree.
    bool inSnapshot = false;
    // Modes only: the text-to-number rule of the mirror.
    int32_t (*modeFromText)(const juce::String&) noexcept = nullptr;

    bool isMirrored() const noexcept { return mirror != PadMirrorField::count; }
    // The setter's rule applied to a value.
    double clampNumber(double value) const noexcept;
    int clampInteger(int value) const noexcept;
};

// Every field, in the order writeDefaults writes them (the optional ones last).
const std::vector<PadField>& padFields();
// The field of a property; null for a property that is not a pad field.
const PadField* findPadField(const juce::Identifier& property);
// The field of a mirror slot; null for count.
const PadField* findPadField(PadMirrorField field);
} // namespace ovra
