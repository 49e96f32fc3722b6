// Recording from the drum grid: the count-in shows, the playhead waits at the segment's start
// meanwhile, and the first press after the record button is in the segment. The test renders
// the audio itself, block by block, as a device would.
#include "ui/mainview/MainViewRig.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/mainview/MainViewToast.h"

#include <gtest/gtest.h>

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
    view.openView(ovra::ui::mainview::ViewId::drumGrid);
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
} // namespace
} // namespace ovra::test
