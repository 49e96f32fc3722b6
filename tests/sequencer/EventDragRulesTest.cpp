/*
 * Checks the arithmetic behind dragging sequence events, with tables of inputs and expected
 * results in ticks. Trimming moves an event's start while its end stays put, snapping turns a
 * pointer position into a gate length, and shifting limits a move so that a whole group stays
 * inside the segment. The functions work on plain values, so no project or view is set up.
 */
#include "sequencer/EventDragRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

using ovra::SequenceEvent;
using ovra::TrimSound;

namespace
{
SequenceEvent pressedNote(int tick, int gate, std::optional<float> startOverride = std::nullopt)
{
    SequenceEvent e;
    e.tick = tick;
    e.gateLength = gate;
    e.startOverride = startOverride;
    // A fixed id lets the trim test show that a drag leaves the event's identity alone.
    e.eventId = 7;
    return e;
}

// One second of sample at 96 ticks a second: the whole sample spans 96 ticks at its own pitch.
TrimSound oneSecond(double basePitch = 0.0)
{
    TrimSound sound;
    sound.frames = 48000;
    sound.sampleRate = 48000.0;
    sound.ticksPerSecond = 96.0;
    // Counted in semitones: 12 plays the sample twice as fast, so it spans 48 ticks instead of 96.
    sound.basePitch = basePitch;
    return sound;
}

// Holds the event as it was when pressed, the start tick asked for and the sound, followed by the
// three expected results. A default TrimSound means there is no sample to limit the trim.
struct TrimCase
{
    const char* what;
    SequenceEvent pressed;
    int64_t wanted;
    TrimSound sound;
    int tick;
    int gate;
    std::optional<float> startOverride;
};
} // namespace

TEST(EventDragRules, TrimMovesTheStartAndKeepsTheEnd)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With a press at 96 and a gate of 96 the end stays at 192, so asking for 190 stops one step
    // of 24 earlier, at 168. With the sample, 24 ticks later skips 24 / 96 = 0.25 of it, or 0.5 an
    // octave up. From a start point of 0.5, going back 48 ticks reaches 0 and the override is
    // removed.
    const std::vector<TrimCase> cases = {
        {"no sample: earlier", pressedNote(96, 96), 48, {}, 48, 144, std::nullopt},
        {"no sample: stops a step before the end", pressedNote(96, 96), 190, {}, 168, 24, std::nullopt},
        {"no sample: not before the segment", pressedNote(96, 96), -30, {}, 0, 192, std::nullopt},
        {"no length: the end is the start", pressedNote(96, 0), 48, {}, 48, 48, std::nullopt},
        {"a start point that is not a number goes", pressedNote(96, 96, nan), 120, {}, 120, 72, std::nullopt},
        {"sample: not before its start", pressedNote(96, 96), 48, oneSecond(), 96, 96, std::nullopt},
        {"sample: later moves the start point", pressedNote(96, 96), 120, oneSecond(), 120, 72, 0.25f},
        {"sample: back to its start drops the point", pressedNote(96, 96, 0.5f), 48, oneSecond(), 48, 144,
         std::nullopt},
        {"sample an octave up runs twice as fast", pressedNote(96, 96), 120, oneSecond(12.0), 120, 72, 0.5f},
    };
    for (const auto& c : cases)
    {
        auto event = c.pressed;
        event.tick = 1; // what the drag wrote last; only the press counts
        ovra::trimEventStartTo(event, c.pressed, c.wanted, 24, c.sound);
        EXPECT_EQ(event.tick, c.tick) << c.what;
        EXPECT_EQ(event.gateLength, c.gate) << c.what;
        // Must stop the test on a mismatch, because the comparison below dereferences the event's
        // optional.
        ASSERT_EQ(event.startOverride.has_value(), c.startOverride.has_value()) << c.what;
        if (c.startOverride)
        {
            EXPECT_FLOAT_EQ(*event.startOverride, *c.startOverride) << c.what;
        }
        EXPECT_EQ(event.eventId, 7) << c.what;
    }
}

TEST(EventDragRules, GateEndSnapsToTheNearestStep)
{
    struct Case
    {
        int64_t rawEnd;
        int64_t tick;
        int64_t length;
        int step;
        int gate;
    };
    // The gate is the snapped end minus the start tick. An end of 400 is held at 384, giving 384 -
    // 96 = 288, and an end before the start gives 0.
    const std::vector<Case> cases = {
        {100, 0, 384, 24, 96},   // 100 is nearer 96
        {110, 0, 384, 24, 120},  // 110 is nearer 120
        {50, 96, 384, 24, 0},    // before the start: no length
        {400, 96, 384, 24, 288}, // not past the segment's end
        {100, 0, 384, 0, 100},   // no step: where the pointer is
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::snappedGateLength(c.rawEnd, c.tick, c.length, c.step), c.gate)
            << c.rawEnd << " from " << c.tick;
}

TEST(EventDragRules, ShiftKeepsEveryEventInsideTheSegment)
{
    std::vector<SequenceEvent> two(2);
    two[0].tick = 96;
    two[1].tick = 24;
    struct Case
    {
        int64_t delta;
        int64_t length;
        const std::vector<SequenceEvent>* events;
        int64_t allowed;
    };
    const std::vector<SequenceEvent> none;
    // The last tick of a 192-tick segment is 191. The event at 24 limits a move left to -24, and
    // the one at 96 limits a move right to 191 - 96 = 95. In segments too short for the events
    // nothing moves, and an empty list is limited like a single event at 0.
    const std::vector<Case> cases = {
        {10, 192, &two, 10},   {-48, 192, &two, -24}, {200, 192, &two, 95}, {5, 1, &two, 0},
        {5, 0, &two, 0},       {-5, 192, &none, 0},   {500, 192, &none, 191},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::clampShiftToSegment(c.delta, *c.events, c.length), c.allowed)
            << c.delta << " in " << c.length;
}
