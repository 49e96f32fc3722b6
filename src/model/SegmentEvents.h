#pragma once

#include "model/EventRecord.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace ovra
{
// The accessor of one sequencer segment and its events. Obtained from
// SequencerState::segment, which owns it. Building one completes the segment: missing
// segment defaults are added and a missing `events` child is created.
//
// There is deliberately no add operation: a writer builds an `event` node, fills it
// with writeEvent and appends it to getEventsTree(), taking its id from
// SequencerState::takeNextEventId.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class SegmentEvents
{
public:
    static constexpr int defaultLengthBars = 2;
    static constexpr double defaultSwing = 50.0;
    static constexpr int defaultQuantize = 5;

    // The longest bar ticksPerBar reports. Signatures and resolutions come from files
    // unchecked; a bar this long (over 4000 bars of 4/4 at 960) is far beyond any real
    // one, yet many of them still fit a 64-bit pattern length.
    static constexpr int maxTicksPerBar = 1 << 24;

    explicit SegmentEvents(juce::ValueTree segment);

    // Ticks of one bar at the given resolution: numerator x ((4 x ppq) / denominator).
    // 0 for ppq <= 0; otherwise at least 1 and at most maxTicksPerBar, whatever the
    // stored signature says.
    int ticksPerBar(int ppq) const;

    int getNumEvents() const { return mEvents.getNumChildren(); }

    // The record at that position; the defaults out of range.
    EventRecord eventAt(int position) const;

    std::optional<EventRecord> findEvent(int eventId) const;

    // Rewrites the first event with that id from the record, keeping the id.
    bool updateEvent(int eventId, EventRecord record);

    bool removeEvent(int eventId);

    static EventRecord readEvent(const juce::ValueTree& event);
    static void writeEvent(juce::ValueTree& event, const EventRecord& record);

    const juce::ValueTree& getSegmentTree() const noexcept { return mSegment; }
    const juce::ValueTree& getEventsTree() const noexcept { return mEvents; }

private:
    juce::ValueTree findEventNode(int eventId) const;

    juce::ValueTree mSegment;
    juce::ValueTree mEvents;
};
} // namespace ovra
