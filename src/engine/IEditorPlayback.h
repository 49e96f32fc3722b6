#pragma once

#include <cstdint>

namespace ovra
{
// What the waveform and drum-grid editors need to audition a pad while they edit it.
class IEditorPlayback
{
public:
    virtual ~IEditorPlayback() = default;

    // Plays the pad at full velocity.
    virtual void playPad(int pad) = 0;
    // Stops every voice of the pad, whatever its trigger mode.
    virtual void cutPad(int pad) = 0;
    // Moves the region of the pad's sounding voices (fractions 0..1 of the sound; a loop
    // point of 0 leaves the loop alone) without moving their read position.
    virtual void updatePlayingRegion(int pad, float regionStart, float regionEnd, float loopPoint) = 0;
    // Position (source samples) of the pad's most recently started sounding voice, as of
    // the last rendered block; -1 when none sounds. For display only.
    virtual int64_t newestVoicePosition(int pad) = 0;
};
} // namespace ovra
