#pragma once

#include "model/StripField.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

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

// One strip field of a pad, group or master strip from one value to another as an undo step:
// perform writes the new value, undo the old, each then calls the after-apply function. Live
// control gestures and control targets write through the static apply with no undo step.
class StripParamCommand : public juce::UndoableAction
{
public:
    // 0 pad (0..31), 1 group (1..32), 2 master (index 0).
    enum class Tier : int
    {
        pad = 0,
        group = 1,
        master = 2,
    };

    StripParamCommand(const StripParamStores& stores, Tier tier, int index, int field, float oldValue,
                      float newValue, std::function<void()> onApplied);

    // False, with nothing written, when the strip cannot take the field.
    bool perform() override { return applyValue(mNewValue); }
    bool undo() override { return applyValue(mOldValue); }
    int getSizeInUnits() override { return 128; }

    // Writes the field of the strip; a missing store, a pad outside 0..31 or a group outside
    // 1..32 writes nothing. A pad's gain is its volume, which is not a strip field here.
    // False when nothing was written.
    static bool apply(const StripParamStores& stores, Tier tier, int index, int field, float value);

private:
    bool applyValue(float value);

    std::function<void()> mOnApplied;
    StripParamStores mStores;
    Tier mTier;
    int mIndex;
    int mField;
    float mOldValue;
    float mNewValue;
};

// "Pad", "Group" or "Master", a blank, then "Gain", "EQ Hi", "EQ Hi-Mid", "EQ Lo-Mid", "EQ Low",
// "Comp" or "Fader" for fields 0..6 (fields outside read as Gain).
juce::String stripParamLabel(int tier, int field);
} // namespace ovra
