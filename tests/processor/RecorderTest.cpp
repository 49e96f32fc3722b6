#include "processor/Recorder.h"

#include "model/EditHistory.h"
#include "model/MixPool.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/SongSteps.h"
#include "model/TreeValues.h"
#include "processor/ActivityWake.h"
#include "sequencer/SequenceEvent.h"
#include "support/AllocationCounter.h"
#include "support/EngineTestRig.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace ovra;

namespace
{
struct RecorderRig : test::EngineTestRig
{
    SequencerState sequencer{root};
    EditHistory history;
    int republishes = 0;
    Recorder recorder{sequencer, history, engine, [this] { ++republishes; }};

    RecorderRig()
    {
        sequencer.ensure();
        setQuantize(0);
    }

    void setQuantize(int index)
    {
        juce::ValueTree segment = sequencer.segment(1).getSegmentTree();
        segment.setProperty(ids::quantize, index, nullptr);
    }

    std::vector<SequenceEvent> hits()
    {
        std::vector<SequenceEvent> found;
        for (const auto& child : sequencer.segment(1).getEventsTree())
            found.push_back(SegmentEvents::readEvent(child));
        return found;
    }

    void commit(int pad, int64_t start, int64_t duration)
    {
        recorder.commitNote(pad, start, duration, std::nullopt, std::nullopt, 1.0f, 0.0f, std::nullopt);
    }

    int holds(int segment) { return sequencer.segment(segment).getEventsTree().getNumChildren(); }

    // Presses and releases the pad through the engine, a block each, and lets the recorder tick.
    void tap(int pad)
    {
        engine.getPadCommands().triggerPad(pad, 0.8f);
        render();
        engine.getPadCommands().releasePad(pad);
        render();
        recorder.timerCallback();
    }

    // Blocks, each followed by the recorder's tick, until the last block's position passes the
    // quarter (or the block limit runs out).
    void playTo(double quarters)
    {
        for (int block = 0; block < 4000 && engine.getLastBlockPosition() < quarters; ++block)
        {
            render();
            recorder.timerCallback();
        }
    }

    void chooseSegment(int segment)
    {
        juce::ValueTree tree = sequencer.getSequencerTree();
        tree.setProperty(ids::activeSegment, segment, nullptr);
    }

    void press(int pad, int64_t tick, bool isPress = true, int played = -1)
    {
        Recorder::PadEvent e;
        e.pressedPad = pad;
        e.playedPad = played < 0 ? pad : played;
        e.tick = tick;
        e.isPress = isPress;
        e.velocity = isPress ? 0.8f : 0.0f;
        recorder.handleEvent(e);
    }
};
} // namespace

TEST_F(RecorderRig, StartingFromAStoppedTransportCountsInOneBar)
{
    recorder.start();
    auto& transport = engine.getInternalTransport();
    EXPECT_TRUE(transport.playing.load());
    EXPECT_EQ(transport.position.load(), -4.0);
    EXPECT_TRUE(engine.isRecording());
    EXPECT_FALSE(history.isTransactionOpen()) << "the take holds no step open for other edits";

    // The first pass after the count-in republishes without the downbeat restart.
    commit(1, 0, 10);
    transport.position.store(8.05); // into pass 1 of a 2-bar pattern, no block rendered yet
    transport.playing.store(true);
    render(); // the engine publishes the block's position
    recorder.timerCallback();
    EXPECT_EQ(republishes, 1);
    EXPECT_FALSE(engine.getSequencerEngine().isRestartRequested()) << "no downbeat restart after a count-in";
    recorder.stop();
    EXPECT_FALSE(engine.isRecording());
    EXPECT_FALSE(history.isTransactionOpen());
}

// Recording starts with the count-in: the first press after the start, in the first block the
// engine renders, is in the segment (at its start), and so is one in the count-in's last block.
TEST_F(RecorderRig, TheFirstPressAfterRecordingStartsLandsInTheSegment)
{
    recorder.start();
    auto& transport = engine.getInternalTransport();
    ASSERT_LT(transport.position.load(), 0.0) << "a count-in";
    engine.getPadCommands().triggerPad(2, 0.8f);
    render();
    engine.getPadCommands().releasePad(2);
    render();
    recorder.timerCallback();
    auto written = hits();
    ASSERT_EQ(written.size(), 1u) << "the first press";
    EXPECT_EQ(written[0].eventPad, 2);
    EXPECT_EQ(written[0].tick, 0);

    // Blocks counted up to the last one of the count-in.
    for (int block = 0; block < 1000 && engine.getLastBlockPosition() + 0.2 < 0.0; ++block)
        render();
    ASSERT_LT(engine.getLastBlockPosition(), 0.0);
    engine.getPadCommands().triggerPad(3, 0.8f);
    render();
    recorder.stop();
    written = hits();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].eventPad, 3);
    EXPECT_EQ(written[1].tick, 0);
}

TEST_F(RecorderRig, StartsAreQuantizedWrappedAndGatesStayInsideThePattern)
{
    struct Case
    {
        int quantize;
        int64_t start;
        int64_t duration;
        int tick;
        int gate;
    };
    const std::vector<Case> cases = {
        {5, 130, 100, 240, 100},  {5, 110, 100, 0, 100},    {5, 7600, 10, 0, 10},
        {0, 7000, 2000, 7000, 680}, {5, 7000, 2000, 6960, 720}, {0, 500, 0, 500, 1},
        {5, 23100, 50, 0, 50},   {0, -300, 100, 0, 1},   {0, 100, 20000, 100, 7580},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree events = sequencer.segment(1).getEventsTree();
        events.removeAllChildren(nullptr);
        setQuantize(c.quantize);
        commit(3, c.start, c.duration);
        const auto written = hits();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].tick, c.tick) << c.start << " q" << c.quantize;
        EXPECT_EQ(written[0].gateLength, c.gate) << c.start << " q" << c.quantize;
    }
}

TEST_F(RecorderRig, AWholePassIsOneRecordStepAndDuplicatesAreReplaced)
{
    setQuantize(5);
    recorder.start();
    press(2, 130);
    press(2, 300, false);
    press(4, 500);
    press(4, 980); // a second press ends the first note
    press(4, 1200, false);
    press(5, 1500, true, 7);
    press(6, 1600, true, 7); // plays the same pad: ends the note of pad 5
    press(2, 250);           // same pad and tick as the first hit: replaces it
    press(2, 260, false);
    recorder.stop();

    auto written = hits();
    ASSERT_EQ(written.size(), 5u);
    int atQuarterOfTwo = 0;
    for (const auto& e : written)
        atQuarterOfTwo += (e.eventPad == 2 && e.tick == 240) ? 1 : 0;
    EXPECT_EQ(atQuarterOfTwo, 1);
    EXPECT_EQ(written[0].eventPad, 4);
    EXPECT_EQ(written[0].gateLength, 480) << "the time between the two presses";
    EXPECT_EQ(written[2].eventPad, 7);
    EXPECT_EQ(written[2].gateLength, 100) << "ended by the other pad playing pad 7";

    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Record");
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(hits().empty()) << "one undo takes the whole pass";
    EXPECT_FALSE(history.getUndoManager().canUndo());
    EXPECT_EQ(republishes, 1) << "a pass that changed the segment republishes at its stop";
}

TEST_F(RecorderRig, PressesReachTheRecorderThroughTheEngineRing)
{
    transport(true, 0.0, 120.0);
    render();
    recorder.start();
    giveConstantSound(1, "test:1");
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    intents.pending.push_back({260, 1, 0.0f, false, -1});
    render();
    recorder.timerCallback();
    const auto written = hits();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].eventPad, 1);
    EXPECT_GT(written[0].tick, 0);
    EXPECT_GT(written[0].gateLength, 0);
    recorder.stop();
}

TEST_F(RecorderRig, AStopWritesHeldPadsUpToNowAndAPassEndRepublishesWithRestart)
{
    transport(true, 0.0, 120.0);
    render();
    recorder.start();
    press(3, 100);
    engine.getInternalTransport().position.store(8.5); // pass 1 of 7680 ticks
    render();
    commit(9, 10, 10);
    recorder.timerCallback();
    EXPECT_EQ(republishes, 1);
    EXPECT_TRUE(engine.getSequencerEngine().isRestartRequested());
    recorder.stop();
    const auto written = hits();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].eventPad, 3);
    EXPECT_GT(written[1].gateLength, 7000);
}

TEST_F(RecorderRig, AFullMemoryRefusesHitsAndSaysSoOnce)
{
    int capacity = 0;
    int shown = 0;
    recorder.noteLimitActive = [] { return 1; };
    recorder.remainingNoteCapacity = [&capacity] { return capacity; };
    recorder.onMemoryFull = [&shown] { ++shown; };
    commit(1, 0, 10);
    commit(1, 100, 10);
    EXPECT_TRUE(hits().empty());
    EXPECT_EQ(shown, 1);
    capacity = 5;
    commit(1, 200, 10);
    capacity = 0;
    commit(1, 300, 10);
    EXPECT_EQ(hits().size(), 1u);
    EXPECT_EQ(shown, 2);
}

TEST_F(RecorderRig, LiveEraseTakesHitsNearThePlayheadAroundThePatternEnd)
{
    commit(4, 100, 10);
    commit(4, 7670, 5);
    commit(4, 3000, 10);
    commit(5, 110, 10);
    history.clear();
    recorder.eraseEventsInWindow(4, 160);
    EXPECT_EQ(hits().size(), 3u);
    recorder.eraseEventsInWindow(4, 7680 + 50); // circular distance 60 to the hit at 7670
    ASSERT_EQ(hits().size(), 2u);
    EXPECT_EQ(hits()[0].tick, 3000);
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Erase");
    EXPECT_EQ(republishes, 2) << "outside a recording each erase republishes at once";
    recorder.eraseHeld(40);
    EXPECT_EQ(hits().size(), 2u);
}

TEST_F(RecorderRig, ARecordingNobodyPlaysIntoSleepsAndAPressWakesTheDrain)
{
    ActivityWake wake(false);
    double nowMs = 0.0;
    recorder.setTickClock([&nowMs] { return nowMs; });
    recorder.followWake(&wake);
    transport(true, 0.0, 120.0);
    render();
    recorder.start();
    ASSERT_TRUE(recorder.isTicking());

    // Nothing pressed: within the linger the drain goes on, after it the next step stops it.
    nowMs = 1000.0;
    recorder.timerCallback();
    EXPECT_TRUE(recorder.isTicking());
    nowMs = 2000.0;
    recorder.timerCallback();
    EXPECT_FALSE(recorder.isTicking()) << "a recording nobody plays into still drains";

    // A press wakes the machine, and the drain with it; a held pad keeps it going.
    giveConstantSound(1, "test:1");
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    render();
    wake.raise();
    ASSERT_TRUE(test::waitUntil([&] { return wake.deliveries() > 0; }));
    EXPECT_TRUE(recorder.isTicking());
    nowMs = 10000.0;
    recorder.timerCallback();
    nowMs = 15000.0;
    recorder.timerCallback();
    EXPECT_TRUE(recorder.isTicking()) << "the held pad is still to be written";

    // Released and written: the hit waits for its pass end, which republishes; then it sleeps.
    intents.pending.push_back({0, 1, 0.0f, false, -1});
    render();
    nowMs = 20000.0;
    recorder.timerCallback();
    ASSERT_EQ(hits().size(), 1u);
    nowMs = 30000.0;
    recorder.timerCallback();
    EXPECT_TRUE(recorder.isTicking()) << "the new hit waits for the pass end";
    engine.getInternalTransport().position.store(8.5);
    render();
    recorder.timerCallback();
    EXPECT_EQ(republishes, 1);
    nowMs = 40000.0;
    recorder.timerCallback();
    EXPECT_FALSE(recorder.isTicking());
    recorder.stop();
    EXPECT_FALSE(recorder.isTicking());
}

TEST_F(RecorderRig, TheDrainOfARecordingAllocatesNothing)
{
    transport(true, 0.0, 120.0);
    render();
    recorder.start();
    recorder.timerCallback();

    // A hundred ticks' drains with nothing played.
    int allocations = 0;
    {
        test::AllocationCounter counter;
        for (int tick = 0; tick < 100; ++tick)
            recorder.drainPadEvents();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0) << "the drain's buffer is made once";

    // The drain still takes what is played.
    giveConstantSound(1, "test:1");
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    intents.pending.push_back({260, 1, 0.0f, false, -1});
    render();
    recorder.timerCallback();
    EXPECT_EQ(hits().size(), 1u);
    recorder.stop();
}

// Song 01 plays segments 1 and 2 once; the take records into segment 7, which the grid shows.
// When the song plays out, the transport stops and the take ends with it: its step closes, the
// engine records nothing more, and a later run that only listens writes nothing.
TEST_F(RecorderRig, ATakeEndsWhenTheSongPlaysOutAndALaterRunRecordsNothing)
{
    SongState songs{root};
    MixPool mixes{root};
    songs.ensure();
    mixes.ensure();
    for (const int segment : {1, 2})
    {
        juce::ValueTree tree = sequencer.segment(segment).getSegmentTree();
        tree.setProperty(ids::lengthBars, 1, nullptr);
        SongStep step;
        step.segmentRef = segment;
        step.repeatCount = 1;
        step.stepId = songs.takeNextStepId();
        auto& steps = songs.song(1);
        steps.insertStep(steps.getNumSteps(), step);
    }
    chooseSegment(7);
    engine.getSequencerEngine().publishSong(songs.song(1), sequencer, mixes.getMixesTree(), 960, 120.0);
    giveConstantSounds(4);

    // A clock of the test's own: the drain would sleep a second and a half after the last press
    // were it not for the song, whose end it must see.
    ActivityWake wake(false);
    double nowMs = 0.0;
    recorder.setTickClock([&nowMs] { return nowMs; });
    recorder.followWake(&wake);
    transport(false, 0.0, 120.0);
    recorder.start();
    ASSERT_EQ(recorder.getActiveSegment(), 7);
    playTo(1.0);
    tap(2);
    int blocks = 0;
    for (; blocks < 4000 && engine.getInternalTransport().playing.load(); ++blocks)
    {
        nowMs += 100.0;
        render();
        recorder.timerCallback();
        if (engine.getInternalTransport().playing.load())
        {
            ASSERT_TRUE(recorder.isTicking()) << "the drain follows the song to its end, block " << blocks;
        }
    }
    ASSERT_LT(blocks, 4000) << "the song plays out";
    render();
    recorder.timerCallback();
    EXPECT_FALSE(recorder.isRecording()) << "the song's end ends the take";
    EXPECT_FALSE(engine.isRecording());
    EXPECT_FALSE(history.isTransactionOpen());
    EXPECT_FALSE(recorder.isTicking());
    EXPECT_EQ(holds(7), 1);
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Record");

    // Run again only to listen: two taps, nothing written, and the take is still one step.
    transport(true, 0.0, 120.0);
    render();
    tap(1);
    tap(3);
    recorder.timerCallback();
    EXPECT_EQ(holds(7), 1);
    EXPECT_TRUE(drainRecorded().empty()) << "the engine keeps no press for a recorder";
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(holds(7), 0);
    EXPECT_FALSE(history.getUndoManager().canUndo());
}

// A take on a running transport ends when the transport stops, whatever stops it; a take that
// counts in on a stopped transport is not ended by its not playing yet.
TEST_F(RecorderRig, ATakeEndsWhenItsTransportStopsAfterItPlayed)
{
    transport(false, 0.0, 120.0);
    recorder.start();
    recorder.timerCallback();
    EXPECT_TRUE(recorder.isRecording()) << "no block played yet: the count-in is to come";
    playTo(1.0);
    engine.getPadCommands().triggerPad(2, 0.8f);
    render();
    playTo(2.0);
    engine.getInternalTransport().playing.store(false);
    render();
    recorder.timerCallback();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(history.isTransactionOpen());
    ASSERT_EQ(hits().size(), 1u) << "the pad held through the stop is written";
    EXPECT_GT(hits()[0].gateLength, 480) << "up to where the transport last played";
    engine.getPadCommands().releasePad(2);
}

// Segment 6 records; another segment is chosen during the take: the hits before stay in 6, the
// pad held across ends there, the chosen segment is published so it plays, and the hits after
// go into it. The take stays one "Record" step.
TEST_F(RecorderRig, ATakeFollowsTheSegmentChosenWhileItRecords)
{
    chooseSegment(6);
    giveConstantSounds(4);
    transport(false, 0.0, 120.0);
    recorder.start();
    ASSERT_EQ(recorder.getActiveSegment(), 6);
    playTo(0.5);
    tap(1);
    playTo(1.0);
    tap(1);
    engine.getPadCommands().triggerPad(2, 0.8f);
    render();
    const int published = republishes;
    chooseSegment(7);
    EXPECT_EQ(recorder.getActiveSegment(), 7);
    EXPECT_EQ(republishes, published + 1) << "the chosen segment plays at once";
    EXPECT_EQ(holds(6), 3) << "two taps and the pad held across the change";
    engine.getPadCommands().releasePad(2);
    render();
    recorder.timerCallback();
    EXPECT_EQ(holds(7), 0) << "the release of a pad pressed before the change writes nothing there";
    playTo(2.0);
    tap(1);
    playTo(3.0);
    tap(3);
    recorder.stop();
    EXPECT_EQ(holds(6), 3);
    EXPECT_EQ(holds(7), 2);

    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Record");
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(holds(6), 0);
    EXPECT_EQ(holds(7), 0);
    EXPECT_FALSE(history.getUndoManager().canUndo()) << "the whole take is one step";

    // After the take, a change of segment is nothing to the recorder.
    chooseSegment(8);
    EXPECT_EQ(recorder.getActiveSegment(), 7);
}
