/*
 * Routes one strip value to the pad, group or master store that holds it. Perform and undo both
 * end in applyValue, which hands the kept stores and target to the static apply and runs the
 * callback only after a successful write; a direct call of apply writes without the callback.
 * apply checks the field range first, then the store and, for a pad or group, the index.
 * stripParamLabel only builds text and touches no store.
 */
#include "model/StripParamCommand.h"

#include "model/IPadManager.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <utility>

namespace ovra
{
namespace
{
// Field 0 has no case and falls to the default, so a pad command for it returns false and changes
// nothing.
bool writePadStripField(PadParameters& pad, int field, float value)
{
    switch (field)
    {
        case 1:
            pad.setStripEqHi(value);
            return true;
        case 2:
            pad.setStripEqHiMid(value);
            return true;
        case 3:
            pad.setStripEqLoMid(value);
            return true;
        case 4:
            pad.setStripEqLow(value);
            return true;
        case 5:
            pad.setStripComp(value);
            return true;
        case 6:
            pad.setStripFader(value);
            return true;
        default:
            return false;
    }
}
} // namespace

StripParamCommand::StripParamCommand(const StripParamStores& stores, Tier tier, int index, int field,
                                     float oldValue, float newValue, std::function<void()> onApplied)
    : mOnApplied(std::move(onApplied))
    , mStores(stores)
    , mTier(tier)
    , mIndex(index)
    , mField(field)
    , mOldValue(oldValue)
    , mNewValue(newValue)
{
}

bool StripParamCommand::applyValue(float value)
{
    if (!apply(mStores, mTier, mIndex, mField, value))
        return false;
    // An empty function is allowed and skipped; the command still counts as applied.
    if (mOnApplied)
        mOnApplied();
    return true;
}

bool StripParamCommand::apply(const StripParamStores& stores, Tier tier, int index, int field, float value)
{
    // Checked before the cast, so only a number from 0 to stripFieldCount - 1 becomes a
    // StripField.
    if (field < 0 || field >= stripFieldCount)
        return false;
    const auto stripField = static_cast<StripField>(field);
    switch (tier)
    {
        case Tier::pad:
            if (stores.pads == nullptr || !isValidPadNumber(index))
                return false;
            return writePadStripField(stores.pads->padParameters(index), field, value);
        case Tier::group:
            if (stores.groups == nullptr || !MixerGroups::isGroupNumber(index))
                return false;
            stores.groups->setStripParam(index, stripField, value);
            return true;
        case Tier::master:
            if (stores.master == nullptr)
                return false;
            stores.master->setParam(stripField, value);
            return true;
    }
    // Reached only when the tier holds a number outside the three enumerators.
    return false;
}

juce::String stripParamLabel(int tier, int field)
{
    static const char* const tiers[] = {"Pad", "Group", "Master"};
    static const char* const words[] = {"Gain", "EQ Hi", "EQ Hi-Mid", "EQ Lo-Mid", "EQ Low", "Comp", "Fader"};
    // An unknown tier gives an empty name but the blank stays: tier 3 with field 1 reads " EQ Hi".
    const char* tierName = tier >= 0 && tier < 3 ? tiers[tier] : "";
    const char* word = field >= 0 && field < stripFieldCount ? words[field] : words[0];
    return juce::String(tierName) + " " + word;
}
} // namespace ovra
