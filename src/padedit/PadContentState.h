#pragma once

#include "model/PadRegion.h"
#include "padedit/PadPointState.h"
#include "padedit/PadTreeShape.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ovra
{
class PadParameters;

// What a pad plays, as one value: its sample id, name, tempo and key, start, end and loop
// points with their faders, the input gain its id records, regions, cue points, content hash
// and hosted instrument. Every edit that changes a pad's sound captures one before and one
// after and records both (PadEditCommand). A default state is an empty pad.
struct PadContentState : PadPointState
{
    juce::String sampleId;
    juce::String name;
    double bpm = 0.0;
    bool bpmManual = false;
    juce::String key;
    bool keyManual = false;
    // Whether the tree held the manual flags at all: a flag the tree lacked stays absent.
    bool bpmManualStored = true;
    bool keyManualStored = true;
    float loopPoint = 0.0f;
    int loopFader = 0;
    int fineLoopFader = 0;
    // From the sample id's tags, not from the tree.
    int inputGainDb = 0;
    // Whether the tree held `inputGainDb`: a gain of 0 is then written, else left absent.
    bool inputGainStored = true;
    std::vector<PadRegion> regions;
    std::vector<PadCuePoint> cuePoints;
    // The content hash the pad's tree carried, which a sample reset removes.
    std::optional<int64_t> contentHash;
    // A deep copy of the pad's `padInstrument` child; invalid when it has none.
    juce::ValueTree instrument;
    // The tree exactly as captured (none for a state made up rather than captured).
    std::optional<PadTreeShape> shape;

    // Message thread. The sample id is read whole from the pad's tree, however long.
    static PadContentState capture(const PadParameters& pad);

    // Writes everything but the instrument onto the pad (no undo manager), as one batch of the
    // pad's mirror: the audio thread never sees the new id with the old points.
    void applyTo(PadParameters& pad) const;
};
} // namespace ovra
