/*
 * Drives the engine from compiled segments and songs, and checks the voices, MIDI notes, mix
 * choice, transport and recorded events that follow. Each test fills the project, publishes a
 * segment or song to the sequencer, starts the transport and then renders block by block.
 * Publishing comes after the project is filled, because the sequencer plays what was compiled at
 * that moment.
 */
#include "engine/AudioEngine.h"

#include "support/EngineTestRig.h"
#include "support/SequencerProject.h"

#include <gtest/gtest.h>

// The engine's trigger, mix and recorder paths driven by compiled segments and songs
// rather than hand-made triggers.

namespace
{
struct CompiledSequence : ovra::test::EngineTestRig
{
    ovra::test::SequencerProject project;

    CompiledSequence()
    {
        // Rendering once and then clearing the port keeps events from the setup out of the note
        // counts in the tests.
        giveConstantSounds(8);
        render(64);
        port.padEvents.clear();
    }

    ovra::SequencerEngine& sequencer() { return engine.getSequencerEngine(); }

    void publishSegment(int segment)
    {
        sequencer().publishSegment(project.sequencer.segment(segment), 960, false);
    }

    void publishSong(int song)
    {
        sequencer().publishSong(project.songs.song(song), project.sequencer, project.mixes.getMixesTree(), 960,
                                120.0);
    }
};
} // namespace

TEST_F(CompiledSequence, ACompiledSegmentStartsVoicesAndEndsItsGatedNotes)
{
    project.setSegment(1, 1);
    // The arguments are segment, pad, tick and gate length; the event on pad 1 below gives no
    // gate.
    project.addEvent(1, 0, 0, 480);
    project.addEvent(1, 1, 1920);
    publishSegment(1);
    transport(true, 0.0, 120.0);

    render();
    EXPECT_GE(activeSlotOfPad(0), 0);
    EXPECT_EQ(engine.triggerCount(0), 1);
    EXPECT_EQ(padNotes(0, true), 1);
    EXPECT_EQ(engine.heldCount(0), 1) << "lit while its gate is open";

    // 480 ticks at 120 BPM are 6510 samples at 26040 Hz: about 13 blocks.
    for (int b = 0; b < 14; ++b)
        render();
    EXPECT_EQ(padNotes(0, false), 1) << "the gate's release reached the MIDI output";
    EXPECT_EQ(engine.heldCount(0), 0);
    EXPECT_EQ(activeSlotOfPad(1), -1);

    // Tick 1920 is half a bar: 26040 samples.
    for (int b = 0; b < 38; ++b)
        render();
    EXPECT_GE(activeSlotOfPad(1), 0);
    EXPECT_EQ(engine.triggerCount(1), 1);
}

TEST_F(CompiledSequence, ASongStepsMixPlaysItsPadsPastTheLiveSoloAndNamesTheMix)
{
    project.setSegment(1, 1);
    project.addEvent(1, 5, 0);
    auto mix = project.addMix(21, 0);
    ovra::test::SequencerProject::setPadMix(mix, 5, ovra::ids::volume, 0.25);
    project.addStep(1, 1, 1, std::nullopt, 21);
    publishSong(1);
    // The solo is on a pad that the segment does not play, so it would silence pad 5 if it applied
    // to the stored mix.
    engine.setPadSoloed(3, true);
    transport(true, 0.0, 120.0);

    render();
    EXPECT_EQ(sequencer().getMixIdForEngine(), 21);
    const int slot = activeSlotOfPad(5);
    ASSERT_GE(slot, 0) << "the stored mix plays the pad although another is soloed";
    EXPECT_TRUE(engine.getRenderer().voice(slot).hasFixedParameters());
}

TEST_F(CompiledSequence, TheEndOfACompiledSongStopsTheInternalTransport)
{
    project.setSegment(1, 1, "1/4"); // a 960-tick song
    project.addEvent(1, 2, 0);
    project.addStep(1, 1);
    publishSong(1);
    transport(true, 0.0, 120.0);
    // 960 ticks at 120 BPM are 13020 samples, about 26 blocks; the limit of 40 keeps a transport
    // that never stops from hanging the test.
    for (int b = 0; b < 40 && engine.getInternalTransport().playing.load(); ++b)
        render();
    EXPECT_FALSE(engine.getInternalTransport().playing.load());
    EXPECT_EQ(engine.getInternalTransport().position.load(), 0.0);
    EXPECT_EQ(engine.triggerCount(2), 1);
}

TEST_F(CompiledSequence, OnlyLivePlayingReachesTheRecorderRingWhileASegmentPlays)
{
    project.setSegment(1, 1);
    project.addEvent(1, 0, 0, 100);
    publishSegment(1);
    engine.setRecording(true);
    transport(true, 0.0, 120.0);
    // A live press on pad 1, while the segment plays pad 0, so the pad number tells the two
    // sources apart.
    intents.pending.push_back({100, 1, 1.0f, true, -1});
    render();
    for (int b = 0; b < 3; ++b)
        render();
    const auto events = drainRecorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pad, 1);
    EXPECT_TRUE(events[0].press);
    EXPECT_EQ(engine.triggerCount(0), 1);
}
