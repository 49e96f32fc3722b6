// Inside a host the host's session keeps the project: a plug-in instance writes no autosave
// snapshot that another instance, or the program, could take for its own unsaved work. The
// program keeps its own.
#include "processor/PluginProcessor.h"

#include "project/AutosaveController.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "support/MessagePump.h"
#include "support/ScopedWrapperType.h"

#include <gtest/gtest.h>

TEST(PluginProcessorPlugInAutosave, OnlyTheProgramKeepsSnapshotsInstancesInAHostNever)
{
    const struct
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool keepsSnapshots;
    } cases[] = {
        {juce::AudioProcessor::wrapperType_Standalone, true},
        {juce::AudioProcessor::wrapperType_VST3, false},
        {juce::AudioProcessor::wrapperType_AudioUnit, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::AudioProcessor::getWrapperTypeDescription(c.wrapper));
        const ovra::test::ScopedWrapperType wrapper(c.wrapper);
        ovra::PluginProcessor first;
        ovra::PluginProcessor second;
        first.getProjectDocument().markExternalEdit();
        ASSERT_TRUE(first.getProjectDocument().isDirty());
        EXPECT_EQ(first.getAutosave().isRunning(), c.keepsSnapshots);
        EXPECT_EQ(second.getAutosave().isRunning(), c.keepsSnapshots);
        ovra::test::deliverQueuedMessages();
    }
}
