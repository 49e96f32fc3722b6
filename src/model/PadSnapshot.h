#pragma once

#include "model/PadRegion.h"

#include <juce_core/juce_core.h>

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
    float volume = 1.0f;
    float pan = 0.0f;
    float pitch = 0.0f;
    float finePitchCents = 0.0f;
    float turntableCleanPitch = 0.0f;
    int32_t turntableBaseRpm = 33;
    float turntablePitch = 0.0f;
    int32_t inputGainDb = 0;
    float startPoint = 0.0f;
    float endPoint = 1.0f;
    float loopPoint = 0.0f;
    int32_t coarseStartFader = 0;
    int32_t fineStartFader = 0;
    int32_t coarseEndFader = 127;
    int32_t fineEndFader = 127;
    int32_t loopFader = 0;
    int32_t fineLoopFader = 0;
    int32_t channelAssignment = 0;
    int32_t mixGroup = 0;
    int32_t audioMode = 0;   // 0 stereo, 1 monoSum, 2 monoL, 3 monoR
    int32_t triggerMode = 0; // 1 gate, 0 one-shot
    int32_t pitchMode = 0;   // 1 clean, 0 machine-style
    int32_t attackTime = 0;
    int32_t decayTime = 31;
    int32_t sustainLevel = 0;
    int32_t releaseTime = 0;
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
