/*
 * Checks the calls through which a machine-style front panel drives the processor: the stepped
 * swing, run/stop and record. Each test builds its own processor and reads the effect back from
 * the model tree, the engine's transport position or the sequencer's publish count. The face
 * callbacks are functions set on the processor: one is told of a swing change, and the others can
 * take run/stop and record over from it.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "processor/Recorder.h"

#include <gtest/gtest.h>

using ovra::PluginProcessor;
namespace ids = ovra::ids;

namespace
{
// Looked up afresh on each call, as the active segment may change. The returned tree shares its
// data with the model, so setting a property on it edits the project.
juce::ValueTree activeSegment(PluginProcessor& processor)
{
    auto& sequencer = processor.getSequencerState();
    return sequencer.segment(sequencer.getActiveSegment()).getSegmentTree();
}

int publishCount(PluginProcessor& processor)
{
    return processor.getEngine().getSequencerEngine().getPublishCount();
}
} // namespace

TEST(PluginProcessorHooks, TheSwingIndexIsTheNearestMachineSwingWithTiesToTheLower)
{
    struct Case
    {
        double swing;
        int index;
    };
    PluginProcessor processor;
    EXPECT_EQ(processor.swingIndex(), 0) << "no active segment yet";
    // 52 lies midway between the steps 50 and 54 and goes to the lower, index 0, while 53 goes to
    // 1. Values beyond the steps take the nearest end: 10 gives 0 and 95 gives 5.
    for (const auto& c : {Case{50.0, 0}, Case{52.0, 0}, Case{53.0, 1}, Case{69.0, 4}, Case{69.5, 5}, Case{63.0, 3},
                          Case{10.0, 0}, Case{95.0, 5}})
    {
        activeSegment(processor).setProperty(ids::swing, c.swing, nullptr);
        EXPECT_EQ(processor.swingIndex(), c.index) << c.swing;
    }
}

TEST(PluginProcessorHooks, SettingTheSwingIndexWritesTheMachineValueAndPublishesOnlyOnAChange)
{
    struct Case
    {
        double before;
        int index;
        double after;
    };
    // Indexes out of range are clamped: 9 becomes the last step, 71, and -3 the first, 50.
    for (const auto& c : {Case{50.0, 9, 71.0}, Case{63.0, -3, 50.0}, Case{54.0, 2, 58.0}})
    {
        PluginProcessor processor;
        int notices = 0;
        processor.faceSwingChanged = [&notices] { ++notices; };
        activeSegment(processor).setProperty(ids::swing, c.before, nullptr);
        // Read after the direct write above, so that the count shows what setSwingIndex publishes
        // and nothing earlier.
        const int published = publishCount(processor);

        processor.setSwingIndex(c.index);
        EXPECT_DOUBLE_EQ(static_cast<double>(activeSegment(processor).getProperty(ids::swing)), c.after);
        EXPECT_EQ(publishCount(processor), published + 1);
        EXPECT_EQ(notices, 1);

        processor.setSwingIndex(c.index);
        EXPECT_EQ(publishCount(processor), published + 1) << "the index it already has";
        EXPECT_EQ(notices, 1);
    }
}

TEST(PluginProcessorHooks, RunStopStartsFromTheTopAndStopsRewound)
{
    PluginProcessor processor;
    auto& transport = processor.getEngine().getInternalTransport();
    transport.position.store(7.5);

    processor.setPlaying(true);
    EXPECT_TRUE(processor.isPlaying());
    EXPECT_EQ(transport.position.load(), 0.0);

    transport.position.store(3.0);
    processor.setPlaying(true); // already playing: nothing
    EXPECT_EQ(transport.position.load(), 3.0);

    processor.setPlaying(false);
    EXPECT_FALSE(processor.isPlaying());
    EXPECT_EQ(transport.position.load(), 0.0);
}

TEST(PluginProcessorHooks, StoppingWhileRecordingEndsTheRecording)
{
    PluginProcessor processor;
    processor.prepareToPlay(26040.0, 256);
    processor.setPlaying(true);
    processor.setRecordArmed(true);
    ASSERT_TRUE(processor.isRecordArmed());
    processor.getEngine().getInternalTransport().position.store(2.0);

    processor.setPlaying(false);
    EXPECT_FALSE(processor.getRecorder().isRecording());
    EXPECT_FALSE(processor.isPlaying());
    EXPECT_EQ(processor.getEngine().getInternalTransport().position.load(), 0.0);
}

TEST(PluginProcessorHooks, TheMachineFaceMayTakeOverRunStopAndRecord)
{
    PluginProcessor processor;
    processor.faceRunStopOverride = [] { return true; };
    processor.setPlaying(true);
    EXPECT_FALSE(processor.isPlaying()) << "the face only stops all pads";

    bool faceRecording = false;
    int toggles = 0;
    processor.faceRecordQuery = [&faceRecording] { return faceRecording; };
    processor.faceRecordToggle = [&]
    {
        ++toggles;
        faceRecording = !faceRecording;
    };
    processor.setRecordArmed(true);
    EXPECT_TRUE(processor.isRecordArmed());
    // The query already answers true, so the toggle is not called; calling it again would switch
    // the face's recording off.
    processor.setRecordArmed(true);
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(processor.getRecorder().isRecording()) << "the face records, not the processor";
}
