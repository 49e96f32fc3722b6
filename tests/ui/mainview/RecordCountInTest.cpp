// Recording from the drum grid: the count-in shows, the playhead waits at the segment's start
// meanwhile, and the first press after the record button is in the segment. The test renders
// the audio itself, block by block, as a device would.
#include "ui/mainview/MainViewRig.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/SongSteps.h"
#include "model/StripNameCommand.h"
#include "sequencer/SegmentCommands.h"
#include "sequencer/SequenceEvent.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/mainview/MainViewToast.h"

#include <gtest/gtest.h>

#include <optional>

namespace ovra::test
{
namespace
{
struct CountInRig
{
    CountInRig()
    {
        processor().getSettingsStore().set(ids::loadStockSamplesOnStartup, false);
        processor().prepareToPlay(44100.0, 512);
    }
    ~CountInRig() { processor().releaseResources(); }

    PluginProcessor& processor() { return main.rig.processor(); }
    void renderBlock()
    {
        juce::AudioBuffer<float> audio(2, 512);
        audio.clear();
        juce::MidiBuffer midi;
        processor().processBlock(audio, midi);
    }
    int holds(int segment) { return processor().getSequencerState().segment(segment).getEventsTree().getNumChildren(); }
    // Chosen as a project holds it, before any view is driven.
    void chooseSegment(int segment)
    {
        juce::ValueTree tree = processor().getSequencerState().getSequencerTree();
        tree.setProperty(ids::activeSegment, segment, nullptr);
    }
    // Blocks until the transport passes the position (quarters), the grid (when shown) and the
    // recorder ticking after each, as their timers would.
    void playTo(double quarters, ovra::ui::drumgrid::DrumGridEditorComponent* grid)
    {
        auto& engine = processor().getEngine();
        for (int block = 0; block < 4000 && engine.getLastBlockPosition() < quarters; ++block)
            step(grid);
    }
    void step(ovra::ui::drumgrid::DrumGridEditorComponent* grid)
    {
        renderBlock();
        if (grid != nullptr && grid->isVisible())
            grid->timerCallback();
        processor().getRecorder().timerCallback();
    }
    void hitPad(int pad, ovra::ui::drumgrid::DrumGridEditorComponent* grid)
    {
        auto& engine = processor().getEngine();
        engine.getPadCommands().triggerPad(pad, 0.9f);
        renderBlock();
        engine.getPadCommands().releasePad(pad);
        step(grid);
    }
    // Appends a step to song 01 playing the segment, given its bars, at its own tempo or the
    // project's.
    void appendSongStep(int segment, int bars, std::optional<double> bpm = std::nullopt)
    {
        auto& sequencer = processor().getSequencerState();
        auto& songs = processor().getSongState();
        juce::ValueTree tree = sequencer.segment(segment).getSegmentTree();
        tree.setProperty(ids::lengthBars, bars, nullptr);
        ovra::SongStep step;
        step.segmentRef = segment;
        step.bpmOverride = bpm;
        step.stepId = songs.takeNextStepId();
        auto& steps = songs.song(1);
        steps.insertStep(steps.getNumSteps(), step);
    }
    // The main view at 894 x 671 with the drum grid open over it.
    ovra::ui::drumgrid::DrumGridEditorComponent& openGrid()
    {
        auto& view = *main.view;
        view.setSize(894, 671);
        view.setVisible(true);
        view.openView(ovra::ui::ViewId::drumGrid);
        return *view.drumGridEditor();
    }
    int hitCount()
    {
        auto& sequencer = processor().getSequencerState();
        return sequencer.segment(sequencer.getActiveSegment()).getEventsTree().getNumChildren();
    }

    MainViewRig main;
};

TEST(RecordCountIn, TheCountInShowsAndTheFirstPressAfterRecordIsInTheSegment)
{
    CountInRig rig;
    auto& view = *rig.main.view;
    view.setSize(894, 671);
    view.setVisible(true);
    UiDriver driver(view);
    view.openView(ovra::ui::ViewId::drumGrid);
    auto& grid = *view.drumGridEditor();
    ASSERT_TRUE(grid.isVisible());
    ASSERT_EQ(rig.hitCount(), 0);

    driver.click(view.getLocalPoint(&grid, grid.areas().record.getCentre()));
    ASSERT_TRUE(rig.processor().getRecorder().isRecording());
    EXPECT_EQ(view.toast().text(), "Count-in 4") << "one bar of 4/4 counts in";
    ASSERT_TRUE(view.toast().isShowingNotice());

    // A pad pressed at once, in the first block.
    rig.processor().getEngine().getPadCommands().triggerPad(5, 0.9f);
    rig.renderBlock();
    rig.processor().getEngine().getPadCommands().releasePad(5);
    rig.renderBlock();
    ASSERT_LT(rig.processor().getEngine().getLastBlockPosition(), 0.0) << "still counting in";
    ASSERT_TRUE(rig.main.waitFor([&] { return grid.playhead().tick >= 0; }));
    EXPECT_EQ(grid.playhead().tick, 0) << "the playhead waits at the segment's start";

    // The toast counts down with the beats, then tells the recording.
    for (int block = 0; block < 400 && rig.processor().getEngine().getLastBlockPosition() < -1.5; ++block)
        rig.renderBlock();
    ASSERT_TRUE(rig.main.waitFor([&] { return view.toast().text() == "Count-in 2"; }));
    for (int block = 0; block < 400 && rig.processor().getEngine().getLastBlockPosition() < 0.1; ++block)
        rig.renderBlock();
    ASSERT_TRUE(rig.main.waitFor([&] { return view.toast().text() == "Recording"; }));

    driver.click(view.getLocalPoint(&grid, grid.areas().record.getCentre()));
    ASSERT_FALSE(rig.processor().getRecorder().isRecording());
    EXPECT_EQ(rig.hitCount(), 1) << "the press in the count-in's first block";
    auto& sequencer = rig.processor().getSequencerState();
    const auto hit =
        SegmentEvents::readEvent(sequencer.segment(sequencer.getActiveSegment()).getEventsTree().getChild(0));
    EXPECT_EQ(hit.eventPad, 5);
    EXPECT_EQ(hit.tick, 0);
}
// Song mode, the grid on a segment the song does not play: a take started there records into
// it while the song plays its own segments, and the grid stays on it through the count-in, the
// take and after, so every hit shows where it was written. The grid's timer is ticked by hand
// between the rendered blocks.
TEST(RecordCountIn, InSongModeATakeRecordsIntoTheSegmentTheGridShowsAndTheGridStaysThere)
{
    CountInRig rig;
    auto& p = rig.processor();
    auto& sequencer = p.getSequencerState();
    auto& songs = p.getSongState();
    for (const int segment : {1, 2})
    {
        sequencer.segment(segment); // two bars of 4/4 each
        ovra::SongStep step;
        step.segmentRef = segment;
        step.repeatCount = 1;
        step.stepId = songs.takeNextStepId();
        auto& steps = songs.song(1);
        steps.insertStep(steps.getNumSteps(), step);
    }
    sequencer.segment(7);
    juce::ValueTree sequencerTree = sequencer.getSequencerTree();
    sequencerTree.setProperty(ids::activeSegment, 7, nullptr);
    p.setSongModeOn(true);
    p.publishSequence();

    auto& view = *rig.main.view;
    view.setSize(894, 671);
    view.setVisible(true);
    UiDriver driver(view);
    view.openView(ovra::ui::ViewId::drumGrid);
    auto& grid = *view.drumGridEditor();
    ASSERT_TRUE(grid.isVisible());
    EXPECT_TRUE(grid.songModeOn()) << "the grid shows the mode that plays the song";
    const auto holds = [&](int segment) { return sequencer.segment(segment).getEventsTree().getNumChildren(); };

    driver.click(view.getLocalPoint(&grid, grid.areas().record.getCentre()));
    ASSERT_TRUE(p.getRecorder().isRecording());
    ASSERT_EQ(p.getRecorder().getActiveSegment(), 7);
    auto& engine = p.getEngine();
    // Blocks until the transport passes the position (quarters), the grid ticking after each.
    const auto playTo = [&](double quarters)
    {
        for (int block = 0; block < 2000 && engine.getLastBlockPosition() < quarters; ++block)
        {
            rig.renderBlock();
            grid.timerCallback();
            ASSERT_EQ(sequencer.getActiveSegment(), 7) << "at " << engine.getLastBlockPosition();
        }
    };
    const auto hitPad = [&](int pad)
    {
        engine.getPadCommands().triggerPad(pad, 0.9f);
        rig.renderBlock();
        engine.getPadCommands().releasePad(pad);
        rig.renderBlock();
        grid.timerCallback();
    };
    playTo(1.0); // through the count-in into the song's first step (segment 1)
    ASSERT_EQ(engine.getSequencerEngine().getCurrentStepIndex(), 0);
    hitPad(3);
    playTo(9.0); // the song's second step (segment 2)
    ASSERT_EQ(engine.getSequencerEngine().getCurrentStepIndex(), 1);
    hitPad(4);
    playTo(10.0);

    // Run/Stop ends the take and the song; the grid stays where the hits are.
    driver.click(view.getLocalPoint(&grid, grid.areas().play.getCentre()));
    ASSERT_FALSE(p.getRecorder().isRecording());
    for (int tick = 0; tick < 4; ++tick)
    {
        rig.renderBlock();
        grid.timerCallback();
    }
    EXPECT_EQ(sequencer.getActiveSegment(), 7);
    EXPECT_EQ(holds(7), 2) << "both hits are in the segment the take started on";
    EXPECT_EQ(holds(1), 0);
    EXPECT_EQ(holds(2), 0);

    // Played again, the grid follows the song once more.
    driver.click(view.getLocalPoint(&grid, grid.areas().play.getCentre()));
    for (int block = 0; block < 50 && sequencer.getActiveSegment() != 1; ++block)
    {
        rig.renderBlock();
        grid.timerCallback();
    }
    EXPECT_EQ(sequencer.getActiveSegment(), 1);
    driver.click(view.getLocalPoint(&grid, grid.areas().play.getCentre()));

    p.setSongModeOn(false);
    EXPECT_FALSE(grid.songModeOn());
}

// Song 01 plays segments 1 and 2; the grid is on segment 7. A take started there and let run
// to the song's end ends with the transport: the Rec lamps go out, and Run/Stop afterwards only
// plays: what is tapped then is written nowhere, and one undo takes the take.
TEST(RecordCountIn, ATakeThatRunsToTheSongsEndEndsThereAndRunOnlyPlaysAfterwards)
{
    CountInRig rig;
    auto& p = rig.processor();
    rig.appendSongStep(1, 1);
    rig.appendSongStep(2, 1);
    rig.chooseSegment(7);
    p.setSongModeOn(true);
    p.publishSequence();

    auto& view = *rig.main.view;
    view.setSize(894, 671);
    view.setVisible(true);
    UiDriver driver(view);
    view.openView(ovra::ui::ViewId::drumGrid);
    auto& grid = *view.drumGridEditor();
    auto& recorder = p.getRecorder();
    auto& engine = p.getEngine();
    auto& lamps = view.faceplate().bottom();
    driver.click(view.getLocalPoint(&grid, grid.areas().record.getCentre()));
    ASSERT_TRUE(recorder.isRecording());
    rig.playTo(1.0, &grid);
    rig.hitPad(3, &grid);
    for (int block = 0; block < 4000 && engine.getInternalTransport().playing.load(); ++block)
        rig.step(&grid);
    ASSERT_FALSE(engine.getInternalTransport().playing.load()) << "the song plays out";
    rig.step(&grid);
    EXPECT_FALSE(recorder.isRecording()) << "the transport's stop ends the take";
    lamps.updateLamps();
    EXPECT_FALSE(lamps.recordLamp().isLit());
    EXPECT_FALSE(lamps.runLamp().isLit());
    EXPECT_EQ(rig.holds(7), 1);

    // The grid's Run/Stop only to listen: two taps, nothing written.
    driver.click(view.getLocalPoint(&grid, grid.areas().play.getCentre()));
    ASSERT_TRUE(engine.getInternalTransport().playing.load());
    EXPECT_FALSE(recorder.isRecording());
    rig.playTo(1.0, &grid);
    rig.hitPad(1, &grid);
    rig.hitPad(4, &grid);
    driver.click(view.getLocalPoint(&grid, grid.areas().play.getCentre()));
    rig.step(&grid);
    EXPECT_EQ(rig.holds(7), 1);
    EXPECT_EQ(rig.holds(1) + rig.holds(2), 0);
    view.undo();
    EXPECT_EQ(rig.holds(7), 0) << "one undo takes the take";
    EXPECT_FALSE(p.getEditHistory().getUndoManager().canUndo());
}

// Segment 6 records; during the take the grid's Segment up arrow (or, the grid closed, the
// panel's right key) chooses segment 7, which shows and plays: the hits before the step stay in
// 6, those after it go into 7, the LCD says so, and the take is one undo step.
TEST(RecordCountIn, ATakeWritesIntoTheSegmentSteppedToDuringIt)
{
    for (const bool fromGrid : {true, false})
    {
        SCOPED_TRACE(fromGrid ? "the grid's arrow" : "the panel's right key");
        CountInRig rig;
        rig.chooseSegment(6);
        auto& p = rig.processor();
        auto& view = *rig.main.view;
        view.setSize(894, 671);
        view.setVisible(true);
        UiDriver driver(view);
        auto& panel = *view.programmingPanel();
        auto& face = view.faceplate().bottom();
        ovra::ui::drumgrid::DrumGridEditorComponent* grid = nullptr;
        if (fromGrid)
        {
            view.openView(ovra::ui::ViewId::drumGrid);
            grid = view.drumGridEditor();
            ASSERT_TRUE(grid->isVisible());
        }
        const auto pressRecord = [&]
        {
            if (grid != nullptr)
                driver.click(view.getLocalPoint(grid, grid->areas().record.getCentre()));
            else
                driver.click(driver.centreOf(face.recEditKey()));
        };
        pressRecord();
        ASSERT_TRUE(p.getRecorder().isRecording());
        rig.playTo(0.5, grid);
        rig.hitPad(1, grid);
        rig.playTo(1.5, grid);
        rig.hitPad(1, grid);

        if (grid != nullptr)
            driver.click(view.getLocalPoint(grid, grid->areas().segmentUp.getCentre()));
        else
            driver.click(driver.centreOf(panel.rightKey()));
        EXPECT_EQ(p.getSequencerState().getActiveSegment(), 7);
        EXPECT_EQ(p.getRecorder().getActiveSegment(), 7);
        EXPECT_TRUE(rig.main.lcdRow(0).startsWith("Seg 07")) << rig.main.lcdRow(0);

        rig.playTo(2.5, grid);
        rig.hitPad(1, grid);
        rig.playTo(3.5, grid);
        rig.hitPad(1, grid);
        pressRecord();
        ASSERT_FALSE(p.getRecorder().isRecording());
        EXPECT_EQ(rig.holds(6), 2);
        EXPECT_EQ(rig.holds(7), 2) << "the hits after the step are in the segment that shows and plays";

        view.undo();
        EXPECT_EQ(rig.holds(6) + rig.holds(7), 0) << "one undo takes the whole take";
        EXPECT_FALSE(p.getEditHistory().getUndoManager().canUndo());
        p.getEngine().getInternalTransport().playing.store(false);
    }
}
// Song 01 plays segment 1 (one bar at the project's 90 BPM), then segment 2 (two bars at its own
// 120 BPM). Played from the grid, the grid follows the song to segment 2, and its playhead stands
// where the song is in that step: the step's tempo and its start, not the project's clock.
TEST(RecordCountIn, InSongModeTheGridsPlayheadStandsWhereTheStepPlaysItsSegment)
{
    CountInRig rig;
    auto& p = rig.processor();
    auto& sequencer = p.getSequencerState();
    rig.appendSongStep(1, 1);
    rig.appendSongStep(2, 2, 120.0);
    p.setSongModeOn(true);
    p.publishSequence();

    auto& view = *rig.main.view;
    auto& grid = rig.openGrid();
    UiDriver driver(view);
    ASSERT_TRUE(grid.isVisible());
    driver.click(view.getLocalPoint(&grid, grid.areas().play.getCentre()));
    auto& engine = p.getEngine();
    // Three beats into segment 2's step.
    const int64_t into = 3 * 960;
    for (int block = 0; block < 4000 && engine.getSequencerEngine().getSongTickForDisplay() < 3840 + into; ++block)
        rig.step(&grid);
    grid.timerCallback();
    ASSERT_EQ(sequencer.getActiveSegment(), 2) << "the grid follows the song";
    const int64_t songTick = engine.getSequencerEngine().getSongTickForDisplay();
    // The playhead reads the last block's start; the song tick is that block's end.
    EXPECT_NEAR(static_cast<double>(grid.playhead().tick), static_cast<double>(songTick - 3840), 30.0);
    driver.click(view.getLocalPoint(&grid, grid.areas().play.getCentre()));
    p.setSongModeOn(false);
}
// Edits made during a take from the grid (the panel's tempo, a pad's new name, a segment
// appended to another) are steps of their own: the take's "Record" steps hold only its hits, the
// hits after each edit open another, and every undo takes back the last thing done.
TEST(RecordCountIn, EditsMadeDuringATakeAreStepsOfTheirOwn)
{
    CountInRig rig;
    rig.chooseSegment(6);
    auto& p = rig.processor();
    auto& sequencer = p.getSequencerState();
    auto& history = p.getEditHistory();
    auto& view = *rig.main.view;
    auto& grid = rig.openGrid();
    UiDriver driver(view);
    // Segment 8 holds a hit of its own, which the append makes two.
    sequencer.segment(6);
    {
        SequenceEvent hit;
        hit.eventPad = 9;
        hit.eventId = sequencer.takeNextEventId();
        juce::ValueTree node(ids::event);
        SegmentEvents::writeEvent(node, hit);
        juce::ValueTree events = sequencer.segment(8).getEventsTree();
        events.appendChild(node, nullptr);
    }
    driver.click(view.getLocalPoint(&grid, grid.areas().record.getCentre()));
    ASSERT_TRUE(p.getRecorder().isRecording());
    rig.playTo(0.5, &grid);
    rig.hitPad(1, &grid);
    view.programmingPanel()->services.clock->setProjectTempo(120.0);
    rig.playTo(1.5, &grid);
    rig.hitPad(2, &grid);
    auto rename = StripNameCommand::create(StripNameCommand::Target::pad, 4, "Shaker", &p.getPadManager(),
                                           &p.getMixerGroups(), &p.getStoredMixes());
    ASSERT_NE(rename, nullptr);
    history.perform(rename.release(), 4, "Rename Pad");
    rig.playTo(2.5, &grid);
    rig.hitPad(3, &grid);
    auto append = SegmentAppendCommand::create(&sequencer, 6, 8);
    ASSERT_NE(append, nullptr);
    history.perform(append.release(), -1, "Append Segment");
    rig.playTo(3.5, &grid);
    rig.hitPad(5, &grid);
    driver.click(view.getLocalPoint(&grid, grid.areas().record.getCentre()));
    ASSERT_FALSE(p.getRecorder().isRecording());
    ASSERT_EQ(rig.holds(6), 4);
    ASSERT_EQ(rig.holds(8), 1 + 3) << "the append took the three hits segment 6 held then";

    EXPECT_EQ(history.getUndoManager().getUndoDescriptions(),
              juce::StringArray({"Record", "Append Segment", "Record", "Rename Pad", "Record", "Tempo", "Record"}));
    const auto padName = [&p] { return p.getPadManager().padParameters(4).getPadName(); };
    ASSERT_TRUE(view.programmingPanel() != nullptr);
    view.undo();
    EXPECT_EQ(rig.holds(6), 3) << "the last hit";
    EXPECT_EQ(rig.holds(8), 4);
    view.undo();
    EXPECT_EQ(rig.holds(8), 1) << "the append";
    view.undo();
    EXPECT_EQ(rig.holds(6), 2);
    EXPECT_EQ(padName(), "Shaker") << "the name stays until its own undo";
    view.undo();
    EXPECT_NE(padName(), "Shaker");
    view.undo();
    EXPECT_EQ(rig.holds(6), 1);
    EXPECT_DOUBLE_EQ(p.getProjectBpm(), 120.0) << "the tempo stays until its own undo";
    view.undo();
    EXPECT_DOUBLE_EQ(p.getProjectBpm(), 90.0);
    view.undo();
    EXPECT_EQ(rig.holds(6), 0);
    EXPECT_FALSE(history.getUndoManager().canUndo());
    p.getEngine().getInternalTransport().playing.store(false);
}
} // namespace
} // namespace ovra::test
