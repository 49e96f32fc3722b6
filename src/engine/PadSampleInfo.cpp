/*
 * Copies a pad's sample id, set properties and cue points out of its tree, and later writes them
 * back. Both directions rest on one property list, so a property missing from it is not captured.
 */
#include "engine/PadSampleInfo.h"

#include "model/Identifiers.h"
#include "model/PadParameters.h"

namespace ovra
{
namespace
{
// The properties that a new sample id clears (besides the cue points).
const juce::Identifier* const sampleProperties[] = {&ids::padName, &ids::padBpm,       &ids::padBpmManual,
                                                    &ids::padKey,  &ids::padKeyManual, &ids::padContentHash};
} // namespace

PadSampleInfo PadSampleInfo::capture(const PadParameters& pad)
{
    PadSampleInfo info;
    const auto& tree = pad.getTree();
    info.mSampleId = pad.sampleIdSnapshot();
    for (const auto* property : sampleProperties)
        if (tree.hasProperty(*property))
            info.mProperties.emplace_back(*property, tree.getProperty(*property));
    const auto cues = tree.getChildWithName(ids::cuePoints);
    // A ValueTree is a shared reference, so without a deep copy later edits to the pad's cue
    // points would change the captured ones.
    for (int k = 0; k < cues.getNumChildren(); ++k)
        info.mCuePoints.push_back(cues.getChild(k).createCopy());
    return info;
}

void PadSampleInfo::restore(PadParameters& pad) const
{
    const PadParameters::ScopedMirrorBatch batch(pad);
    pad.resetSampleInfo(mSampleId);
    auto& tree = pad.getTree();
    if (!tree.isValid())
        return;
    // This must follow resetSampleInfo, which would otherwise clear the values just written.
    for (const auto& [property, value] : mProperties)
        tree.setProperty(property, value, nullptr);
    if (mCuePoints.empty())
        return;
    auto cues = tree.getOrCreateChildWithName(ids::cuePoints, nullptr);
    for (const auto& cue : mCuePoints)
        cues.appendChild(cue.createCopy(), nullptr);
}
} // namespace ovra
