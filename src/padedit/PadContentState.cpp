/*
 * Gathers what makes up a pad's sound into one value and writes it back. Capture reads the pad,
 * its mirror and its tree, and takes the tree's shape as well. Applying runs in a fixed order
 * within one mirror batch: sample reset first, then the separate values, then the captured shape.
 */
#include "padedit/PadContentState.h"

#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "padedit/TimestretchTags.h"

namespace ovra
{
PadContentState PadContentState::capture(const PadParameters& pad)
{
    using F = PadMirrorField;
    const auto& tree = pad.getTree();
    const auto& mirror = pad.mirror();

    PadContentState state;
    state.sampleId = pad.sampleIdSnapshot();
    state.name = pad.getPadName();
    // A pad without a tempo is recorded as 0, which applyTo turns back into a cleared tempo.
    state.bpm = pad.hasPadBpm() ? pad.getPadBpm() : 0.0;
    state.bpmManual = pad.isPadBpmManual();
    state.key = pad.getPadKey();
    state.keyManual = pad.isPadKeyManual();
    state.bpmManualStored = tree.hasProperty(ids::padBpmManual);
    state.inputGainStored = tree.hasProperty(ids::inputGainDb);
    state.keyManualStored = tree.hasProperty(ids::padKeyManual);
    static_cast<PadPointState&>(state) = PadPointState::capture(pad);
    state.loopPoint = mirror.getFloat(F::loopPoint);
    state.loopFader = mirror.getInt(F::loopFader);
    state.fineLoopFader = mirror.getInt(F::fineLoopFader);
    state.inputGainDb = inputGainOfTags(parseEditTags(state.sampleId));
    state.regions = pad.getRegions();
    state.cuePoints = pad.getCuePoints();
    if (tree.hasProperty(ids::padContentHash))
        state.contentHash = static_cast<juce::int64>(tree.getProperty(ids::padContentHash));
    const auto instrument = tree.getChildWithName(ids::padInstrument);
    // A ValueTree shares its data when assigned, so without the copy later edits to the pad's
    // instrument would change this state too.
    if (instrument.isValid())
        state.instrument = instrument.createCopy();
    state.shape = PadTreeShape::capture(pad);
    return state;
}

void PadContentState::applyTo(PadParameters& pad) const
{
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto& tree = pad.getTree();
    if (!tree.isValid())
        return;

    // Has to precede the writes below, since it removes the content hash that is put back near the
    // end.
    pad.resetSampleInfo(sampleId);
    if (name.isNotEmpty())
        pad.setPadName(name);
    // A gain of 55 is stored as 40. A nonzero gain is written even if the tree had none, while 0
    // is written only where the property existed.
    if (inputGainStored || inputGainDb != 0)
        tree.setProperty(ids::inputGainDb, juce::jlimit(0, 40, inputGainDb), nullptr);
    else
        tree.removeProperty(ids::inputGainDb, nullptr);

    writeTo(tree);

    if (regions.empty())
        pad.clearRegions();
    else
        pad.replaceRegions(regions);
    pad.replaceCuePoints(cuePoints);

    tree.setProperty(ids::loopPoint, static_cast<double>(loopPoint), nullptr);
    tree.setProperty(ids::loopFader, loopFader, nullptr);
    tree.setProperty(ids::fineLoopFader, fineLoopFader, nullptr);

    if (bpm > 0.0)
    {
        tree.setProperty(ids::padBpm, bpm, nullptr);
        if (bpmManualStored)
            tree.setProperty(ids::padBpmManual, bpmManual, nullptr);
        else
            tree.removeProperty(ids::padBpmManual, nullptr);
    }
    else
    {
        pad.clearPadBpm();
    }

    if (key.isNotEmpty())
    {
        tree.setProperty(ids::padKey, key, nullptr);
        if (keyManualStored)
            tree.setProperty(ids::padKeyManual, keyManual, nullptr);
        else
            tree.removeProperty(ids::padKeyManual, nullptr);
    }
    else
    {
        pad.clearPadKey();
    }

    // With no captured hash nothing is written, and the reset has already removed the previous
    // sound's hash.
    if (contentHash)
        tree.setProperty(ids::padContentHash, static_cast<juce::int64>(*contentHash), nullptr);
    // Comes last so that the captured tree has the final say over what the setters above wrote. A
    // state made up by hand has no shape and keeps their values.
    if (shape)
        shape->restore(pad);
}
} // namespace ovra
