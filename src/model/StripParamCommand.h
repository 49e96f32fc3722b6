#pragma once

#include "model/StripField.h"

#include <juce_core/juce_core.h>

namespace ovra
{
class IPadManager;
class MasterStrip;
class MixerGroups;

// Where the mixer's strip values live; any of them may be missing.
struct StripParamStores
{
    IPadManager* pads = nullptr;
    MixerGroups* groups = nullptr;
    MasterStrip* master = nullptr;
};

// One strip field written directly, with no undo step: live control gestures and control
// targets use it, and an undoable strip edit wraps it.
class StripParamCommand
{
public:
    // 0 pad (0..31), 1 group (1..32), 2 master (index 0).
    enum class Tier : int
    {
        pad = 0,
        group = 1,
        master = 2,
    };

    // Writes the field of the strip; a missing store, a pad outside 0..31 or a group outside
    // 1..32 writes nothing. A pad's gain is its volume, which is not a strip field here.
    // False when nothing was written.
    static bool apply(const StripParamStores& stores, Tier tier, int index, int field, float value);
};

// "Pad", "Group" or "Master", a blank, then "Gain", "EQ Hi", "EQ Hi-Mid", "EQ Lo-Mid", "EQ Low",
// "Comp" or "Fader" for fields 0..6 (fields outside read as Gain).
juce::String stripParamLabel(int tier, int field);
} // namespace ovra
