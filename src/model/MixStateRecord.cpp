/*
 * Moves a mix between the live objects, a stored mix tree and a MixStateRecord held by value. Both
 * readers fill a pad's values by walking mixPadFields(), and installMix pairs them with that list
 * again by index, so its order fixes what each entry means. readLiveMix keeps the pads' raw
 * properties, with void for an absent one, while readStoredMix fills gaps with neutral values and
 * types the rest.
 */
#include "model/MixStateRecord.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadFields.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{
const std::vector<const PadField*>& mixPadFields()
{
    // Built on the first call and kept until the program ends. It holds pointers into the
    // padFields() table, so that table's entries must not move afterwards.
    static const std::vector<const PadField*> fields = []
    {
        std::vector<const PadField*> list;
        for (const auto& field : padFields())
            if (field.inMix)
                list.push_back(&field);
        return list;
    }();
    return fields;
}

juce::var mixRecordValue(const PadMixRecord& record, const juce::Identifier& property)
{
    const auto& fields = mixPadFields();
    // The second bound covers a record without values, as readLiveMix leaves it when the pad
    // manager or the sequencer is null.
    for (size_t k = 0; k < fields.size() && k < record.values.size(); ++k)
        if (*fields[k]->property == property)
            return record.values[k];
    return {};
}

StripValues padStripOf(const PadMixRecord& record)
{
    StripValues strip;
    const auto& fields = mixPadFields();
    for (size_t k = 0; k < fields.size() && k < record.values.size(); ++k)
    {
        const int stripField = fields[k]->stripField;
        // Fields outside the strip have a negative stripField. A void value is skipped too, so the
        // strip keeps its initial value there.
        if (stripField < 0 || record.values[k].isVoid())
            continue;
        const auto field = static_cast<StripField>(stripField);
        strip[field] = sanitiseStripValue(field, narrowToFloat(static_cast<double>(record.values[k])));
    }
    strip[StripField::gain] = 0.0f;
    return strip;
}

namespace
{

// The values of a stored mix that the audio thread plays as they stand: level, pan, the envelope
// steps and the waveshaper preset. An edited project may hold anything there (1e9, not a number):
// such a value is recalled within the range the pad's controls give it, the neutral value for one
// that is not a number at all.
struct RecallLimit
{
    const juce::Identifier* property;
    // Both bounds are inclusive, and low must not exceed high, which std::clamp requires.
    double low;
    double high;
};

// A null result means the field has no range in this table; typedMixValue then goes on to its
// strip and kind rules.
const RecallLimit* recallLimitOf(const juce::Identifier& property)
{
    static const RecallLimit limits[] = {{&ids::volume, 0.0, 1.0},         {&ids::pan, -1.0, 1.0},
                                         {&ids::attackTime, 0.0, 31.0},    {&ids::decayTime, 0.0, 31.0},
                                         {&ids::sustainLevel, 0.0, 31.0},  {&ids::releaseTime, 0.0, 31.0},
                                         {&ids::chebyshevPreset, 1.0, 4.0}};
    for (const auto& limit : limits)
        if (*limit.property == property)
            return &limit;
    return nullptr;
}

juce::var recalledWithin(const PadField& field, const RecallLimit& limit, const juce::var& stored,
                         const juce::var& neutral)
{
    // The cast to double would read these as 0, which is within range for volume and so would pass
    // as a real level. Not-a-number sends them to the neutral value instead.
    const bool unreadable = stored.isVoid() || stored.isObject() || stored.isArray() || stored.isBinaryData();
    const auto value = unreadable ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(stored);
    if (!std::isfinite(value))
        return neutral;
    // Clamping comes before the integer cast, which is undefined for a double beyond the range of
    // int: a stored 1e12 for decayTime comes down to 31 first. Infinity never gets here, since the
    // test above gives it the neutral value.
    const auto within = std::clamp(value, limit.low, limit.high);
    if (field.kind == PadFieldKind::integer)
        return static_cast<int>(within);
    return within;
}

// A stored value as the pad takes it: strip values sanitised like the strip setters, level, pan,
// envelope and preset within their ranges, the other numbers as stored (within the setter's
// clamp where the field has one), flags and steps typed.
juce::var typedMixValue(const PadField& field, const juce::var& stored, const juce::var& neutral)
{
    // Checked first, so a field with a range in the table is settled here whatever its stripField
    // or kind.
    if (const auto* limit = recallLimitOf(*field.property))
        return recalledWithin(field, *limit, stored, neutral);
    if (field.stripField >= 0)
    {
        const auto strip = static_cast<StripField>(field.stripField);
        return static_cast<double>(sanitiseStripValue(strip, narrowToFloat(static_cast<double>(stored))));
    }
    switch (field.kind)
    {
        case PadFieldKind::boolean:
            return static_cast<bool>(stored);
        case PadFieldKind::integer:
            return toIntSaturating(stored);
        case PadFieldKind::number:
        case PadFieldKind::mode:
        case PadFieldKind::text:
            break;
    }
    const auto value = static_cast<double>(stored);
    return field.clamped ? field.clampNumber(value) : value;
}

// Strip fields take the default that group and master strips use, not the pad table's
// defaultValue, so neutral means the same on every strip.
juce::var neutralMixValue(const PadField& field)
{
    if (field.stripField >= 0)
        return static_cast<double>(stripFieldDefault(static_cast<StripField>(field.stripField)));
    return field.defaultValue;
}
} // namespace

MixStateRecord readLiveMix(IPadManager* pads, SequencerState* sequencer, MixerGroups* groups, MasterStrip* master)
{
    MixStateRecord snapshot;
    if (pads != nullptr && sequencer != nullptr)
    {
        for (int pad = 0; pad < numPads; ++pad)
        {
            const auto& tree = pads->padParameters(pad).getTree();
            auto& record = snapshot.pads[static_cast<size_t>(pad)];
            // An absent property is pushed as void and not left out; otherwise the later values
            // would shift and no longer match their fields by index.
            for (const auto* field : mixPadFields())
                record.values.push_back(tree.getProperty(*field->property));
            record.padMuted = sequencer->isPadMuted(pad);
            record.padSoloed = sequencer->isPadSoloed(pad);
        }
    }
    if (groups != nullptr)
        for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
            snapshot.strips[static_cast<size_t>(group)] = groups->readStrip(group);
    if (master != nullptr)
        snapshot.strips[MixStateRecord::masterEntry] = master->readStrip();
    return snapshot;
}

MixStateRecord readStoredMix(const juce::ValueTree& mix)
{
    MixStateRecord snapshot;
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& record = snapshot.pads[static_cast<size_t>(pad)];
        for (const auto* field : mixPadFields())
        {
            // Used twice: as the fallback when the mix lacks the pad or the property, and as the
            // replacement when a ranged value is present but not a finite number.
            const auto neutral = neutralMixValue(*field);
            record.values.push_back(
                typedMixValue(*field, MixPool::padMixValue(mix, pad, *field->property, neutral), neutral));
        }
        record.padMuted = static_cast<bool>(MixPool::padMixValue(mix, pad, ids::padMuted, false));
        record.padSoloed = static_cast<bool>(MixPool::padMixValue(mix, pad, ids::padSoloed, false));
    }
    // MixPool's strip readers do not clamp, so the field ranges are applied here, to the group
    // strips and the master alike.
    const auto sanitised = [](StripValues values)
    {
        for (int k = 0; k < stripFieldCount; ++k)
        {
            const auto field = static_cast<StripField>(k);
            values[field] = sanitiseStripValue(field, values[field]);
        }
        return values;
    };
    // Every group gets a strip. One the mix does not hold gives an invalid entry, which reads as
    // the defaults, so installing the record resets that live group and does not leave its old
    // values standing.
    for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
        snapshot.strips[static_cast<size_t>(group)] =
            sanitised(MixPool::readStrip(MixPool::findGroupMix(mix, group)));
    snapshot.strips[MixStateRecord::masterEntry] = sanitised(MixPool::readMasterMix(mix));
    return snapshot;
}

void installMix(const MixStateRecord& snapshot, IPadManager* pads, SequencerState* sequencer, MixerGroups* groups,
                MasterStrip* master)
{
    const auto& fields = mixPadFields();
    if (pads != nullptr && sequencer != nullptr)
    {
        for (int pad = 0; pad < numPads; ++pad)
        {
            const auto& record = snapshot.pads[static_cast<size_t>(pad)];
            auto& parameters = pads->padParameters(pad);
            // A record without values leaves the pad's tree as it is, since its entries could not
            // be paired with the fields. Mute and solo are still written.
            if (record.values.size() == fields.size())
            {
                // Must span all property writes of this pad. It ends with this block, before mute
                // and solo, which go to the sequencer and not to this tree.
                const PadParameters::ScopedMirrorBatch batch(parameters);
                auto& tree = parameters.getTree();
                for (size_t k = 0; k < fields.size(); ++k)
                {
                    const auto& property = *fields[k]->property;
                    // Setting a void value would leave the property present, and a later
                    // hasProperty test would find it although the recorded pad had none.
                    if (record.values[k].isVoid())
                        tree.removeProperty(property, nullptr);
                    else
                        tree.setProperty(property, record.values[k], nullptr);
                }
            }
            sequencer->setPadMuted(pad, record.padMuted);
            sequencer->setPadSoloed(pad, record.padSoloed);
        }
    }

    // setStripParam drops a property set to its default, so a neutral strip also removes the node
    // of a group with no name or colour. Names and colours are not in the record and stay as they
    // are.
    if (groups != nullptr)
        for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
            for (int k = 0; k < stripFieldCount; ++k)
            {
                const auto field = static_cast<StripField>(k);
                groups->setStripParam(group, field, snapshot.strips[static_cast<size_t>(group)][field]);
            }

    if (master != nullptr)
    {
        const auto& strip = snapshot.strips[MixStateRecord::masterEntry];
        // The fader is held back so that the master's other values are in place before its gain
        // changes.
        for (int k = 0; k < stripFieldCount; ++k)
            if (static_cast<StripField>(k) != StripField::fader)
                master->setParam(static_cast<StripField>(k), strip[static_cast<StripField>(k)]);
        master->setParam(StripField::fader, strip[StripField::fader]);
    }
}
} // namespace ovra
