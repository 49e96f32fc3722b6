#include "midi/MidiClockTransportSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Feeds clocks at a fixed spacing: one clock at the start of each block of that many samples.
void feedClocks(ovra::MidiClockTransportSource& source, int count, int spacing, double rate)
{
    for (int i = 0; i < count; ++i)
    {
        source.handleRealtime(0xF8, 0, 0, 0);
        source.advance(spacing, rate);
    }
}

} // namespace

TEST(MidiClockTransport, TempoIsMeasuredFromTheClockSpacingAndClamped)
{
    const struct
    {
        int spacing;
        double rate;
        double bpm;
    } cases[] = {{1000, 48000.0, 120.0}, {22050, 44100.0, 30.0}, {100, 48000.0, 400.0}};
    for (const auto& c : cases)
    {
        ovra::MidiClockTransportSource source;
        source.setEnabled(true);
        source.handleRealtime(0xFA, 0, 0, 0);
        feedClocks(source, 8, c.spacing, c.rate);
        EXPECT_NEAR(source.getPosition().bpm, c.bpm, 1e-9) << c.spacing;
    }
}

TEST(MidiClockTransport, StaysStoppedUntilTheFifthClockThenMoves)
{
    ovra::MidiClockTransportSource source;
    source.setEnabled(true);
    source.advance(10, 48000.0); // the rate is known from the first advance
    source.handleRealtime(0xFA, 0, 0, 0);
    feedClocks(source, 4, 1000, 48000.0);
    EXPECT_FALSE(source.getPosition().isPlaying) << "four clocks measure three intervals";
    EXPECT_DOUBLE_EQ(source.getPosition().ppqPosition, 0.0);

    feedClocks(source, 1, 1000, 48000.0);
    EXPECT_TRUE(source.isLocked());
    EXPECT_TRUE(source.getPosition().isPlaying);
    EXPECT_GT(source.getPosition().ppqPosition, 0.0);

    // Locked stays locked: a stop and a new start move at once.
    source.handleRealtime(0xFC, 0, 0, 0);
    EXPECT_FALSE(source.getPosition().isPlaying);
    source.handleRealtime(0xFA, 0, 0, 0);
    EXPECT_TRUE(source.getPosition().isPlaying);
    source.advance(1000, 48000.0);
    EXPECT_GT(source.getPosition().ppqPosition, 0.0);
}

TEST(MidiClockTransport, SongPositionSetsThePositionInSixteenths)
{
    ovra::MidiClockTransportSource source;
    source.handleRealtime(0xF2, 0x10, 0x01, 0);
    EXPECT_DOUBLE_EQ(source.getPosition().ppqPosition, 36.0);
    EXPECT_EQ(source.getResyncCount(), 1);
    source.nudge(4.0);
    EXPECT_DOUBLE_EQ(source.getPosition().ppqPosition, 36.0) << "the engine cannot move it";
}

TEST(MidiClockTransport, DriftIsTrimmedAndALargeOneJumps)
{
    const struct
    {
        double behindQuarters;
        bool jumps;
    } cases[] = {{0.3, false}, {0.6, true}};
    for (const auto& c : cases)
    {
        ovra::MidiClockTransportSource source;
        source.setEnabled(true);
        source.advance(1, 48000.0);
        source.handleRealtime(0xFA, 0, 0, 0);
        feedClocks(source, 5, 1000, 48000.0); // locked at the fifth clock
        ASSERT_TRUE(source.isLocked());
        // From position 0 the clock count runs ahead of the position by the given amount.
        source.handleRealtime(0xF2, 0, 0, 0);
        const int resyncs = source.getResyncCount();
        source.advance(1, 48000.0);
        const int clocks = static_cast<int>(std::lround(c.behindQuarters * 24.0));
        for (int i = 0; i < clocks; ++i)
            source.handleRealtime(0xF8, 0, 0, i);
        if (c.jumps)
        {
            EXPECT_GT(source.getResyncCount(), resyncs);
            EXPECT_NEAR(source.getPosition().ppqPosition, 13.0 / 24.0, 1e-9);
        }
        else
        {
            EXPECT_EQ(source.getResyncCount(), resyncs);
            EXPECT_DOUBLE_EQ(source.getRateTrim(), 0.02);
        }
    }
}

TEST(MidiClockTransport, SwitchingFollowingOffResets)
{
    ovra::MidiClockTransportSource source;
    source.setEnabled(true);
    source.advance(1, 48000.0);
    source.handleRealtime(0xFA, 0, 0, 0);
    feedClocks(source, 6, 1000, 48000.0);
    ASSERT_TRUE(source.getPosition().isPlaying);
    source.setEnabled(false);
    source.advance(1000, 48000.0);
    EXPECT_FALSE(source.getPosition().isPlaying);
    EXPECT_DOUBLE_EQ(source.getPosition().bpm, 90.0);
    EXPECT_DOUBLE_EQ(source.getPosition().ppqPosition, 0.0);
    EXPECT_FALSE(source.isLocked());
}
