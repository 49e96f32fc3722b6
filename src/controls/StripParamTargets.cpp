/*
 * Turns mixer strip fields into control descriptors that read and write the strip stores.
 * registerStripParams walks the fields and tiers and hands each pair to registerOne, which joins
 * address, label, range and callbacks. A write passes stripTargetIsLive, then
 * StripParamCommand::apply, then onChange; a read goes through readStripField, which gives a
 * neutral value when the target has no store.
 */
#include "controls/StripParamTargets.h"

#include "controls/AssignAddresses.h"
#include "model/IPadManager.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <algorithm>

namespace ovra
{
namespace
{
// Linear gain of +12 dB: 10^(12/20) is about 3.981.
constexpr float stripFaderTop = 3.9810717f;
constexpr int stripFaderField = 6;

struct StripFieldRange
{
    const char* unit;
    float min;
    float max;
    float defaultValue;
};

// Fields 1 to 4 are the EQ bands, 5 the compressor and 6 the fader; a number outside 0..5 gets the
// fader's range.
StripFieldRange rangeOfStripField(int field)
{
    if (field == 0)
        return {"dB", -24.0f, 24.0f, 0.0f};
    if (field >= 1 && field <= 4)
        return {"dB", -12.0f, 12.0f, 0.0f};
    if (field == 5)
        return {"", 0.0f, 1.0f, 0.0f};
    return {"", 0.0f, stripFaderTop, 1.0f};
}

// Refuses field 0 on pads and an index outside the pad or group numbers; the master ignores its
// index.
bool stripTargetIsLive(const StripParamStores& stores, StripParamCommand::Tier tier, int index, int field)
{
    switch (tier)
    {
        case StripParamCommand::Tier::pad:
            return stores.pads != nullptr && field != 0 && isValidPadNumber(index);
        case StripParamCommand::Tier::group:
            return stores.groups != nullptr && MixerGroups::isGroupNumber(index);
        case StripParamCommand::Tier::master:
            return stores.master != nullptr;
    }
    return false;
}

PadMirrorField padStripMirrorField(int field)
{
    static const PadMirrorField fields[] = {PadMirrorField::stripEqHi,  PadMirrorField::stripEqHiMid,
                                            PadMirrorField::stripEqLoMid, PadMirrorField::stripEqLow,
                                            PadMirrorField::stripComp,  PadMirrorField::stripFader};
    // Fields count from 1 and the array from 0: field 5 reads entry 4, stripComp. The clamp keeps
    // a stray number inside the array.
    return fields[std::clamp(field, 1, 6) - 1];
}

float readStripField(const StripParamStores& stores, StripParamCommand::Tier tier, int index, int field)
{
    if (tier == StripParamCommand::Tier::master && stores.master != nullptr)
        return stores.master->getParam(static_cast<StripField>(field));
    if (tier == StripParamCommand::Tier::group && stores.groups != nullptr &&
        MixerGroups::isGroupNumber(index))
        return stores.groups->getStripParam(index, static_cast<StripField>(field));
    if (tier == StripParamCommand::Tier::pad && stores.pads != nullptr && isValidPadNumber(index) &&
        field >= 1 && field <= 6)
        return stores.pads->padParameters(index).mirror().getFloat(padStripMirrorField(field));
    // Unity for the fader and 0 for the rest, the same values as the defaults in
    // rangeOfStripField.
    return field == stripFaderField ? 1.0f : 0.0f;
}

juce::String stripTargetLabel(StripParamCommand::Tier tier, int index, int field)
{
    // Drops the label's first word so that the tier's own name can take its place; a label without
    // a space leaves nothing.
    const auto word = stripParamLabel(0, field).fromFirstOccurrenceOf(" ", false, false);
    switch (tier)
    {
        case StripParamCommand::Tier::pad:
            return "Pad " + juce::String(index + 1) + " " + word;
        case StripParamCommand::Tier::group:
            return "Group " + juce::String(index) + " " + word;
        case StripParamCommand::Tier::master:
            break;
    }
    return "Master " + word;
}
} // namespace

float masterFaderFromNormalized(float position)
{
    const float x = std::clamp(position * 127.0f, 0.0f, 127.0f);
    // Two straight lines meet at step 64 with gain 1: position 32/127 gives 0.5, and position 1
    // gives 3.981.
    return x <= 64.0f ? x / 64.0f : 1.0f + (x - 64.0f) / 63.0f * (stripFaderTop - 1.0f);
}

float masterFaderToNormalized(float gain)
{
    const float g = std::clamp(gain, 0.0f, stripFaderTop);
    if (g <= 1.0f)
        return 64.0f * g / 127.0f;
    // Inverse of the upper line: gain 2 gives (1 / 2.981 * 63 + 64) / 127, about 0.67.
    return ((g - 1.0f) / (stripFaderTop - 1.0f) * 63.0f + 64.0f) / 127.0f;
}

void registerOne(ControlRegistry& registry, const StripParamStores& stores, StripParamCommand::Tier tier, int index,
                 int field, std::function<void()> onChange)
{
    const auto range = rangeOfStripField(field);
    ControlDescriptor descriptor;
    // The cast needs Tier and DeskTier to number their tiers alike.
    descriptor.address = assignTargets::deskAddress(static_cast<assignTargets::DeskTier>(tier), index, field);
    descriptor.label = stripTargetLabel(tier, index, field);
    descriptor.kind = ControlKind::continuous;
    descriptor.min = range.min;
    descriptor.max = range.max;
    descriptor.defaultValue = range.defaultValue;
    descriptor.unit = range.unit;
    if (tier == StripParamCommand::Tier::master && field == stripFaderField)
    {
        descriptor.fromNormalized = masterFaderFromNormalized;
        descriptor.toNormalized = masterFaderToNormalized;
    }
    // Holds its own copy of the stores struct, so the caller's may go; the objects it points to
    // must still exist whenever the control is used.
    descriptor.setter = [stores, tier, index, field, onChange = std::move(onChange)](float value)
    {
        if (!stripTargetIsLive(stores, tier, index, field))
            return;
        StripParamCommand::apply(stores, tier, index, field, value);
        if (onChange)
            onChange();
    };
    descriptor.getter = [stores, tier, index, field] { return readStripField(stores, tier, index, field); };
    registry.registerControl(std::move(descriptor));
}

void registerStripParams(ControlRegistry& registry, const StripParamStores& stores, std::function<void()> onChange)
{
    // Registration order is by field first, then pads, groups and master within it; pads start at
    // field 1.
    for (int field = 0; field <= stripFaderField; ++field)
    {
        if (stores.pads != nullptr && field != 0)
            for (int pad = 0; pad < numPads; ++pad)
                registerOne(registry, stores, StripParamCommand::Tier::pad, pad, field, onChange);
        if (stores.groups != nullptr)
            for (int group = firstGroup; group <= lastGroup; ++group)
                registerOne(registry, stores, StripParamCommand::Tier::group, group, field, onChange);
        if (stores.master != nullptr)
            registerOne(registry, stores, StripParamCommand::Tier::master, 0, field, onChange);
    }
}
} // namespace ovra
