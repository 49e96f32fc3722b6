// The host's copy of the project (the plug-in's state chunk) with names that came in from outside:
// a pad named with any odd text comes back from the chunk as it could be written, beside the
// other pads' names, and the restored project saves as the same chunk again.
#include "processor/PluginProcessor.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "platform/WritableText.h"
#include "project/ProjectDocument.h"
#include "support/MessagePump.h"
#include "support/OddTexts.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
struct RestoreListener : project::ProjectDocument::Listener
{
    void loadFinished(const LoadResult& result) override { results.push_back(result); }
    std::vector<LoadResult> results;
};

TEST(HostStateOddText, APadOfEveryOddNameComesBackFromTheHostsCopy)
{
    for (const auto& odd : test::oddTexts())
    {
        SCOPED_TRACE(odd.what);
        PluginProcessor source;
        source.getPadManager().padParameters(2).getTree().setProperty(ids::padName, "Kick", nullptr);
        source.getPadManager().padParameters(3).getTree().setProperty(ids::padName, odd.given, nullptr);
        juce::MemoryBlock chunk;
        source.getStateInformation(chunk);

        PluginProcessor target;
        RestoreListener listener;
        target.getProjectDocument().addListener(&listener);
        target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        target.getProjectDocument().removeListener(&listener);
        ASSERT_EQ(listener.results.size(), 1u);
        EXPECT_TRUE(listener.results[0].ok) << listener.results[0].error;
        EXPECT_EQ(target.getPadManager().padParameters(2).getTree()[ids::padName].toString(), "Kick");
        EXPECT_EQ(target.getPadManager().padParameters(3).getTree()[ids::padName].toString(),
                  platform::writableText(odd.given));
        juce::MemoryBlock again;
        target.getStateInformation(again);
        EXPECT_EQ(again.getSize() > 0, true);
        juce::MemoryBlock third;
        PluginProcessor reopened;
        reopened.setStateInformation(again.getData(), static_cast<int>(again.getSize()));
        reopened.getStateInformation(third);
        EXPECT_EQ(third, again) << "once written, the same chunk";
        test::deliverQueuedMessages();
    }
}
} // namespace
} // namespace ovra
