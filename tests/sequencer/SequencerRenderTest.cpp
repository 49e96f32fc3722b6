/*
 * Plays published segments and songs block by block and compares the collected triggers with
 * sample positions worked out by hand. Player stands for the surrounding engine: it takes a
 * transport snapshot, renders, copies the triggers with their absolute sample and then moves the
 * transport on. Tests publish first, then call play() and block(), and change the transport
 * between blocks to provoke stops and jumps. At 48 kHz and 120 BPM a tick lasts 25 samples, the
 * base of most numbers here. The last tests check for allocations and compare the indexed event
 * lookup with a full scan.
 */
#include "sequencer/InternalTransportSource.h"
#include "sequencer/SequencerEngine.h"

#include "support/AllocationCounter.h"
#include "support/SequencerProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

using ovra::SequencerEngine;
using ovra::SequencerTrigger;

namespace
{
// Holds a copy of the trigger, since the engine's trigger list is filled again by the next render.
struct Played
{
    int64_t sample; // from the first rendered sample
    SequencerTrigger trigger;
};

// The engine's calling order around the sequencer: snapshot, render, then the transport
// moves on by the snapshot's tempo unless a song ended.
struct Player
{
    SequencerEngine sequencer;
    ovra::InternalTransportSource transport;
    double rate = 48000.0;
    int64_t rendered = 0;
    std::vector<Played> played;

    // Renders n samples. The transport's position counts quarters, so 512 samples at 120 BPM move
    // it by 120 / 60 * 512 / 48000, about 0.0213.
    void block(int n)
    {
        const auto snapshot = transport.getPosition();
        const int count = sequencer.render(snapshot, n, rate);
        for (int i = 0; i < count; ++i)
            played.push_back({rendered + sequencer.triggers()[i].sampleOffset, sequencer.triggers()[i]});
        // A finished song stops the transport and rewinds it here, in the player; the engine
        // merely reports the end.
        if (sequencer.isSongFinished())
        {
            transport.playing.store(false);
            transport.position.store(0.0);
        }
        else if (snapshot.isPlaying)
        {
            transport.nudge(snapshot.bpm / 60.0 * n / rate);
        }
        // Advances while stopped and after jumps too, so sample numbers keep rising whatever the
        // transport does.
        rendered += n;
    }

    // Sets tempo and a position in quarters, where 4.0 is the second 4/4 bar. Triggers gathered so
    // far and the rendered count are left as they are.
    void play(double bpm, double position = 0.0)
    {
        transport.bpm.store(bpm);
        transport.position.store(position);
        transport.playing.store(true);
    }

    std::vector<Played> noteOns() const
    {
        std::vector<Played> found;
        for (const auto& p : played)
            if (p.trigger.noteOn)
                found.push_back(p);
        return found;
    }

    std::vector<Played> releases() const
    {
        std::vector<Played> found;
        for (const auto& p : played)
            if (!p.trigger.noteOn)
                found.push_back(p);
        return found;
    }

    // Every gated note-on is matched by a release of its pad, never the other way round.
    void expectEveryNoteOnReleased() const
    {
        // Open gated notes per pad. A pad may have several at once, hence a count and not a flag.
        // Hits without a gate are passed over, as no release is due for them.
        std::array<int, 32> open{};
        for (const auto& p : played)
        {
            auto& count = open[static_cast<size_t>(p.trigger.pad)];
            if (p.trigger.noteOn && p.trigger.gateQueued)
                ++count;
            else if (!p.trigger.noteOn)
            {
                --count;
                EXPECT_GE(count, 0) << "a release without a note-on, pad " << p.trigger.pad << " at " << p.sample;
            }
        }
        for (int pad = 0; pad < 32; ++pad)
            EXPECT_EQ(open[static_cast<size_t>(pad)], 0) << "hung note on pad " << pad;
    }
};

// Each test gets a fresh project and player. Edits to the project reach the engine only with the
// next publish.
struct Render : ::testing::Test
{
    ovra::test::SequencerProject project;
    Player player;

    void publishSegment(int segment)
    {
        player.sequencer.publishSegment(project.sequencer.segment(segment), 960, false);
    }

    void publishSong(int song, double bpm = 120.0)
    {
        player.sequencer.publishSong(project.songs.song(song), project.sequencer, project.mixes.getMixesTree(), 960,
                                     bpm);
    }
};
} // namespace

TEST_F(Render, OneBarAtOneTwentyHitsOncePerBarAtTheTempoSampleAndReleasesFourEightyTicksLater)
{
    project.setSegment(1, 1);
    project.addEvent(1, 0, 0, 480);
    publishSegment(1);
    player.play(120.0);
    // 937 blocks are 479744 samples, just short of 480000 where the sixth bar would begin, so
    // exactly five hits are due.
    for (int b = 0; b < 937; ++b) // 10 s at 48 kHz in 512-sample blocks
        player.block(512);

    // One bar is 2 s at 120 BPM: 96000 samples; 480 ticks are 12000 samples.
    struct Row
    {
        int64_t onAt;
        int64_t offAt;
    };
    const std::vector<Row> table = {{0, 12000}, {96000, 108000}, {192000, 204000}, {288000, 300000},
                                    {384000, 396000}};
    const auto ons = player.noteOns();
    const auto offs = player.releases();
    ASSERT_EQ(ons.size(), table.size());
    ASSERT_EQ(offs.size(), table.size());
    for (size_t k = 0; k < table.size(); ++k)
    {
        EXPECT_EQ(ons[k].sample, table[k].onAt) << "bar " << k;
        EXPECT_TRUE(ons[k].trigger.gateQueued);
        EXPECT_EQ(offs[k].sample, table[k].offAt) << "bar " << k;
        EXPECT_FALSE(offs[k].trigger.flushed);
    }
}

TEST_F(Render, AStopReleasesAtOnceAndABackwardJumpFlushesThenPlaysOn)
{
    project.setSegment(1, 1);
    // The gate of 3000 ticks lasts 75000 samples, so the note is still held after the first 5120
    // and bit 2 shows in the pad mask.
    project.addEvent(1, 2, 0, 3000);
    publishSegment(1);
    player.play(120.0);
    for (int b = 0; b < 10; ++b)
        player.block(512);
    ASSERT_EQ(player.noteOns().size(), 1u);
    EXPECT_EQ(player.sequencer.getHeldPadMask(), 1u << 2);

    // Back by one bar from bar 1: the pending release is flushed, the downbeat plays again.
    player.transport.position.store(4.0);
    // 200 blocks are 102400 samples or 4096 ticks. From tick 3840 this leads 256 ticks past the
    // next downbeat, whose note is therefore ringing when the position jumps back to 0.
    for (int b = 0; b < 200; ++b)
        player.block(512);
    player.played.clear();
    player.transport.position.store(0.0);
    player.block(512);
    ASSERT_GE(player.played.size(), 2u);
    // The flushed release has to come before the new note-on, at the same offset; the other way
    // round it would end the note just started.
    EXPECT_FALSE(player.played[0].trigger.noteOn);
    EXPECT_TRUE(player.played[0].trigger.flushed);
    EXPECT_EQ(player.played[0].trigger.sampleOffset, 0);
    EXPECT_TRUE(player.played[1].trigger.noteOn);

    player.played.clear();
    player.transport.playing.store(false);
    player.block(512);
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_FALSE(player.played[0].trigger.noteOn);
    EXPECT_FALSE(player.played[0].trigger.flushed) << "a stop releases normally";
    EXPECT_EQ(player.sequencer.getHeldPadMask(), 0u);
}

// At 400 BPM a tick lasts 7.5 samples, so the 240-tick pattern repeats every 1800. The block spans
// 640 ticks and meets the downbeat at 0, 240 and 480.
TEST_F(Render, AShortPatternFiresSeveralTimesInOneBlock)
{
    project.setSegment(1, 1, "1/16"); // 240 ticks
    project.addEvent(1, 1, 0);
    publishSegment(1);
    player.play(400.0);
    player.block(4800); // 640 ticks at 400 BPM
    const auto ons = player.noteOns();
    ASSERT_EQ(ons.size(), 3u);
    EXPECT_EQ(ons[1].sample, 1800);
    EXPECT_EQ(ons[2].sample, 3600);
}

TEST_F(Render, ARestartedBufferCatchesUpTheDownbeatOncePerPad)
{
    project.setSegment(1, 1);
    project.addEvent(1, 4, 0);
    publishSegment(1);
    // The downbeat at tick 3840 is already 20 ticks past, and 16 samples cover less than one tick,
    // so nothing is due in an ordinary block.
    player.play(120.0, 4.0 + 20.0 / 960.0); // 20 ticks into the second pass
    player.block(16);
    EXPECT_TRUE(player.noteOns().empty());

    player.sequencer.requestRestart();
    // The restart flag travels with the published buffer, so the request must come before the
    // publish. The late downbeat is then played at the start of the next block.
    publishSegment(1);
    player.block(16);
    ASSERT_EQ(player.noteOns().size(), 1u);
    EXPECT_EQ(player.noteOns()[0].trigger.sampleOffset, 0);

    player.sequencer.requestRestart();
    publishSegment(1);
    player.block(16);
    // The list isn't cleared in between, so a count still at 1 means that the second restart added
    // nothing.
    EXPECT_EQ(player.noteOns().size(), 1u) << "not again in the same pass";
}

// The step tempos set the pace and the transport's 90 BPM has no effect: a quarter takes 24000
// samples at 120 BPM and 48000 at 60. The first step ends at 96000, inside the single block, and
// the next hits follow at 144000, 192000 and 240000. Up to one sample of rounding is allowed.
TEST_F(Render, ASongAtOneTwentyThenSixtyDoublesTheSpacingAcrossTheStepBoundary)
{
    for (int segment : {1, 2})
    {
        project.setSegment(segment, 1);
        for (int q = 0; q < 4; ++q)
            project.addEvent(segment, segment, q * 960);
    }
    project.addStep(1, 1, 1, 120.0);
    project.addStep(1, 2, 1, 60.0);
    publishSong(1);
    player.play(90.0);
    player.block(250000); // one block crossing the boundary at 96000

    const auto ons = player.noteOns();
    ASSERT_EQ(ons.size(), 8u);
    const std::vector<int64_t> expected = {0, 24000, 48000, 72000, 96000, 144000, 192000, 240000};
    for (size_t k = 0; k < ons.size(); ++k)
        EXPECT_NEAR(static_cast<double>(ons[k].sample), static_cast<double>(expected[k]), 1.0) << k;
    EXPECT_NEAR(static_cast<double>(ons[5].sample - ons[4].sample),
                2.0 * static_cast<double>(ons[1].sample - ons[0].sample), 2.0);
    EXPECT_EQ(player.sequencer.getCurrentStepIndex(), 1);
}

TEST_F(Render, EveryNoteOnIsReleasedAcrossLoopsReplacementAndStop)
{
    project.setSegment(1, 1);
    project.addEvent(1, 0, 0, 480);
    // In the second pass this hit starts at 3840 + 2880 = 6720 and would ring until 9720, but the
    // song ends at 7680.
    project.addEvent(1, 1, 2880, 3000); // rings past the end of the song
    project.addStep(1, 1, 2, 120.0);
    juce::ValueTree song = project.songs.song(1).getSongTree();
    // Set on the shared song tree without an undo manager; the publish below carries it into the
    // buffer.
    song.setProperty(ovra::ids::songLoop, true, nullptr);
    publishSong(1);
    player.play(120.0);
    for (int b = 0; b < 1200; ++b) // about three loops of 4 s
        player.block(512);

    // At each wrap the ringing hit is released there, as a flushed release.
    bool flushedAtWrap = false;
    for (const auto& p : player.releases())
    {
        // A loop is 7680 ticks, 192000 samples. The release is measured against the nearest
        // multiple, so one that rounding puts a sample early or late still counts; sample 0 is
        // excluded because no wrap happens there.
        const int64_t nearestWrap = std::llround(static_cast<double>(p.sample) / 192000.0) * 192000;
        flushedAtWrap = flushedAtWrap || (p.trigger.pad == 1 && p.trigger.flushed && p.sample > 0 &&
                                          std::llabs(p.sample - nearestWrap) <= 1);
    }
    EXPECT_TRUE(flushedAtWrap);
    EXPECT_LE(player.sequencer.getPendingReleaseCount(), 1) << "no release waits beyond the song's end";

    // A new song arriving while a note rings: its release comes at the new buffer's start.
    project.addEvent(1, 3, 3700, 2000);
    publishSong(1);
    for (int b = 0; b < 400; ++b)
        player.block(512);
    player.transport.playing.store(false);
    player.block(512);
    // Valid only after the stop: while playing, a gated note may rightly still be open, which the
    // check would report as hung.
    player.expectEveryNoteOnReleased();
    EXPECT_GT(player.noteOns().size(), 10u);
}

// Even the same song published again is a new buffer, and the note from the old one must not
// outlive it. That no release is pending afterwards also shows that the new buffer didn't start
// the downbeat over.
TEST_F(Render, ANewSongBufferFlushesTheRingingNotesAtOffsetZero)
{
    project.setSegment(1, 1);
    project.addEvent(1, 6, 0, 3000);
    project.addStep(1, 1);
    publishSong(1);
    player.play(120.0);
    player.block(512);
    ASSERT_EQ(player.sequencer.getPendingReleaseCount(), 1);

    publishSong(1);
    player.played.clear();
    player.block(512);
    ASSERT_FALSE(player.played.empty());
    EXPECT_FALSE(player.played[0].trigger.noteOn);
    EXPECT_TRUE(player.played[0].trigger.flushed);
    EXPECT_EQ(player.played[0].trigger.pad, 6);
    EXPECT_EQ(player.played[0].trigger.sampleOffset, 0);
    EXPECT_EQ(player.sequencer.getPendingReleaseCount(), 0);
}

// The hit at 3000 would ring until 6000, but the song is 3840 ticks long, so its release falls at
// 96000 samples. Here it is a normal release, unlike the flushed one at a loop's wrap.
TEST_F(Render, ANonLoopingSongEndsWithItsReleasesAndStops)
{
    project.setSegment(1, 1);
    project.addEvent(1, 0, 3000, 3000);
    project.addStep(1, 1);
    publishSong(1);
    player.play(120.0);
    bool finished = false;
    // 200 blocks reach 102400 samples, enough to pass the end at 96000; the limit keeps a song
    // that fails to finish from looping forever.
    for (int b = 0; b < 200 && !finished; ++b)
    {
        player.block(512);
        finished = player.sequencer.isSongFinished();
    }
    ASSERT_TRUE(finished);
    const auto offs = player.releases();
    ASSERT_EQ(offs.size(), 1u);
    EXPECT_FALSE(offs[0].trigger.flushed);
    EXPECT_NEAR(static_cast<double>(offs[0].sample), 96000.0, 1.0) << "released where the song ended";
    EXPECT_FALSE(player.transport.playing.load());
}

// Mix 11 mutes pad 3 and halves the volume of pad 7, leaving pads 5 and 7 to sound. Mix 12 solos
// pad 5, which silences the other two without muting them. The last two steps name the same mix,
// so three steps need two snapshots.
TEST_F(Render, AStepMixMutesOrSolosItsPads)
{
    project.setSegment(1, 1);
    for (int pad : {3, 5, 7})
        project.addEvent(1, pad, 0);
    auto muting = project.addMix(11, 0);
    ovra::test::SequencerProject::setPadMix(muting, 3, ovra::ids::padMuted, true);
    ovra::test::SequencerProject::setPadMix(muting, 7, ovra::ids::volume, 0.5);
    auto soloing = project.addMix(12, 1);
    ovra::test::SequencerProject::setPadMix(soloing, 5, ovra::ids::padSoloed, true);
    project.addStep(1, 1, 1, std::nullopt, 11);
    project.addStep(1, 1, 1, std::nullopt, 12);
    project.addStep(1, 1, 1, std::nullopt, 12);
    publishSong(1);
    ASSERT_EQ(player.sequencer.latestBuffer()->mixes.size(), 2u) << "steps sharing a mix share its snapshot";

    player.play(120.0);
    player.block(512);
    EXPECT_EQ(player.sequencer.getMixIdForEngine(), 11);
    std::vector<int> firstPads;
    for (const auto& p : player.noteOns())
    {
        firstPads.push_back(p.trigger.pad);
        EXPECT_TRUE(p.trigger.hasMix);
        if (p.trigger.pad == 7)
        {
            EXPECT_FLOAT_EQ(p.trigger.mix.volume, 0.5f);
        }
    }
    // All three hits share tick 0, so their order in the list is not tested.
    std::sort(firstPads.begin(), firstPads.end());
    EXPECT_EQ(firstPads, (std::vector<int>{5, 7}));

    // Drops the first step's hits. The 200 blocks then run to sample 102912, past the next
    // downbeat at 96000, so the loop below sees the soloed step alone.
    player.played.clear();
    for (int b = 0; b < 200; ++b)
        player.block(512);
    EXPECT_EQ(player.sequencer.getMixIdForEngine(), 12);
    for (const auto& p : player.noteOns())
        EXPECT_EQ(p.trigger.pad, 5);
}

// A block has room for 512 triggers. The 256 gated hits at tick 0 and 256 of those at tick 1 fill
// it, and the other 88 hits are lost. Releases may not be lost in the same way, or notes would
// hang: the 256 due at tick 1 stay pending and come out later, marked as flushed.
TEST_F(Render, AFullBlockKeepsItsDueReleasesForTheNextBlock)
{
    project.setSegment(1, 1);
    for (int i = 0; i < 256; ++i)
        project.addEvent(1, i % 32, 0, 1);
    for (int i = 0; i < 344; ++i)
        project.addEvent(1, i % 32, 1);
    publishSegment(1);
    player.play(120.0);
    player.block(512);
    EXPECT_EQ(player.sequencer.getTriggerCount(), 512) << "600 hits on the same ticks give 512 triggers";
    EXPECT_EQ(player.sequencer.getPendingReleaseCount(), 256) << "the releases that found no room wait";

    player.block(512);
    player.transport.playing.store(false);
    player.block(512);
    int flushed = 0;
    for (const auto& p : player.releases())
        flushed += p.trigger.flushed ? 1 : 0;
    EXPECT_EQ(flushed, 256);
    player.expectEveryNoteOnReleased();
}

// Loads a 240-tick pattern with 1024 hits on ticks 0 to 239 and gates of 1 to 40 ticks, so that
// blocks have to deal with many hits, releases and wraps at once.
TEST_F(Render, RenderingNeitherAllocatesInSegmentNorInSongMode)
{
    project.setSegment(1, 1, "1/16");
    for (int i = 0; i < 1024; ++i)
        project.addEvent(1, i % 32, (i * 240) / 1024, 1 + i % 40);
    project.addStep(1, 1, 3, 300.0);
    juce::ValueTree song = project.songs.song(1).getSongTree();
    song.setProperty(ovra::ids::songLoop, true, nullptr);

    publishSegment(1);
    player.play(400.0);
    player.played.reserve(1 << 20);
    int64_t segmentAllocations = 0;
    {
        // Counts while in scope. The total is copied out first and checked after the scope, so
        // nothing the assertions allocate is included.
        ovra::test::AllocationCounter allocations;
        for (int b = 0; b < 2000; ++b)
        {
            // Calls render() directly instead of Player::block(), whose growing list of played
            // triggers could allocate and be counted.
            player.sequencer.render(player.transport.getPosition(), 32, 48000.0);
            player.transport.nudge(400.0 / 60.0 * 32 / 48000.0);
        }
        segmentAllocations = allocations.count();
    }
    EXPECT_EQ(segmentAllocations, 0);

    publishSong(1);
    int64_t songAllocations = 0;
    {
        ovra::test::AllocationCounter allocations;
        // The transport isn't moved here, unlike in the segment loop above.
        for (int b = 0; b < 2000; ++b)
            player.sequencer.render(player.transport.getPosition(), 32, 48000.0);
        songAllocations = allocations.count();
    }
    EXPECT_EQ(songAllocations, 0);
    EXPECT_GE(player.sequencer.getCurrentStepIndex(), 0);
}

TEST_F(Render, ABlockLooksOnlyAtTheEventsItCanMeetAndQueuesWhatTheScanOfEveryEventQueues)
{
    // Eight bars of hits on every pad across the pass, the first and last ticks included, played
    // across several loop ends in blocks of many sizes, at a tempo where blocks straddle the
    // end, and once more from a restart that catches the downbeat up.
    project.setSegment(1, 8);
    const int length = 8 * 4 * 960;
    // Multiplying by 7919 scatters the hits: it shares no factor with the length of 30720, so the
    // 300 ticks all differ. Every third hit has no gate, and the velocity differs from hit to hit,
    // so a mix-up between two events shows in the comparison.
    for (int k = 0; k < 300; ++k)
        project.addEvent(1, k % 32, (k * 7919) % length, k % 3 == 0 ? 0 : 100 + k,
                         0.2f + 0.002f * static_cast<float>(k));
    project.addEvent(1, 5, 0, 50);
    project.addEvent(1, 6, length - 1, 50);
    project.addEvent(1, 7, length - 1);
    const int blocks[] = {512, 1, 7, 4096, 100, 33, 2048, 511, 3};

    struct Case
    {
        double bpm;
        double from; // quarters
        bool restart;
    };
    const Case cases[] = {
        {120.0, 0.0, false}, {173.0, 31.9, false}, {999.0, 0.0, false}, {120.0, 4.0 + 20.0 / 960.0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.bpm << " bpm from " << c.from << (c.restart ? ", restarted" : ""));
        // Each player has its own engine and transport and shares just the project. Both go
        // through the same calls and block sizes, so the lookup is the one thing that differs
        // between them.
        Player indexed, scanning;
        scanning.sequencer.setScansEveryEvent(true);
        for (Player* p : {&indexed, &scanning})
        {
            if (c.restart)
                p->sequencer.requestRestart();
            p->sequencer.publishSegment(project.sequencer.segment(1), 960, false);
            p->play(c.bpm, c.from);
        }
        for (int b = 0; b < 3000; ++b)
        {
            indexed.block(blocks[b % std::size(blocks)]);
            scanning.block(blocks[b % std::size(blocks)]);
        }
        // One pass holds 303 hits, so more than 400 note-ons can't come from a single pass.
        ASSERT_GT(scanning.noteOns().size(), 400u) << "the song passes its loop end";
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(indexed.played.size(), scanning.played.size());
        for (size_t i = 0; i < scanning.played.size(); ++i)
        {
            const auto& got = indexed.played[i];
            const auto& want = scanning.played[i];
            // Compared exactly and in order, with no tolerance: the lookup may save work but may
            // not change a sample position, a velocity or the sequence of triggers.
            ASSERT_EQ(got.sample, want.sample) << i;
            ASSERT_EQ(got.trigger.pad, want.trigger.pad) << i;
            ASSERT_EQ(got.trigger.noteOn, want.trigger.noteOn) << i;
            ASSERT_EQ(got.trigger.velocity, want.trigger.velocity) << i;
            ASSERT_EQ(got.trigger.gateQueued, want.trigger.gateQueued) << i;
            ASSERT_EQ(got.trigger.flushed, want.trigger.flushed) << i;
        }
    }
}
