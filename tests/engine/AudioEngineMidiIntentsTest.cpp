/*
 * Feeds note intents into the engine through the rig's pending list, renders blocks and reads the
 * outcome from the pad events on the port, the messages a test synth received and the engine's
 * counters. An intent reads {sample offset, pad, velocity, press, note}, with -1 as the note of a
 * plain pad hit. Transport, repeat ticks, solo and recording are set before the render that should
 * see them. The port gathers events over several renders, so a test that looks at a single block
 * clears it first.
 */
#include "engine/AudioEngine.h"

#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ovra::test::EngineTestRig;

// 120 bpm at 26040 Hz: 13020 samples per quarter; blocks long enough for a whole quarter.
struct MidiIntents : EngineTestRig
{
    static constexpr int longBlock = 16384;
    MidiIntents()
        : EngineTestRig(26040.0, longBlock)
    {
        giveConstantSounds(12);
    }

    // Offsets of the pad's note-ons on the MIDI output, block start added.
    std::vector<int> hitsOf(int pad, int blockStart = 0) const
    {
        // Offsets in the events count from the start of their own block: 283 in block 3 of 1024
        // samples becomes 3072 + 283 = 3355.
        std::vector<int> offsets;
        for (const auto& e : port.padEvents)
            if (e.noteOn && e.pad == pad)
                offsets.push_back(blockStart + e.sampleOffset);
        return offsets;
    }
};
} // namespace

TEST_F(MidiIntents, APlayingRepeatWaitsForTheNextGridPoint)
{
    engine.setNoteRepeatTicks(240); // a sixteenth: 0.25 quarter
    // From quarter 0 the grid falls on multiples of 13020 x 0.25 = 3255 samples: 1302 lies before
    // the first such point, 6510 is the second.
    transport(true, 0.0, 120.0);
    intents.pending.push_back({1302, 0, 1.0f, true, -1}); // at quarter 0.1
    intents.pending.push_back({6510, 1, 1.0f, true, -1}); // exactly on quarter 0.5
    // The grid point at 13020 is just outside this block; it comes out as offset 0 of the next
    // one.
    render(13020);
    EXPECT_EQ(hitsOf(0), (std::vector<int>{3255, 6510, 9765})) << "the first hit at quarter 0.25";
    EXPECT_EQ(hitsOf(1), (std::vector<int>{6510, 9765})) << "a note on the grid sounds at once";

    // The next block continues on the grid; a note-off ends the repeat.
    port.clear();
    // Sample 3000 is before the grid point at 3255, so pad 1 keeps the hit at 0 and loses the
    // later three.
    intents.pending.push_back({3000, 1, 0.0f, false, -1});
    render(13020);
    EXPECT_EQ(hitsOf(0), (std::vector<int>{0, 3255, 6510, 9765}));
    EXPECT_EQ(hitsOf(1), (std::vector<int>{0})) << "its hits after the note-off are dropped";
}

TEST_F(MidiIntents, AStoppedRepeatRunsFreeAcrossBlocks)
{
    engine.setNoteRepeatTicks(240);
    transport(false, 0.0, 120.0); // one interval: 0.25 x 60 / 120 x 26040 = 3255 samples
    intents.pending.push_back({100, 2, 1.0f, true, -1});
    std::vector<int> hits;
    const int block = 1024;
    // Eight blocks cover 8192 samples. A fourth hit would fall on 6610 + 3255 = 9865, beyond the
    // end.
    for (int b = 0; b < 8; ++b)
    {
        port.clear();
        render(block);
        for (int offset : hitsOf(2, b * block))
            hits.push_back(offset);
    }
    // The interval counts from the press and not from a grid or a block start, so the 100 is
    // carried along.
    EXPECT_EQ(hits, (std::vector<int>{100, 3355, 6610}));
}

TEST_F(MidiIntents, ANinthRepeatingPadPlaysOnce)
{
    engine.setNoteRepeatTicks(240);
    transport(false);
    // Eight presses take up the repeat slots, so the ninth finds none free and sounds once, at its
    // own offset.
    for (int pad = 0; pad < 8; ++pad)
        intents.pending.push_back({0, pad, 1.0f, true, -1});
    intents.pending.push_back({50, 8, 1.0f, true, -1});
    render(13020);
    // At 3255 samples apart the hits are 0, 3255, 6510 and 9765; 13020 is past the block.
    EXPECT_EQ(hitsOf(0).size(), 4u);
    EXPECT_EQ(hitsOf(8), (std::vector<int>{50}));
}

TEST_F(MidiIntents, TheInterceptSwitchDivertsPressesAndTheirReleases)
{
    engine.setPadPressInterceptors([](int) { return true; }, [](int) {});
    engine.setPadPressInterception(true);
    intents.pending.push_back({10, 3, 1.0f, true, -1});
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 0);
    EXPECT_EQ(engine.triggerCount(3), 0);

    // Switched off before the note-off: the release still goes to the same place.
    engine.setPadPressInterception(false);
    std::vector<int> released;
    engine.pollPadActivity(); // the press: taken
    intents.pending.push_back({0, 3, 0.0f, false, -1});
    render(64);
    EXPECT_TRUE(port.padEvents.empty()) << "the render did nothing with either";
    // The interceptors run inside pollPadActivity, not in the render: this hook is put in after
    // the render and still receives pad 3.
    engine.setPadPressInterceptors([](int) { return true; },
                                   [&released](int pad) { released.push_back(pad); });
    engine.pollPadActivity();
    EXPECT_EQ(released, std::vector<int>{3});
}

TEST_F(MidiIntents, PadNotesTakeTheirVelocityOnlyWhenAskedTo)
{
    // Both notes arrive at 0.4. Pad 0 has the default setting and sounds at full velocity, pad 1
    // is switched to take what it is sent.
    intents.pending.push_back({0, 0, 0.4f, true, -1});
    pads.padParameters(1).setMidiVelocityIn(true);
    intents.pending.push_back({0, 1, 0.4f, true, -1});
    render(64);
    const auto on = padEvents(true);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[0].velocity, 1.0f);
    EXPECT_FLOAT_EQ(on[1].velocity, 0.4f);
    EXPECT_EQ(engine.triggerCount(0), 1);
    EXPECT_EQ(engine.liveTriggerCount(1), 1);
    EXPECT_EQ(engine.heldCount(1), 1);
    // With equal offsets the order of the pending list decides, so pad 1 is the latest.
    EXPECT_EQ(engine.getLastTriggeredPad(), 1);
}

TEST_F(MidiIntents, ANoteOffReleasesGateVoicesAndSendsTheOutputNoteOff)
{
    // Mode 1 is the gate mode, in which the note-off ends the voice; pad 5 stays a one-shot.
    pads.padParameters(4).setTriggerMode(1);
    intents.pending.push_back({0, 4, 1.0f, true, -1});
    intents.pending.push_back({0, 5, 1.0f, true, -1});
    intents.pending.push_back({30, 4, 0.0f, false, -1});
    intents.pending.push_back({30, 5, 0.0f, false, -1});
    render(200);
    EXPECT_EQ(engine.countActiveVoices(), 1) << "the gate voice ended, the one-shot plays on";
    EXPECT_EQ(engine.heldCount(4), 0);
    const auto off = padEvents(false);
    // At least two, because a pad that falls silent by the end of the block sends a further
    // note-off.
    ASSERT_GE(off.size(), 2u);
    EXPECT_EQ(off[0].sampleOffset, 30);
}

TEST_F(MidiIntents, InstrumentNotesPlayTheirOwnNoteAndHonourSolo)
{
    // The root note 48 is what recorded pitches are measured from: note 55 is stored as 55 - 48 =
    // 7.
    auto* synth = installInstrument(6, 48);
    engine.setRecording(true);
    transport(true, 1.0, 120.0);
    intents.pending.push_back({0, 6, 0.5f, true, 55});
    intents.pending.push_back({100, 6, 0.0f, false, 55});
    intents.pending.push_back({0, 7, 1.0f, true, 60}); // no instrument on pad 7: dropped
    render(256);
    const auto on = synth->withStatus(0x90);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].data1, 55);
    EXPECT_EQ(on[0].data2, 64) << "llround(0.5 x 127)";
    EXPECT_EQ(synth->withStatus(0x80).size(), 1u);
    EXPECT_EQ(engine.triggerCount(6), 1);
    EXPECT_EQ(engine.triggerCount(7), 0);
    auto recorded = drainRecorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_TRUE(recorded[0].press);
    EXPECT_FLOAT_EQ(recorded[0].pitch, 7.0f) << "the note above the root note";
    EXPECT_FALSE(recorded[1].press);
    EXPECT_TRUE(recorded[1].hasPitch);

    // Another pad soloed: the note is recorded but not played.
    engine.setPadSoloed(3, true);
    // Emptied so that the check below speaks for the next render alone.
    synth->received.clear();
    intents.pending.push_back({0, 6, 1.0f, true, 50});
    render(256);
    EXPECT_TRUE(synth->withStatus(0x90).empty());
    EXPECT_EQ(drainRecorded().size(), 1u);
    EXPECT_EQ(engine.triggerCount(6), 1);
}

TEST_F(MidiIntents, MarkersAndPadsBeyondTheMachinePlayNothing)
{
    intents.pending.push_back({0, -1, 0.0f, false, -1});
    // The machine's pads are 0 to 31. Pad 40 has no voice to start, yet its raw number is kept as
    // the latest pad.
    intents.pending.push_back({5, 40, 1.0f, true, -1});
    intents.pending.push_back({9, 40, 0.0f, false, -1});
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 0);
    EXPECT_EQ(engine.getLastTriggeredPad(), 40) << "the press still counts as the latest one";
    for (int pad = 0; pad < 32; ++pad)
        EXPECT_EQ(engine.triggerCount(pad), 0);
}

TEST_F(MidiIntents, AtEqualOffsetsMidiGoesBeforeNoteRepeat)
{
    // Stopped, a new repeat does not wait for a grid point, so its first hit shares sample 0 with
    // the MIDI note.
    transport(false);
    engine.startNoteRepeat(0, 240, 1.0f); // fresh: its first hit is at sample 0
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    render(64);
    ASSERT_GE(port.padEvents.size(), 2u);
    EXPECT_EQ(port.padEvents[0].pad, 1);
    EXPECT_EQ(port.padEvents[1].pad, 0);
}
