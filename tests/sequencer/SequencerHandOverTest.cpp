/*
 * Follows sequences from publishing to the render call that picks them up. A publish builds a new
 * buffer with the next generation number, the render takes the newest one, and the replaced buffer
 * waits in a retirer until no render can hold it. The song tests look into the published buffer
 * for step numbers, tempos, swung ticks and shared mixes. The last one goes through
 * publishSequence(), which chooses between song, active segment and an empty sequence.
 */
#include "sequencer/SequencePublisher.h"
#include "sequencer/SequencerEngine.h"

#include "support/SequencerProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ovra::SequencerEngine;

namespace
{
struct HandOver : ::testing::Test
{
    ovra::test::SequencerProject project;
    SequencerEngine sequencer;

    // Replaces the segment's hits and publishes it. A juce::ValueTree refers to shared data, so
    // emptying the local copy empties the segment itself. The number of hits can be read back as
    // eventCount, which tells the publishes apart.
    void publishSegmentWithHits(int hits)
    {
        auto& segment = project.sequencer.segment(1);
        juce::ValueTree events = segment.getEventsTree();
        events.removeAllChildren(nullptr);
        for (int i = 0; i < hits; ++i)
            project.addEvent(1, 0, i * 10);
        sequencer.publishSegment(segment, 960, false);
    }

    // Renders with a default transport position; this is enough for the engine to take up the
    // latest buffer.
    void renderOneBlock()
    {
        ovra::TransportPosition stopped;
        sequencer.render(stopped, 64, 48000.0);
    }

    // Valid after the first publish, and the reference is good until a later publish replaces the
    // buffer.
    const ovra::PatternBuffer& latest() const { return *sequencer.latestBuffer(); }

    void publishSong(int song = 1, double bpm = 120.0)
    {
        sequencer.publishSong(project.songs.song(song), project.sequencer, project.mixes.getMixesTree(), 960,
                                     bpm);
    }
};
} // namespace

// Six publishes without a render in between must not fill up or block anything: the last one wins,
// with generation 6 and six events.
TEST_F(HandOver, WithoutAudioEveryPublishReachesTheRender)
{
    for (int i = 1; i <= 6; ++i)
        publishSegmentWithHits(i);
    EXPECT_EQ(latest().generation, 6);
    EXPECT_EQ(latest().eventCount, 6);

    renderOneBlock();
    EXPECT_EQ(sequencer.getGenerationInUse(), 6) << "the newest sequence plays when audio starts";
}

TEST(HandOverRetirement, AReplacedBufferIsFreedOnlyAfterTheRendersThatMayHoldIt)
{
    ovra::test::SequencerProject project;
    // Declared before the engine, which gets a pointer to it, so it is destroyed after the engine.
    ovra::RenderCounters counters;
    SequencerEngine sequencer(&counters);
    sequencer.publishSegment(project.sequencer.segment(1), 960, false);
    const ovra::PatternBuffer* first = sequencer.latestBuffer();

    counters.enterRender();
    sequencer.render({}, 64, 48000.0); // a block that reads the first buffer is under way
    sequencer.publishSegment(project.sequencer.segment(1), 960, false);
    EXPECT_TRUE(sequencer.retirer().contains(first));

    // A minute ahead of now, so that waiting time can't be what keeps the buffer; the open render
    // alone does. Once exitRender() closes it, the same time value frees exactly one buffer.
    const uint64_t later = ovra::Retirer::nowMs() + 60000;
    EXPECT_EQ(sequencer.retirer().freeDue(later), 0) << "the block may still read it";
    counters.exitRender();
    EXPECT_EQ(sequencer.retirer().freeDue(later), 1);
    EXPECT_EQ(sequencer.latestBuffer()->generation, 2);
}

// The request applies to a single buffer: the publish that carries it also clears it, and the one
// after goes out without the flag.
TEST_F(HandOver, ARestartRequestIsConsumedByTheNextPublish)
{
    sequencer.requestRestart();
    publishSegmentWithHits(1);
    EXPECT_TRUE(latest().restart);
    EXPECT_FALSE(sequencer.isRestartRequested());
    publishSegmentWithHits(1);
    EXPECT_FALSE(latest().restart);
}

// A step's overrides are limited on publishing: 500 BPM becomes 400, 20 becomes 30 and a
// transposition of -30 becomes -24. A tempo of 0 or NaN gives way to the song's 120, a NaN swing
// to the segment's own. The hit at 480 is the off-beat of a 960-tick unit, so swing 66 puts it at
// 634 and swing 100 at 960.
TEST_F(HandOver, SongStepsTakeClampedTemposSwingsAndTranspositions)
{
    project.setSegment(1, 1);
    project.addEvent(1, 0, 480);
    project.addEvent(1, 1, 960);
    struct Case
    {
        std::optional<double> bpm;
        std::optional<double> swing;
        std::optional<int> transpose;
        double tempo;
        int swungTick;
        float pitch;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {0.0, std::nullopt, std::nullopt, 120.0, 480, 0.0f},
        {500.0, 120.0, -30, 400.0, 960, -24.0f}, // swing 120 compiles as 100
        {20.0, nan, 5, 30.0, 480, 5.0f},         // the segment's own swing, 50
        {nan, 66.0, std::nullopt, 120.0, 634, 0.0f},
    };
    for (const auto& c : cases)
    {
        ovra::SongStep step;
        step.segmentRef = 1;
        step.bpmOverride = c.bpm;
        step.swingOverride = c.swing;
        step.transposeOverride = c.transpose;
        step.stepId = project.songs.takeNextStepId();
        auto& song = project.songs.song(2);
        juce::ValueTree steps = song.getStepsTree();
        // Removes the step of the previous case, as song 2 is used again for every row.
        steps.removeAllChildren(nullptr);
        song.insertStep(0, step);
        SequencerEngine fresh;
        fresh.publishSong(song, project.sequencer, project.mixes.getMixesTree(), 960, 120.0);
        const auto& buffer = *fresh.latestBuffer();
        ASSERT_EQ(buffer.steps.size(), 1u);
        EXPECT_EQ(buffer.steps[0].tempo, c.tempo);
        ASSERT_EQ(buffer.songEvents.size(), 2u);
        // Looked up by pad, because at swing 100 both hits lie on tick 960 and their order is not
        // what this test is about.
        const auto& hit = buffer.songEvents[0].pad == 0 ? buffer.songEvents[0] : buffer.songEvents[1];
        EXPECT_EQ(hit.tick, c.swungTick);
        EXPECT_EQ(hit.pitchOffset, c.pitch);
    }
}

// A step that can't play is left out, but those after it keep their place in the stored song,
// giving 0, 3 and 4. Two passes of 3840 ticks put the second played step at 7680; two 3/4 bars
// make it 5760 long. The unknown mix 9 gives index -1, and both steps with mix 7 share one entry.
TEST_F(HandOver, SkippedStepsKeepTheirNumbersAndMissingMixesPlayWithout)
{
    project.setSegment(1, 1);
    project.setSegment(2, 2, "3/4");
    project.addEvent(1, 0, 0);
    project.addMix(7, 0);
    project.addStep(1, 1, 2, std::nullopt, 7);
    project.addStep(1, -1);                    // empty step
    project.addStep(1, 55);                    // no such segment
    project.addStep(1, 2, 1, std::nullopt, 9); // no such mix
    project.addStep(1, 1, 1, std::nullopt, 7);
    publishSong();

    const auto& buffer = latest();
    ASSERT_EQ(buffer.steps.size(), 3u);
    EXPECT_EQ(buffer.steps[0].stepIndex, 0);
    EXPECT_EQ(buffer.steps[1].stepIndex, 3);
    EXPECT_EQ(buffer.steps[2].stepIndex, 4);
    EXPECT_EQ(buffer.steps[1].startTick, 7680);
    EXPECT_EQ(buffer.steps[1].mixIndex, -1);
    EXPECT_EQ(buffer.steps[0].mixIndex, buffer.steps[2].mixIndex);
    EXPECT_EQ(buffer.mixes.size(), 1u);
    EXPECT_EQ(buffer.songLengthTicks, 7680 + 5760 + 3840);
    // These are the lengths of the played steps in ticks, not their start positions.
    EXPECT_EQ(sequencer.songStepPositions(), (std::vector<int64_t>{7680, 5760, 3840}));
    EXPECT_FALSE(project.sequencer.hasSegment(55)) << "the lookup creates no segment";

    // Addresses the step by its stored number. As the buffer holds just three steps, 3 would be
    // out of range if it were taken as a position in that list.
    sequencer.relocateToStep(3);
    ovra::TransportPosition playing;
    playing.isPlaying = true;
    playing.bpm = 120.0;
    sequencer.render(playing, 16, 48000.0);
    EXPECT_EQ(sequencer.getCurrentStepIndex(), 3);
}

TEST_F(HandOver, TheSequenceFollowsSongModeTheActiveSegmentAndEmptiness)
{
    int refreshes = 0;
    ovra::SequencePublishContext context;
    context.engine = &sequencer;
    context.sequencer = &project.sequencer;
    context.songs = &project.songs;
    context.root = project.root;
    context.refreshSongMixChains = [&refreshes] { ++refreshes; };

    // No segment at all: an empty sequence.
    ovra::publishSequence(context);
    EXPECT_FALSE(latest().isSong());
    EXPECT_EQ(latest().lengthTicks, 0);

    // The active segment names a missing one: it is created and published empty.
    project.addEvent(4, 1, 0);
    ovra::publishSequence(context);
    EXPECT_TRUE(project.sequencer.hasSegment(1));
    EXPECT_EQ(latest().eventCount, 0);
    EXPECT_EQ(latest().lengthTicks, 7680);

    // Song mode with steps in the active song.
    project.addStep(1, 4);
    context.songModeOn = true;
    renderOneBlock();
    ovra::publishSequence(context);
    EXPECT_TRUE(latest().isSong());
    // One refresh per publish so far, including the two that were not songs.
    EXPECT_EQ(refreshes, 3);

    // A song whose steps all name missing segments: no steps, which plays as silence.
    juce::ValueTree songs = project.songs.getSongsTree();
    // Switches the active song in the shared songs tree, which the context reads at the next
    // publish.
    songs.setProperty(ovra::ids::activeSong, 2, nullptr);
    project.addStep(2, 77);
    ovra::publishSequence(context);
    EXPECT_FALSE(latest().isSong());
    EXPECT_EQ(latest().eventCount, 0);
}
