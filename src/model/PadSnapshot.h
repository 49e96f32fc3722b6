#pragma once

#include "model/PadRegion.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

namespace ovra
{
class PadParameters;

// A plain record of one pad's sound content: sample, name, source, content hash,
// playback values, envelope, points and faders, routing, tempo and key analysis, regions
// and cue points. It leaves the pad's filters, strip, MIDI settings, effect chain and
// hosted instrument out. Pads are copied and swapped with it.
struct PadSnapshot
{
    juce::String sampleId;
    juce::String padName;
    juce::String sampleSource;
    int64_t padContentHash = 0;
    bool hasContentHash = false;
    float finePitchCents = 0.0f;
    float turntableCleanPitch = 0.0f;
    int32_t turntableBaseRpm = 33;
    float turntablePitch = 0.0f;
    int32_t inputGainDb = 0;
    int32_t channelAssignment = 0;
    int32_t mixGroup = 0;
    int32_t audioMode = 0;   // 0 stereo, 1 monoSum, 2 monoL, 3 monoR
    int32_t triggerMode = 0; // 1 gate, 0 one-shot
    int32_t pitchMode = 0;   // 1 clean, 0 machine-style
    // The fields the pad field table marks for a snapshot (volume, pan, pitch, points,
    // faders, envelope), in the table's order, as the tree stores them.
    std::vector<juce::var> tableFields;
    bool hasBpm = false;
    double padBpm = 0.0;
    bool padBpmManual = false;
    bool hasKey = false;
    juce::String padKey;
    bool padKeyManual = false;
    std::vector<PadRegion> regions;
    std::vector<PadCuePoint> cuePoints;

    // Reads a pad (message thread). The sample id comes from the tree, whole.
    static PadSnapshot capture(const PadParameters& pad);

    // Writes this content into a pad (message thread, no undo manager). The audio thread
    // sees the mirrored values change as one batch.
    void apply(PadParameters& pad) const;
};
} // namespace ovra
