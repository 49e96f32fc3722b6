/*
 * Checks how pad presses and releases become recorder events that carry a tick. beginBlock sets
 * the transport position and sample rate for a block, record turns a sample offset in that block
 * into a tick, and drain hands over what has gathered; beginBlock therefore has to come before
 * record. The tests also cover when events are refused, how an open tracked press is closed and
 * what a full ring does.
 */
#include "engine/PadEventRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
ovra::RecorderPadEvent press(int pad, bool tracked, float pitch = 0.0f)
{
    ovra::RecorderPadEvent e;
    e.pad = pad;
    e.press = true;
    e.velocity = 1.0f;
    e.tracked = tracked;
    e.pitch = pitch;
    return e;
}

// Sized for the full capacity first, then cut to the number the recorder reports, so unused
// entries do not reach the tests.
std::vector<ovra::RecorderPadEvent> drain(ovra::PadEventRecorder& recorder)
{
    std::vector<ovra::RecorderPadEvent> out(ovra::PadEventRecorder::ringCapacity);
    out.resize(static_cast<size_t>(recorder.drain(out.data(), static_cast<int>(out.size()))));
    return out;
}

ovra::TransportPosition playingAt(double ppq, double bpm = 120.0)
{
    ovra::TransportPosition p;
    p.isPlaying = true;
    p.ppqPosition = ppq;
    p.bpm = bpm;
    return p;
}
} // namespace

TEST(PadEventRecorder, KeepsEventsOnlyWhileRecordingOnAPlayingTransport)
{
    ovra::PadEventRecorder recorder;
    recorder.beginBlock(playingAt(1.0), 48000.0);
    recorder.record(press(3, false), 0, true);
    EXPECT_TRUE(drain(recorder).empty()) << "not recording";

    recorder.setRecording(true);
    auto stopped = playingAt(1.0);
    stopped.isPlaying = false;
    recorder.beginBlock(stopped, 48000.0);
    recorder.record(press(3, false), 0, true);
    EXPECT_TRUE(drain(recorder).empty()) << "the transport stands";

    // 120 bpm at 48 kHz: 24000 samples a quarter, so 12000 samples are half a quarter.
    recorder.beginBlock(playingAt(1.0), 48000.0);
    EXPECT_EQ(recorder.blockStartTick(), 960);
    recorder.record(press(3, false), 12000, true);
    const auto kept = drain(recorder);
    ASSERT_EQ(kept.size(), 1u);
    // Half a quarter past 1.0 is position 1.5, and 1.5 * 960 = 1440.
    EXPECT_EQ(kept[0].tick, 1440);
}

TEST(PadEventRecorder, ResolutionFollowsTheRecorderAndFallsBackToTheProgramsOwn)
{
    ovra::PadEventRecorder recorder;
    EXPECT_EQ(recorder.getTicksPerQuarter(), ovra::ticksPerQuarter);
    recorder.setTicksPerQuarter(96);
    recorder.setRecording(true);
    recorder.beginBlock(playingAt(2.0), 48000.0);
    EXPECT_EQ(recorder.blockStartTick(), 192);
    // A resolution of 0 restores the default instead of being stored, which would put every event
    // at tick 0.
    recorder.setTicksPerQuarter(0);
    EXPECT_EQ(recorder.getTicksPerQuarter(), ovra::ticksPerQuarter);
}

// Recording shows from the count-in on: a hit then is kept, at its own (negative) tick, which
// the recorder writes at the pattern's start.
TEST(PadEventRecorder, CountInHitsAreKeptAtTheirTicks)
{
    ovra::PadEventRecorder recorder;
    recorder.setRecording(true);
    recorder.beginBlock(playingAt(-1.0), 48000.0);
    recorder.record(press(5, false), 0, true);
    // press is not set, which makes this a release; 12000 samples after position -1.0 is -0.5, or
    // tick -480.
    ovra::RecorderPadEvent release;
    release.pad = 5;
    recorder.record(release, 12000, false);
    const auto events = drain(recorder);
    ASSERT_EQ(events.size(), 2u) << "a hit during the count-in and its release";
    EXPECT_TRUE(events[0].press);
    EXPECT_EQ(events[0].tick, -960);
    EXPECT_FALSE(events[1].press);
    EXPECT_EQ(events[1].tick, -480);
}

TEST(PadEventRecorder, TrackedPressesAreClosedBeforeTheNextPressOfThePad)
{
    ovra::PadEventRecorder recorder;
    recorder.setRecording(true);
    recorder.beginBlock(playingAt(0.0), 48000.0);
    recorder.record(press(5, true, 2.0f), 0, true);
    // Pad 5 is still down, so this press makes the recorder insert a release at the same tick
    // (24000 samples are one quarter, 960). Three calls thus give four events.
    recorder.record(press(5, true, 4.0f), 24000, true);
    ovra::RecorderPadEvent release;
    release.pad = 5;
    recorder.record(release, 48000, false);
    const auto events = drain(recorder);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(events[0].press);
    EXPECT_FALSE(events[1].press) << "the open press is closed first";
    EXPECT_EQ(events[1].tick, 960);
    EXPECT_EQ(events[1].pitch, 2.0f);
    EXPECT_TRUE(events[2].press);
    EXPECT_FALSE(events[3].press);
    EXPECT_TRUE(events[3].hasPitch);
    EXPECT_EQ(events[3].pitch, 4.0f) << "the release carries its press's pitch";
}

TEST(PadEventRecorder, AFullRingDropsAndCounts)
{
    ovra::PadEventRecorder recorder;
    recorder.setRecording(true);
    recorder.beginBlock(playingAt(0.0), 48000.0);
    // Capacity + 9 presses meet room for capacity - 1, so 10 are dropped. Untracked presses add no
    // closing releases, which would change that count.
    for (int i = 0; i < ovra::PadEventRecorder::ringCapacity + 9; ++i)
        recorder.record(press(i % 32, false), 0, true);
    EXPECT_EQ(recorder.dropped(), 10);
    EXPECT_EQ(drain(recorder).size(), static_cast<size_t>(ovra::PadEventRecorder::ringCapacity - 1));
}
