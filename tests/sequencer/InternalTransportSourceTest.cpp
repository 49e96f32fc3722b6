/*
 * Checks the built-in transport, which keeps its position in quarter notes. Running blocks move it
 * through advance, which depends on play state, tempo and sample rate, while nudge adds an offset
 * in any state. Position can be stored from one thread while another is adding to it, so the last
 * test races the two.
 */
#include "sequencer/InternalTransportSource.h"

#include <gtest/gtest.h>

#include <thread>

using ovra::InternalTransportSource;

TEST(InternalTransportSource, FreshTransportIsStoppedAtZeroNinetyBpmFourFour)
{
    InternalTransportSource transport;
    const auto p = transport.getPosition();
    EXPECT_FALSE(p.isPlaying);
    EXPECT_EQ(p.ppqPosition, 0.0);
    EXPECT_EQ(p.bpm, 90.0);
    EXPECT_EQ(p.timeSigNumerator, 4);
    EXPECT_EQ(p.timeSigDenominator, 4);
}

TEST(InternalTransportSource, AdvanceMovesOnlyWhilePlayingWithAPositiveBlockAndRate)
{
    struct Case
    {
        bool playing;
        int samples;
        double rate;
        double expected;
    };
    // At 120 bpm, 44100 samples at 44100 Hz last one second, which is 2 quarters. A zero rate has
    // no duration to work out, and an empty or negative block must not move the position.
    const Case cases[] = {
        {true, 0, 44100.0, 0.0},
        {true, 512, 0.0, 0.0},
        {false, 44100, 44100.0, 0.0},
        {true, 44100, 44100.0, 2.0},
        {true, -5, 44100.0, 0.0},
    };
    for (const auto& c : cases)
    {
        InternalTransportSource transport;
        transport.bpm = 120.0;
        transport.playing = c.playing;
        transport.advance(c.samples, c.rate);
        EXPECT_DOUBLE_EQ(transport.position.load(), c.expected)
            << "playing " << c.playing << " samples " << c.samples << " rate " << c.rate;
    }
}

TEST(InternalTransportSource, NudgeMovesEvenWhenStoppedAndMayGoNegative)
{
    InternalTransportSource transport;
    transport.nudge(-1.5);
    EXPECT_EQ(transport.getPosition().ppqPosition, -1.5);
}

TEST(InternalTransportSource, StoreRacingWithAdditionsNeverMixes)
{
    // Each nudge adds exactly 1.0; a concurrent store of 0.0 must leave a whole number of
    // additions behind it, never a torn or lost update that yields a fraction.
    InternalTransportSource transport;
    std::thread audio([&] {
        for (int i = 0; i < 100000; ++i)
            transport.nudge(1.0);
    });
    for (int i = 0; i < 1000; ++i)
        transport.position.store(0.0);
    // The last nudge has to be finished before the position is read for the checks.
    audio.join();
    const double p = transport.position.load();
    // Casting to an integer and back drops any fraction, so equality holds only for a whole
    // number. Whole numbers of this size are exact in a double.
    EXPECT_EQ(p, static_cast<double>(static_cast<long long>(p)));
    EXPECT_LE(p, 100000.0);
}
