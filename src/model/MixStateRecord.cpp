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

namespace ovra
{
namespace
{
// The pad fields a stored mix carries, in table order.
const std::vector<const PadField*>& mixPadFields()
{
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

// A stored value as the pad takes it: strip values sanitised like the strip setters, the other
// numbers as stored (within the setter's clamp where the field has one), flags and steps typed.
juce::var typedMixValue(const PadField& field, const juce::var& stored)
{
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
            record.values.push_back(
                typedMixValue(*field, MixPool::padMixValue(mix, pad, *field->property, neutralMixValue(*field))));
        record.padMuted = static_cast<bool>(MixPool::padMixValue(mix, pad, ids::padMuted, false));
        record.padSoloed = static_cast<bool>(MixPool::padMixValue(mix, pad, ids::padSoloed, false));
    }
    for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
        snapshot.strips[static_cast<size_t>(group)] = MixPool::readStrip(MixPool::findGroupMix(mix, group));
    snapshot.strips[MixStateRecord::masterEntry] = MixPool::readMasterMix(mix);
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
            if (record.values.size() == fields.size())
            {
                const PadParameters::ScopedMirrorBatch batch(parameters);
                auto& tree = parameters.getTree();
                for (size_t k = 0; k < fields.size(); ++k)
                {
                    const auto& property = *fields[k]->property;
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
        for (int k = 0; k < stripFieldCount; ++k)
            if (static_cast<StripField>(k) != StripField::fader)
                master->setParam(static_cast<StripField>(k), strip[static_cast<StripField>(k)]);
        master->setParam(StripField::fader, strip[StripField::fader]);
    }
}
} // namespace ovra
