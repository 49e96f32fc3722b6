/*
 * Turns desk coordinates (a tier or slot, an index, and a field or button number) into stable
 * control addresses. The scope text comes from the tier or the desk slot, the id text from
 * deskStripFieldId or deskButtonName. The functions keep no state and register nothing; a missing
 * scope or id shows up later, when isValid rejects the address.
 */
#include "controls/AssignAddresses.h"

#include "model/Identifiers.h"

namespace ovra::assignTargets
{
namespace
{
constexpr unsigned deskSlotCount = 32;

juce::String deskSlotScope(unsigned slot)
{
    return "desk." + juce::String(static_cast<int>(slot));
}
} // namespace

juce::String deskStripFieldId(int field)
{
    switch (field)
    {
        case 1:
            return ids::stripEqHi.toString();
        case 2:
            return ids::stripEqHiMid.toString();
        case 3:
            return ids::stripEqLoMid.toString();
        case 4:
            return ids::stripEqLow.toString();
        case 5:
            return ids::stripComp.toString();
        case 6:
            return ids::stripFader.toString();
        default:
            return ids::stripGain.toString();
    }
}

juce::String deskButtonName(int button)
{
    static const char* const names[] = {"mute", "solo", "groupDown", "groupUp"};
    // The range test comes first, so -1 or 4 never indexes the array; the empty name then makes an
    // address that isValid refuses.
    return button >= 0 && button < 4 ? juce::String(names[button]) : juce::String();
}

ControlAddress deskAddress(DeskTier tier, int index, int field)
{
    juce::String scope;
    if (tier == DeskTier::pad)
        scope = padScope(index);
    else if (tier == DeskTier::group)
        scope = groupScope(index);
    else if (tier == DeskTier::master)
        scope = "master";
    return ControlAddress::stable(scope, deskStripFieldId(field));
}

ControlAddress tierButtonAddress(DeskTier tier, int index, int button)
{
    if (tier == DeskTier::pad)
        return ControlAddress::stable(padScope(index), deskButtonName(button));
    if (tier == DeskTier::group && (button == 0 || button == 1))
        return ControlAddress::stable(groupScope(index), deskButtonName(button));
    return {};
}

ControlAddress deskSlotParamAddress(unsigned slot, int field)
{
    // Without this guard slot 32 would give the scope "desk.32", which isValid accepts, because it
    // only checks that both texts are non-empty.
    if (slot >= deskSlotCount)
        return {};
    return ControlAddress::stable(deskSlotScope(slot), deskStripFieldId(field));
}

ControlAddress deskSlotButtonAddress(unsigned slot, int button)
{
    if (slot >= deskSlotCount)
        return {};
    return ControlAddress::stable(deskSlotScope(slot), deskButtonName(button));
}
} // namespace ovra::assignTargets
