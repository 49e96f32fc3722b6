/*
 * Drives a MIDI output port through scripted devices and hand-set clocks, so that send times can
 * be checked to a fraction of a millisecond. Messages enter with a sample offset inside the
 * current block and wait in a ring. The call that ends a block ties the sample count to clock
 * time, and a drain pass then hands the waiting messages to the device with a time in
 * milliseconds. So a test has to prepare, open and end one block before a pass has anything to
 * send. With manualDrain set, passes run when the test calls for them, on its own thread.
 */
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "support/CountedBlockClock.h"
#include "support/ScriptedMidiDevices.h"

#include <gtest/gtest.h>

#include <thread>

using ovra::StandaloneDeviceMidiOutputPort;
using ovra::test::ScriptedDeviceMidiOutputPort;

TEST(StandaloneDeviceMidiOutputPort, AClosedPortRefusesEveryMessage)
{
    StandaloneDeviceMidiOutputPort port;
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.deviceIdentifier.isEmpty());
    port.prepare(0.0, 512);
    EXPECT_FALSE(port.send(0, 0x90, 36, 100, false));
    EXPECT_FALSE(port.sendNow(0xB0, 1, 2));
    // A pad event returns nothing, so the held note count below is what shows that a closed port
    // starts no note.
    port.onPadEvent({0, 3, 1.0f, true, 0.0f});
    port.flushPendingNoteOffs(64);
    EXPECT_EQ(port.heldNoteCount(), 0);
    EXPECT_EQ(port.droppedMessages(), 0) << "refused is not queued, so nothing is dropped either";
    // Closing a port that was never open, and closing it again, must change nothing.
    port.close();
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(StandaloneDeviceMidiOutputPort, ADeviceThatCannotBeOpenedLeavesThePortClosedWithAReason)
{
    // An unknown name and an empty one fail for different reasons, and each must leave its own
    // text behind. The text is searched for rather than compared whole, so words around it may
    // change.
    for (const auto& [identifier, reason] :
         {std::pair{"no-such-midi-device", "\"no-such-midi-device\" could not be opened"},
          std::pair{"", "No MIDI output device was chosen."}})
    {
        StandaloneDeviceMidiOutputPort port;
        EXPECT_FALSE(port.openDevice(identifier)) << identifier;
        EXPECT_FALSE(port.isOpen());
        EXPECT_TRUE(port.deviceIdentifier.isEmpty());
        EXPECT_TRUE(port.getLastError().contains(reason)) << port.getLastError();
        EXPECT_FALSE(port.send(0, 0x90, 36, 100, false)) << "still nothing is sent";
    }
}

TEST(StandaloneDeviceMidiOutputPort, ForwardedMessagesMeetTheReserveOfTheRing)
{
    ScriptedDeviceMidiOutputPort port;
    port.prepare(26040.0, 512);
    ASSERT_TRUE(port.openDevice("scripted"));
    // Until a block has ended a pass takes nothing, so without this call the ring would not be
    // served.
    port.flushPendingNoteOffs(512); // a block has ended: the line exists
    port.holdDrain = true;
    // This message gives the pass something to work on. The wait that follows makes sure the pass
    // is already held, so it cannot empty the ring while the loop fills it.
    port.send(0, 0xF8, 0, 0, false);
    while (!port.drainEntered.load())
        std::this_thread::yield();
    // The drain pass is held: the ring fills.
    for (int i = 0; i < 896; ++i)
        ASSERT_TRUE(port.send(0, 0xF8, 0, 0, false));
    // A true last argument marks a forwarded message. With the 896 messages in place a forwarded
    // controller is refused, while the port's own messages still fit: the places that remain are a
    // reserve.
    EXPECT_FALSE(port.send(0, 0xB0, 7, 1, true));
    EXPECT_EQ(port.droppedForwarded(), 1);
    // Losing a note-off would leave a note sounding on the device, which is why it may use the
    // reserve.
    EXPECT_TRUE(port.send(0, 0x80, 40, 0, true)) << "a forwarded note-off passes the reserve";
    EXPECT_TRUE(port.send(0, 0x90, 36, 1, false));
    int more = 0;
    // Fills the reserve up to the first refusal. That single refusal is the one droppedFull
    // counts; the forwarded controller refused earlier is counted apart.
    while (port.send(0, 0xF8, 0, 0, false))
        ++more;
    EXPECT_EQ(port.waitingMessages(), 1023);
    EXPECT_EQ(port.droppedFull(), 1);
    // The hold ends before the close, so that closing does not meet a pass that is still stopped.
    port.holdDrain = false;
    port.close();
}

TEST(StandaloneDeviceMidiOutputPort, MessagesOfOneBlockKeepTheirDistanceAcrossDrainPasses)
{
    ScriptedDeviceMidiOutputPort port;
    port.manualDrain = true;
    port.prepare(26040.0, 512);
    ASSERT_TRUE(port.openDevice("scripted"));
    // Ending a block first gives the port its line, so each later message can be drained as soon
    // as it is sent.
    port.flushPendingNoteOffs(512);
    // Two clocks of one block, taken by two passes: the second leaves 100 samples after the
    // first, not "as soon as its pass ran".
    port.send(100, 0xF8, 0, 0, false);
    EXPECT_EQ(port.drainOnce(), 1);
    port.send(200, 0xF8, 0, 0, false);
    EXPECT_EQ(port.drainOnce(), 1);
    const auto sent = port.sent();
    ASSERT_EQ(sent.size(), 2u);
    // 100 samples at 26040 Hz are about 3.84 ms, however far apart the two passes ran.
    EXPECT_NEAR(sent[1].atMs - sent[0].atMs, 100 * 1000.0 / 26040.0, 1e-6);
    port.close();
}

TEST(StandaloneDeviceMidiOutputPort, TheFirstBlocksMessagesWaitForItsEndAndLeaveOnItsLine)
{
    ScriptedDeviceMidiOutputPort port;
    port.manualDrain = true;
    double now = 5000.0;
    // The clock reads the local variable by reference, so a test moves time by assigning to it.
    // Here it stands still at 5000.
    port.clock = [&now] { return now; };
    port.prepare(26040.0, 512);
    ASSERT_TRUE(port.openDevice("scripted"));
    port.send(0, 0xF8, 0, 0, false);
    EXPECT_EQ(port.drainOnce(), 0) << "no block has ended yet";
    port.send(260, 0xF8, 0, 0, false);
    port.flushPendingNoteOffs(512);
    EXPECT_EQ(port.drainOnce(), 2);
    const auto sent = port.sent();
    ASSERT_EQ(sent.size(), 2u);
    // One longest block plus 1 ms: 512 samples take 19.66 ms, so the margin is about 20.66 ms. The
    // clock reading taken when the block ends stands for the block's sample 0, and the first
    // message is therefore due near 5020.66.
    const double margin = 512 * 1000.0 / 26040.0 + 1.0;
    EXPECT_NEAR(sent[0].atMs, 5000.0 + margin, 1e-6);
    EXPECT_NEAR(sent[1].atMs - sent[0].atMs, 260 * 1000.0 / 26040.0, 1e-6);
    port.close();
}

TEST(StandaloneDeviceMidiOutputPort, TheBlockLineSmoothsCallbackJitterAndVaryingBlocks)
{
    constexpr double rate = 26040.0;
    constexpr double msPerSample = 1000.0 / rate;
    constexpr int longestBlock = 1000;
    ScriptedDeviceMidiOutputPort port;
    port.manualDrain = true;
    double now = 1.0e6;
    port.clock = [&now] { return now; };
    port.prepare(rate, longestBlock);
    ASSERT_TRUE(port.openDevice("scripted"));
    // A fixed seed repeats the same lengths and delays on every run, so a failure can be
    // reproduced.
    juce::Random random(7);
    // Blocks of 64 to 1000 samples, each callback up to 2 ms late (1 ms on average). A message
    // at sample 50 of each block leaves one longest block, 1 ms and the average lateness after
    // its place on the line, whatever the length of its block.
    double worst = 0.0;
    int64_t blockStart = 0;
    for (int block = 0; block < 3000; ++block)
    {
        // nextInt stops one short of its argument, so 64 plus 0 to 936 gives 64 to 1000 samples.
        const int length = 64 + random.nextInt(longestBlock - 63);
        now = 1.0e6 + static_cast<double>(blockStart) * msPerSample + random.nextDouble() * 2.0;
        port.send(50, 0xF8, 0, 0, false); // the engine renders, then flushes
        port.flushPendingNoteOffs(length);
        port.drainOnce();
        // The first 501 blocks are left out, to give the line time to settle on the average delay.
        if (block > 500)
        {
            const double place = 1.0e6 + static_cast<double>(blockStart + 50) * msPerSample;
            const double lateness = port.sent().back().atMs - place;
            // The expected distance is 38.40 ms for the longest block, plus 2 ms: the fixed 1 ms
            // and the 1 ms average delay. What is kept is the largest departure from that sum.
            worst = std::max(worst, std::abs(lateness - (longestBlock * msPerSample + 2.0)));
        }
        blockStart += length;
    }
    EXPECT_LT(worst, 0.3) << "every clock within a fraction of a millisecond of the ideal line";
    port.close();
}

TEST(StandaloneDeviceMidiOutputPort, CloseSendsAllNotesOffToTheOldDevice)
{
    ScriptedDeviceMidiOutputPort port;
    port.prepare(26040.0, 512);
    ASSERT_TRUE(port.openDevice("first"));
    // 0x92 starts note 64, so the matching end is 0x82 with the same note and velocity 0.
    port.thru(0, 0x92, 64, 100);
    port.flushPendingNoteOffs(64);
    // Reopening closes the old device: what was queued leaves first, then the held note ends.
    ASSERT_TRUE(port.openDevice("second"));
    EXPECT_EQ(port.deviceIdentifier, "second");
    bool noteOffSent = false;
    // The whole list is searched, because the queued note-on and other closing messages may stand
    // before or after the note-off. It must be marked immediate: it goes straight out instead of
    // waiting for a time on the line.
    for (const auto& sent : port.sent())
        noteOffSent = noteOffSent || (sent.immediate && sent.bytes == std::vector<uint8_t>{0x82, 64, 0});
    EXPECT_TRUE(noteOffSent);
    EXPECT_TRUE(port.sendNow(0xB0, 1, 2));
    port.close();
    EXPECT_FALSE(port.sendNow(0xB0, 1, 2));
}

TEST(StandaloneDeviceMidiOutputPort, BlocksOfAClosedPortReadNoClockAndTheFirstOpenBlockDrawsTheLine)
{
    ScriptedDeviceMidiOutputPort port;
    port.manualDrain = true;
    double now = 2000.0;
    int clockReads = 0;
    port.clock = [&]
    {
        ++clockReads;
        return now;
    };
    port.prepare(26040.0, 512);
    for (int block = 0; block < 100; ++block)
        port.flushPendingNoteOffs(512);
    EXPECT_EQ(clockReads, 0) << "no device: nothing to time";
    EXPECT_EQ(port.getSampleClock(), 100 * 512) << "the sample clock runs all the same";

    // Open, closed again for a while (the time jumps), open once more: the line is drawn from
    // the first block on the device, not followed on from the earlier one.
    for (const double openedAt : {9000.0, 60000.0})
    {
        now = openedAt;
        ASSERT_TRUE(port.openDevice("scripted"));
        port.send(0, 0xF8, 0, 0, false);
        EXPECT_EQ(port.drainOnce(), 0) << "no block has ended on this device yet";
        // Readings made while opening do not matter here; the count is for the block's end alone.
        clockReads = 0;
        port.flushPendingNoteOffs(512);
        EXPECT_EQ(clockReads, 1);
        // Drops what earlier rounds and their closing left in the record, so that exactly one
        // message is expected below.
        port.clearSent();
        EXPECT_EQ(port.drainOnce(), 1);
        const auto sent = port.sent();
        ASSERT_EQ(sent.size(), 1u);
        // In the second round the clock has jumped by 51000 ms while only 11 blocks, about 216 ms,
        // were counted. A line carried over from the first round would put this message far too
        // early.
        EXPECT_NEAR(sent[0].atMs, openedAt + 512 * 1000.0 / 26040.0 + 1.0, 1e-6);
        port.close();
        for (int block = 0; block < 10; ++block)
            port.flushPendingNoteOffs(512);
    }
}

TEST(StandaloneDeviceMidiOutputPort, TheEndOfABlockTakesTheBlocksReadingOfTheClock)
{
    ScriptedDeviceMidiOutputPort port;
    port.manualDrain = true;
    int portReads = 0;
    port.clock = [&]
    {
        ++portReads;
        // Zero is far from the shared clock's 7000, so a port that fell back on its own clock
        // would also show in the send times.
        return 0.0;
    };
    ovra::test::CountedBlockClock counted;
    counted.nowMs = 7000.0;
    auto& blockClock = counted.clock;
    auto& nowMs = counted.nowMs;
    const int& blockReads = counted.reads;
    port.setBlockClock(&blockClock);
    port.prepare(26040.0, 512);
    ASSERT_TRUE(port.openDevice("scripted"));
    for (int block = 0; block < 20; ++block)
    {
        blockClock.read(); // the router, where the block begins
        port.flushPendingNoteOffs(512);
        // Time advances by exactly one block, so the readings lie on a straight line with no
        // jitter to smooth.
        nowMs += 512 * 1000.0 / 26040.0;
    }
    EXPECT_EQ(portReads, 0);
    EXPECT_EQ(blockReads, 20) << "one reading a block, shared";

    // The line runs through the blocks' readings.
    port.send(0, 0xF8, 0, 0, false);
    EXPECT_EQ(port.drainOnce(), 1);
    // The block being filled has not ended, yet its start is already known from the line: 20
    // blocks of 19.66 ms after 7000 is about 7393.24. With the margin the message is due near
    // 7413.90.
    const double stampMs = 7000.0 + 20 * 512 * 1000.0 / 26040.0;
    EXPECT_NEAR(port.sent().back().atMs, stampMs + 512 * 1000.0 / 26040.0 + 1.0, 1e-6);
    port.close();
}
