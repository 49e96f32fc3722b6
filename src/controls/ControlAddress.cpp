/*
 * Makes, checks, prints and orders control addresses, the keys of the registry's maps. The kind
 * decides which fields matter: scope and id for a stable address, family and slot for a positional
 * one. Validity, equality and ordering all switch on it and ignore the other fields. Building an
 * address checks nothing, so a caller that needs a usable one asks isValid.
 */
#include "controls/ControlAddress.h"

#include <iterator>

namespace ovra
{
// These counts bound the slots isValid accepts: with 8 pads, slot 7 is valid and slot 8 is not.
// They sum to 51.
int positionalSlotCount(ControlFamily family) noexcept
{
    switch (family)
    {
        case ControlFamily::button:
            return 29;
        case ControlFamily::transport:
            return 3;
        case ControlFamily::pad:
            return 8;
        case ControlFamily::fader:
            return 8;
        case ControlFamily::knob:
            return 3;
    }
    // A value outside the enum has no slots, so no address of that family is valid.
    return 0;
}

ControlAddress ControlAddress::stable(const juce::String& scope, const juce::String& id)
{
    ControlAddress address;
    address.kind = ControlAddressKind::stableIdentity;
    address.scope = scope;
    address.id = id;
    return address;
}

ControlAddress ControlAddress::positional(ControlFamily family, int slot)
{
    ControlAddress address;
    address.kind = ControlAddressKind::positionalSlot;
    address.family = family;
    address.slot = slot;
    return address;
}

bool ControlAddress::isValid() const noexcept
{
    switch (kind)
    {
        case ControlAddressKind::stableIdentity:
            return scope.isNotEmpty() && id.isNotEmpty();
        case ControlAddressKind::positionalSlot:
            return static_cast<int>(family) <= static_cast<int>(ControlFamily::knob) && slot >= 0 &&
                   slot < positionalSlotCount(family);
        case ControlAddressKind::none:
            break;
    }
    return false;
}

juce::String ControlAddress::toString() const
{
    if (!isValid())
        return "<invalid>";
    // The slot is printed as stored, from 0: the control labelled "Fader 1" prints as "Fader 0".
    if (kind == ControlAddressKind::stableIdentity)
        return scope + "/" + id;
    static const char* const words[] = {"Button", "Transport", "Pad", "Fader", "Knob"};
    const auto familyIndex = static_cast<size_t>(family);
    const juce::String word = familyIndex < std::size(words) ? words[familyIndex] : "Unknown";
    return word + " " + juce::String(slot);
}

bool ControlAddress::operator==(const ControlAddress& other) const noexcept
{
    if (kind != other.kind)
        return false;
    switch (kind)
    {
        case ControlAddressKind::stableIdentity:
            return scope == other.scope && id == other.id;
        case ControlAddressKind::positionalSlot:
            return family == other.family && slot == other.slot;
        case ControlAddressKind::none:
            break;
    }
    return true;
}

// A strict ordering that agrees with operator==: two addresses are equal exactly when neither is
// less. The maps rely on this to find a key again. The kind is compared first, so positional
// addresses sort before stable ones.
bool ControlAddress::operator<(const ControlAddress& other) const noexcept
{
    if (kind != other.kind)
        return kind < other.kind;
    switch (kind)
    {
        case ControlAddressKind::stableIdentity:
        {
            // juce::String compares character by character, which is code point order.
            const int byScope = scope.compare(other.scope);
            // The id decides only within one scope. Numbers compare as text, so "pad.10" sorts
            // before "pad.2".
            return byScope != 0 ? byScope < 0 : id.compare(other.id) < 0;
        }
        case ControlAddressKind::positionalSlot:
            return family != other.family ? family < other.family : slot < other.slot;
        case ControlAddressKind::none:
            break;
    }
    // Two empty addresses are equal, so neither may be less.
    return false;
}

juce::String padScope(int pad)
{
    return "pad." + juce::String(pad);
}

juce::String groupScope(int group)
{
    return "group." + juce::String(group);
}
} // namespace ovra
