#pragma once

#include <cstdint>

namespace ovra
{
// A pad trigger or release that happened inside the current engine block.
struct PadNoteEvent
{
    int32_t sampleOffset = 0; // position inside the engine block, in engine samples
    int32_t pad = -1;         // 0..31; any other value is ignored
    float velocity = 0.0f;    // 0..1
    bool noteOn = false;      // true for a trigger, false for a release
    // Semitones added to the pad's note. Rounded to the nearest integer it is also the tag
    // by which a release finds the note it ends.
    float pitchOffset = 0.0f;
};

// Where the engine sends the pads it plays so that they leave the machine as MIDI notes.
// Audio thread only; the calls come one at a time from the render.
class PadNoteSink
{
public:
    virtual ~PadNoteSink() = default;

    // A pad was triggered or released inside the current block.
    virtual void onPadEvent(const PadNoteEvent& event) noexcept = 0;

    // Once per block with the block's sample count: sends what was asked to be released.
    virtual void flushPendingNoteOffs(int32_t numSamples) noexcept = 0;
};
} // namespace ovra
