/*
 * Emits blocks of transport positions and checks the MIDI clock bytes sent to a recording port.
 * The sender works from the song position of each block: it places a clock at every 24th of a
 * quarter inside the block, and start, continue, song position or stop when the transport changes.
 * It remembers the running state and expected position between blocks, so successive emits must
 * carry on where the last block ended unless a jump is meant. Clearing the port between them
 * leaves only the messages of the latest block.
 */
#include "midi/MidiClockSender.h"

#include "support/RecordingMidiOutputPort.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Message = ovra::test::RecordingMidiOutputPort::Message;

// 48000 x 60 / 120 = 24000 samples a quarter, divided by 24 clocks.
constexpr double rate = 48000.0; // at 120 bpm one clock every 1000 samples

ovra::TransportPosition playingAt(double quarters, double bpm = 120.0)
{
    ovra::TransportPosition position;
    position.isPlaying = true;
    position.ppqPosition = quarters;
    position.bpm = bpm;
    return position;
}

// Gives each test a fresh, enabled sender. The port comes first because the sender is built with
// its address.
struct ClockSender : ::testing::Test
{
    ClockSender() { sender.setEnabled(true); }

    std::vector<Message> only(uint8_t status) const
    {
        std::vector<Message> out;
        for (const auto& m : port.messages)
            if (m.status == status)
                out.push_back(m);
        return out;
    }

    ovra::test::RecordingMidiOutputPort port;
    ovra::MidiClockSender sender{&port};
};
} // namespace

TEST_F(ClockSender, StartsAtTheSongStartWithClocksOnTheQuarterGrid)
{
    // Clocks fall at 0, 1000 and 2000; the next, at 3000, belongs to a later block. Start has to
    // precede the clock that shares its offset 0, since a receiver counts from the start.
    sender.emit(playingAt(0.0), 2500, rate);
    ASSERT_GE(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].status, 0xFA);
    EXPECT_EQ(port.messages[0].sampleOffset, 0);
    const auto clocks = only(0xF8);
    ASSERT_EQ(clocks.size(), 3u);
    EXPECT_EQ(clocks[0].sampleOffset, 0);
    EXPECT_EQ(clocks[1].sampleOffset, 1000);
    EXPECT_EQ(clocks[2].sampleOffset, 2000);
    for (const auto& m : port.messages)
        EXPECT_FALSE(m.forwarded) << "clock is the port's own, not passed through";
    EXPECT_TRUE(sender.isRunning());

    // The next block continues the grid without a new start.
    port.clear();
    // This block begins at sample 2500 of the song, so the clock due at 3000 is 500 samples in.
    sender.emit(playingAt(2500.0 / 24000.0), 1000, rate);
    EXPECT_TRUE(only(0xFA).empty());
    ASSERT_EQ(only(0xF8).size(), 1u);
    EXPECT_EQ(only(0xF8)[0].sampleOffset, 500);
}

TEST_F(ClockSender, StartingInsideTheSongSendsItsPositionThenContinue)
{
    sender.emit(playingAt(8.3), 1024, rate);
    ASSERT_GE(port.messages.size(), 3u);
    EXPECT_EQ(port.messages[0].status, 0xF2);
    // 4 x 8.3 = 33.2, rounded down to 33. The value is split into two seven-bit halves, low one
    // first, so data2 is 0.
    EXPECT_EQ(port.messages[0].data1, 33) << "floor(4 x 8.3) sixteenths";
    EXPECT_EQ(port.messages[0].data2, 0);
    EXPECT_EQ(port.messages[1].status, 0xFB);
    const auto clocks = only(0xF8);
    ASSERT_EQ(clocks.size(), 1u);
    // The first clock is at quarter 200 / 24 = 8.3333.
    EXPECT_EQ(clocks[0].sampleOffset, 800);
}

TEST_F(ClockSender, AJumpBackResendsThePositionAndStoppingSendsStop)
{
    sender.emit(playingAt(4.0), 1000, rate);
    port.clear();
    // The sender expects about 4.04 after the first block. Quarter 2.0 is 2 x 4 = 8 sixteenths.
    sender.emit(playingAt(2.0), 1000, rate); // a loop back, far more than one block
    ASSERT_GE(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0].status, 0xF2);
    EXPECT_EQ(port.messages[0].data1, 8);
    EXPECT_EQ(port.messages[1].status, 0xFB);

    port.clear();
    ovra::TransportPosition stopped = playingAt(2.1);
    stopped.isPlaying = false;
    sender.emit(stopped, 1000, rate);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].status, 0xFC);
    EXPECT_FALSE(sender.isRunning());
    port.clear();
    sender.emit(stopped, 1000, rate);
    EXPECT_TRUE(port.messages.empty()) << "stop is sent once";
}

TEST_F(ClockSender, SwitchedOffWhileRunningStopsAndUnusableTimingSendsNothing)
{
    sender.emit(playingAt(0.0), 100, rate);
    sender.setEnabled(false);
    port.clear();
    // The stop goes out with the next emit, although the transport itself is still playing.
    sender.emit(playingAt(0.1), 100, rate);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].status, 0xFC);

    sender.setEnabled(true);
    port.clear();
    // Zero and negative tempo, an empty block, a zero sample rate and a NaN tempo. NaN has its own
    // case because a plain test such as bpm <= 0 is false for it.
    const struct
    {
        double bpm;
        int samples;
        double sampleRate;
    } unusable[] = {
        {0.0, 100, rate}, {-5.0, 100, rate}, {120.0, 0, rate}, {120.0, 100, 0.0}, {std::nan(""), 100, rate}};
    for (const auto& c : unusable)
    {
        sender.emit(playingAt(1.0, c.bpm), c.samples, c.sampleRate);
        EXPECT_TRUE(port.messages.empty()) << c.bpm << " " << c.samples << " " << c.sampleRate;
    }
}

// A clock whose nearest sample is the first of the next block waits for that block instead of
// leaving up to a sample early at the end of this one.
TEST_F(ClockSender, AClockNearestTheNextBlocksStartLeavesThere)
{
    constexpr double samplesPerQuarter = 24000.0;
    sender.emit(playingAt(0.0), 500, rate);
    ASSERT_EQ(only(0xF8).size(), 1u);
    port.clear();
    // Clock 1 lies 499.7 samples into this block: its nearest sample is the next block's first.
    sender.emit(playingAt(500.3 / samplesPerQuarter), 500, rate);
    EXPECT_TRUE(only(0xF8).empty());
    // Clock 1 now lies 0.3 samples before the block's start, and it must still go out, at offset
    // 0.
    sender.emit(playingAt(1000.3 / samplesPerQuarter), 500, rate);
    const auto clocks = only(0xF8);
    ASSERT_EQ(clocks.size(), 1u) << "sent once, not dropped";
    EXPECT_EQ(clocks[0].sampleOffset, 0);
    EXPECT_TRUE(only(0xF2).empty()) << "no jump was seen";
}
