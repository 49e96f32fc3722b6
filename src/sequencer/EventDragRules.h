#pragma once

#include "sequencer/SequenceEvent.h"

#include <cstdint>
#include <vector>

namespace ovra
{
// What a start trim needs to know about the sound under a note. Points are fractions of
// the sample; values that are not finite or out of range are treated as the whole sample.
struct TrimSound
{
    double startPoint = 0.0; // the pad's start point
    double endPoint = 1.0;   // where the note's sound ends (its own end or the pad's)
    int64_t frames = 0;      // sample length; 0 when no sample is loaded
    double sampleRate = 0.0;
    double basePitch = 0.0; // semitones the note plays at before its own offset
    double ticksPerSecond = 0.0;
};

// Moves the start of a note toward wantedStart and keeps its end where it was at the
// press (pressed): the start stays at least one step before the end. With a sample
// behind the note the start point inside the sample follows, so the sound under the note
// stays where it was; the start cannot pass either end of the sample. Writes event's
// tick, gateLength and startOverride.
void trimEventStartTo(SequenceEvent& event, const SequenceEvent& pressed, int64_t wantedStart, int64_t step,
                      const TrimSound& sound);

// The gate length that puts the end of a note starting at tick on the step nearest
// rawEnd, no further than the segment's end; 0 when that end falls before the start.
int snappedGateLength(int64_t rawEnd, int64_t tick, int64_t length, int step);

// delta limited so that every event shifted by it stays inside a segment of length ticks.
int64_t clampShiftToSegment(int64_t delta, const std::vector<SequenceEvent>& events, int64_t length);
} // namespace ovra
