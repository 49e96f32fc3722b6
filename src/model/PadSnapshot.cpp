/*
 * Copies a pad's content into a plain record and writes it back to a pad. Capture takes many
 * numbers from the mirror and the rest through the pad's getters or its tree; apply writes to the
 * tree directly or through the pad's setters, without undo. The table fields travel as a list
 * without names, so both directions must walk the same field table with the same filter.
 */
#include "model/PadSnapshot.h"

#include "model/Identifiers.h"
#include "model/PadFields.h"
#include "model/PadParameters.h"

namespace ovra
{
// Values taken from the mirror are those the audio thread reads, so a field the mirror clamps is
// captured clamped.
PadSnapshot PadSnapshot::capture(const PadParameters& pad)
{
    using F = PadMirrorField;
    const auto& tree = pad.getTree();
    const auto& mirror = pad.mirror();

    PadSnapshot s;
    // The tree holds the id whole; the audio thread's block cannot hold an overlong one.
    s.sampleId = pad.getSampleId();
    s.padName = pad.getPadName();
    s.sampleSource = pad.getSampleSource();
    // A separate flag keeps a stored hash of 0 distinct from no hash.
    if (tree.hasProperty(ids::padContentHash))
    {
        s.padContentHash = static_cast<juce::int64>(tree.getProperty(ids::padContentHash));
        s.hasContentHash = true;
    }

    // Position in the list is the sole link between value and field; apply relies on this order.
    for (const auto& field : padFields())
    {
        if (!field.inSnapshot)
            continue;
        if (field.kind == PadFieldKind::integer)
            s.tableFields.emplace_back(mirror.getInt(field.mirror));
        else
            s.tableFields.emplace_back(static_cast<double>(mirror.getFloat(field.mirror)));
    }
    s.finePitchCents = mirror.getFloat(F::finePitchCents);
    s.turntableCleanPitch = mirror.getFloat(F::turntableCleanPitch);

    s.turntableBaseRpm = pad.getTurntableBaseRpm();
    s.turntablePitch = pad.getTurntablePitch();
    s.inputGainDb = pad.getInputGainDb();

    s.channelAssignment = mirror.getInt(F::channelAssignment);
    s.mixGroup = mirror.getInt(F::mixGroup);
    s.audioMode = mirror.getInt(F::audioMode);
    s.triggerMode = mirror.getInt(F::triggerMode);
    s.pitchMode = mirror.getInt(F::pitchMode);

    s.hasBpm = pad.hasPadBpm();
    s.padBpm = pad.getPadBpm();
    s.padBpmManual = pad.isPadBpmManual();
    s.hasKey = pad.hasPadKey();
    s.padKey = pad.getPadKey();
    s.padKeyManual = pad.isPadKeyManual();

    s.regions = pad.getRegions();
    s.cuePoints = pad.getCuePoints();
    return s;
}

// The batch opens before the first write and lasts to the end of the method. The local tree is a
// handle to the pad's own node, and an invalid one leaves the pad untouched.
void PadSnapshot::apply(PadParameters& pad) const
{
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto tree = pad.getTree();
    if (!tree.isValid())
        return;

    // Comes before the other writes, so the snapshot's values are the ones that remain.
    pad.resetSampleInfo(sampleId);

    // Empty text removes the property instead of storing an empty string, so the target keeps no
    // old name or source.
    const auto setOrRemoveText = [&tree](const juce::Identifier& property, const juce::String& text)
    {
        if (text.isNotEmpty())
            tree.setProperty(property, text, nullptr);
        else
            tree.removeProperty(property, nullptr);
    };
    setOrRemoveText(ids::padName, padName);
    setOrRemoveText(ids::sampleSource, sampleSource);

    if (hasContentHash)
        tree.setProperty(ids::padContentHash, static_cast<juce::int64>(padContentHash), nullptr);
    else
        tree.removeProperty(ids::padContentHash, nullptr);

    // The position advances for snapshot fields only. If the list is too short, the remaining
    // fields keep the pad's current values.
    size_t next = 0;
    for (const auto& field : padFields())
        if (field.inSnapshot && next < tableFields.size())
            tree.setProperty(*field.property, tableFields[next++], nullptr);
    // Limits apply on writing, not in the record: 150 cents is stored as 100.
    tree.setProperty(ids::finePitchCents, static_cast<double>(juce::jlimit(-100.0f, 100.0f, finePitchCents)),
                     nullptr);
    tree.setProperty(ids::turntableCleanPitch,
                     static_cast<double>(juce::jlimit(-120.0f, 120.0f, turntableCleanPitch)), nullptr);
    // Any other speed is skipped, and the pad keeps the one it had.
    if (turntableBaseRpm == 33 || turntableBaseRpm == 45 || turntableBaseRpm == 78)
        tree.setProperty(ids::turntableBaseRpm, turntableBaseRpm, nullptr);
    tree.setProperty(ids::turntablePitch, static_cast<double>(juce::jlimit(-32.0f, 32.0f, turntablePitch)),
                     nullptr);
    tree.setProperty(ids::inputGainDb, juce::jlimit(0, 40, static_cast<int>(inputGainDb)), nullptr);

    // Channel first, then the group the snapshot carries; the routing word ends as the pair.
    pad.setChannelAssignment(channelAssignment);
    pad.setMixGroup(mixGroup);

    pad.setAudioMode(audioMode);
    pad.setTriggerMode(triggerMode);
    pad.setPitchMode(pitchMode);

    // Without a tempo both properties are removed, so the target's earlier tempo and manual mark
    // do not survive the copy. The key below is handled likewise.
    if (hasBpm)
    {
        tree.setProperty(ids::padBpm, padBpm, nullptr);
        tree.setProperty(ids::padBpmManual, padBpmManual, nullptr);
    }
    else
    {
        tree.removeProperty(ids::padBpm, nullptr);
        tree.removeProperty(ids::padBpmManual, nullptr);
    }

    if (hasKey)
    {
        tree.setProperty(ids::padKey, padKey, nullptr);
        tree.setProperty(ids::padKeyManual, padKeyManual, nullptr);
    }
    else
    {
        tree.removeProperty(ids::padKey, nullptr);
        tree.removeProperty(ids::padKeyManual, nullptr);
    }

    // Clearing avoids creating an empty regions child, which replaceRegions would add.
    // replaceCuePoints handles an empty list itself and needs no such branch.
    if (!regions.empty())
        pad.replaceRegions(regions);
    else
        pad.clearRegions();

    pad.replaceCuePoints(cuePoints);
}
} // namespace ovra
