#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "processor/settings/OutputRouting.h"
#include "project/ProjectDocument.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using ovra::PluginProcessor;
namespace ids = ovra::ids;

// The processor is what the project document captures from and applies to: a project saved
// by one processor opens in another with its tempo, swing, mixer, routing and master level,
// and the engine follows what was applied.
TEST(PluginProcessorDocument, AProjectSavedByOneProcessorOpensInAnother)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("Beat.ovra");
    {
        PluginProcessor source;
        source.setProjectBpm(123.0);
        auto& sequencer = source.getSequencerState();
        auto segment = sequencer.segment(sequencer.getActiveSegment()).getSegmentTree();
        segment.setProperty(ids::swing, 58.0, nullptr);
        source.getMixerGroups().setName(4, "Drums");
        source.getOutputRouting().setChannelOutput(3, 6, 1);
        source.setMasterMixGain(0.5f);
        ASSERT_TRUE(source.getProjectDocument().saveTo(file).ok);
        ASSERT_TRUE(ovra::test::waitForDocumentSave(source.getProjectDocument()));
        ASSERT_FALSE(source.getProjectDocument().isDirty());
    }
    ASSERT_TRUE(file.existsAsFile());

    PluginProcessor target;
    target.setDeviceOutputChannelCount(8);
    const auto opened = target.getProjectDocument().openNow(file);
    ASSERT_TRUE(opened.ok) << opened.error;

    EXPECT_DOUBLE_EQ(target.getProjectBpm(), 123.0);
    EXPECT_DOUBLE_EQ(target.getEngine().getInternalTransport().bpm.load(), 123.0);
    EXPECT_EQ(target.swingIndex(), 2);
    EXPECT_EQ(target.getMixerGroups().displayName(4), "Drums");
    EXPECT_EQ(target.getOutputRouting().outputBusOf(3, 0), 6);
    EXPECT_EQ(target.getOutputRouting().outputWidthOf(3, 2), 1);
    EXPECT_FLOAT_EQ(target.getMasterMixGain(), 0.5f);
    EXPECT_FALSE(target.getProjectDocument().isDirty());

    // The routing read from the file reaches the engine at the processor's output count.
    const uint32_t word = target.getEngine().getRenderer().getOutputAssignment(4);
    EXPECT_EQ(word >> 16, 6u);
    EXPECT_EQ(word & 0xffffu, 1u);
}

TEST(PluginProcessorDocument, AFileThatIsNotAProjectLeavesTheOpenProjectAsItWas)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("Broken.ovra");
    ASSERT_TRUE(file.replaceWithText("this is not a project container"));

    PluginProcessor processor;
    processor.setProjectBpm(101.0);
    processor.getMixerGroups().setName(2, "Keys");
    const auto result = processor.getProjectDocument().openNow(file);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_DOUBLE_EQ(processor.getProjectBpm(), 101.0);
    EXPECT_EQ(processor.getMixerGroups().displayName(2), "Keys");
}

// The pad manager hands the bank records a load replaces to the engine's retirer: they stay
// alive for renders that may still read them and are freed by housekeeping.
TEST(PluginProcessorDocument, BankRecordsALoadReplacesAreFreedByHousekeepingNotAtOnce)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("Kit.ovra");
    {
        PluginProcessor source;
        ASSERT_TRUE(source.getProjectDocument().saveTo(file).ok);
        ASSERT_TRUE(ovra::test::waitForDocumentSave(source.getProjectDocument()));
    }
    PluginProcessor target;
    target.prepareToPlay(26040.0, 256);
    const auto later = static_cast<uint64_t>(juce::Time::getMillisecondCounterHiRes()) + 60000;
    target.getEngine().runHousekeeping(later); // nothing of the construction left waiting

    ASSERT_TRUE(target.getProjectDocument().openNow(file).ok);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    target.processBlock(buffer, midi);
    EXPECT_GE(target.getEngine().runHousekeeping(later + 1000), 4) << "the four replaced banks";
    EXPECT_EQ(target.getEngine().runHousekeeping(later + 2000), 0);
}

// The processor lends its document the machine's disk formats: a disk written from one
// processor's project comes back into another as a project.
TEST(PluginProcessorDocument, ADiskWrittenByOneProcessorImportsIntoAnother)
{
    ovra::test::TempFolder folder;
    const auto disk = folder.file("Beat.sp12");
    {
        PluginProcessor source;
        const auto written = source.getProjectDocument().exportSp12(disk);
        ASSERT_TRUE(written.ok) << written.error;
    }
    ASSERT_EQ(disk.getSize(), 824546);

    PluginProcessor target;
    juce::StringArray notes;
    const auto imported = target.getProjectDocument().importSamplerFile(disk, &notes);
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_TRUE(target.getProjectDocument().isDirty());
}
