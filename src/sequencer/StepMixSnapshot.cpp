/*
 * Converts a stored mix into the per-pad overrides a song step plays with. snapshotOfStoredMix
 * reads the tree into one record and gives each pad's part to padMixOverrideOf. That function
 * pairs values with pad fields by position, then finds the setter for each field by its identifier
 * in the overrideFields table. Values that are not set leave the override's defaults in place.
 */
#include "sequencer/StepMixSnapshot.h"

#include "model/Identifiers.h"
#include "model/MixStateRecord.h"
#include "model/PadFields.h"
#include "model/PadNumbering.h"
#include "model/TreeValues.h"

#include <functional>

namespace ovra
{
namespace
{
// Where each voice value of a mix lands in a hit's override. Every pad field a mix carries
// that is not a strip value has its entry (the song step tests walk the field table).
struct OverrideField
{
    // Points at a shared identifier, which has to outlive the table; the lookup compares the
    // identifiers themselves, not the pointers.
    const juce::Identifier* property;
    std::function<void(PadMixOverride&, const juce::var&)> assign;
};

const std::vector<OverrideField>& overrideFields()
{
    // Each of these three helpers takes a pointer to a member and returns a setter that holds it
    // by value, so the setters stay valid after the helpers go out of scope.
    const auto number = [](float PadMixOverride::*member)
    {
        return [member](PadMixOverride& o, const juce::var& v)
        { o.*member = narrowToFloat(static_cast<double>(v)); };
    };
    const auto integer = [](int32_t PadMixOverride::*member)
    { return [member](PadMixOverride& o, const juce::var& v) { o.*member = toIntSaturating(v); }; };
    const auto flag = [](bool PadMixOverride::*member)
    { return [member](PadMixOverride& o, const juce::var& v) { o.*member = static_cast<bool>(v); }; };
    // Built once, on the first call, and then shared by later ones. A new voice field needs an
    // entry here, or the assertion in padMixOverrideOf fires.
    static const std::vector<OverrideField> fields{
        {&ids::volume, number(&PadMixOverride::volume)},
        {&ids::pan, number(&PadMixOverride::pan)},
        {&ids::filterCutoff, number(&PadMixOverride::filterCutoff)},
        {&ids::filterResonance, number(&PadMixOverride::filterResonance)},
        {&ids::filterEnvAmount, number(&PadMixOverride::filterEnvAmount)},
        {&ids::ssm2044Bypass, flag(&PadMixOverride::ssm2044Bypass)},
        {&ids::chebyshevPreset, integer(&PadMixOverride::chebyshevPreset)},
        {&ids::chebyshevBypass, flag(&PadMixOverride::chebyshevBypass)},
        {&ids::attackTime, integer(&PadMixOverride::attackTime)},
        {&ids::decayTime, integer(&PadMixOverride::decayTime)},
        {&ids::sustainLevel, integer(&PadMixOverride::sustainLevel)},
        {&ids::releaseTime, integer(&PadMixOverride::releaseTime)},
    };
    return fields;
}
} // namespace

PadMixOverride padMixOverrideOf(const PadMixRecord& record)
{
    PadMixOverride o;
    const auto& fields = mixPadFields();
    // Value k belongs to field k, so the record must be filled in the order of mixPadFields. The
    // second bound covers a record with fewer values than fields.
    for (size_t k = 0; k < fields.size() && k < record.values.size(); ++k)
    {
        const auto& value = record.values[k];
        // Strip values are no part of a hit's override, and a void value means the mix says
        // nothing about the field.
        if (fields[k]->stripField >= 0 || value.isVoid())
            continue;
        bool taken = false;
        for (const auto& entry : overrideFields())
            if (*entry.property == *fields[k]->property)
            {
                entry.assign(o, value);
                taken = true;
                break;
            }
        // A voice value a mix carries that the hits would not play.
        jassert(taken);
    }
    o.padMuted = record.padMuted;
    o.padSoloed = record.padSoloed;
    return o;
}

MixSnapshot snapshotOfStoredMix(const juce::ValueTree& mix, int mixId)
{
    MixSnapshot snapshot;
    snapshot.mixId = mixId;
    const auto record = readStoredMix(mix);
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& o = snapshot.pads[static_cast<size_t>(pad)];
        o = padMixOverrideOf(record.pads[static_cast<size_t>(pad)]);
        // soloCount has to agree with the padSoloed flags, so it is raised in the same pass that
        // fills the pads.
        if (o.padSoloed)
            ++snapshot.soloCount;
    }
    return snapshot;
}
} // namespace ovra
