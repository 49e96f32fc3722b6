#pragma once

#include <optional>

namespace ovra
{
// One sequencer event as plain values. All code reads and writes `event` nodes through
// this record (SegmentEvents::readEvent and writeEvent). A record made without reading
// holds the defaults below.
struct EventRecord
{
    int eventPad = 0;      // the pad 0..31 the event plays
    int tick = 0;          // start in ticks from the segment's start
    float velocity = 1.0f; // strength of the hit
    int gateLength = 0;    // length of the note in ticks
    float pitchOffset = 0.0f;
    std::optional<float> startOverride;     // the hit's own start point instead of the pad's
    std::optional<float> endOverride;       // the hit's own end point instead of the pad's
    std::optional<float> capturedBasePitch; // the pad pitch captured with the hit
    int eventId = 0;                        // identity within the project

    bool operator==(const EventRecord&) const = default;
};
} // namespace ovra
