#include "midi/MidiClockTransportSource.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Clocks placed inside 512-sample blocks, as the router hands them over: exact ones give
// 120 bpm from the fifth clock on; ones that wander by up to 24 samples either way (half a
// millisecond) still read 120 +- 0.5 bpm once two seconds have passed, and the position keeps
// to the clock count.
TEST(MidiClockTransport, JitteredClocksStillReadTheirTempoAfterTwoSeconds)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    for (const int jitter : {0, 24})
    {
        SCOPED_TRACE(jitter);
        ovra::MidiClockTransportSource source;
        source.setEnabled(true);
        source.advance(block, rate);
        juce::Random random(20);
        std::vector<int64_t> clockTimes;
        for (int k = 0; k < 24 * 8; ++k) // four seconds
            clockTimes.push_back(2000 + k * 1000 +
                                 (jitter > 0 ? random.nextInt(2 * jitter + 1) - jitter : 0));
        int64_t blockStart = block;
        size_t next = 0;
        source.handleRealtime(0xFA, 0, 0, 0);
        double worstAfterTwoSeconds = 0.0;
        double positionAtTwoSeconds = -1.0;
        size_t clocksAtTwoSeconds = 0;
        while (next < clockTimes.size())
        {
            while (next < clockTimes.size() && clockTimes[next] < blockStart + block)
            {
                source.handleRealtime(0xF8, 0, 0, static_cast<int32_t>(clockTimes[next] - blockStart));
                ++next;
                if (jitter == 0 && next >= 5)
                {
                    EXPECT_NEAR(source.getPosition().bpm, 120.0, 1e-9) << next;
                    EXPECT_TRUE(source.getPosition().isPlaying) << next;
                }
            }
            source.advance(block, rate);
            blockStart += block;
            if (positionAtTwoSeconds < 0.0 && blockStart > 2000 + 2 * 48000)
            {
                positionAtTwoSeconds = source.getPosition().ppqPosition;
                clocksAtTwoSeconds = next;
            }
            if (blockStart > 2000 + 2 * 48000)
                worstAfterTwoSeconds =
                    std::max(worstAfterTwoSeconds, std::abs(source.getPosition().bpm - 120.0));
        }
        EXPECT_LT(worstAfterTwoSeconds, jitter == 0 ? 1e-9 : 0.5);
        // Over the last two seconds the position moved as far as the clocks counted.
        const double clocksCounted = static_cast<double>(next - clocksAtTwoSeconds) / 24.0;
        EXPECT_NEAR(source.getPosition().ppqPosition - positionAtTwoSeconds, clocksCounted, 0.02)
            << "the position keeps to the clock count";
    }
}
