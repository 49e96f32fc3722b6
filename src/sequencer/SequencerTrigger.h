#pragma once

#include "sequencer/PadMixOverride.h"

#include <cstdint>

namespace ovra
{
// One entry of the sequencer's output for a block: a pad to trigger or release at a sample.
struct SequencerTrigger
{
    int32_t sampleOffset = 0; // 0..numSamples - 1
    int32_t pad = 0;          // 0..31
    float velocity = 0.0f;    // from the hit; 0 in releases
    bool noteOn = true;       // true: trigger the pad; false: release it
    float pitchOffset = 0.0f; // semitones; a release carries the pitch of the hit it ends
    bool hasStartOverride = false;
    float startOverride = 0.0f;
    bool hasEndOverride = false;
    float endOverride = 0.0f;
    // A song step's stored mix applies to this hit: its values replace the pad's own voice
    // parameters, and the hit ignores the live mute and solo.
    bool hasMix = false;
    PadMixOverride mix;
    // Releases only: emitted late (a backward jump, a new pattern, a release already behind
    // the block); it ends the instrument note and the MIDI note but no sample voice.
    bool flushed = false;
    // Note-ons only: the sequencer scheduled this hit's release.
    bool gateQueued = false;
    // The pitch the hit was recorded with, used instead of the pad's own pitch.
    bool hasCapturedBasePitch = false;
    float capturedBasePitch = 0.0f;
};
} // namespace ovra
