// Inside a host, an edit of the project tells the host that its session changed (the
// framework's non-parameter state change, which its VST3 wrapper passes on as setDirty); the
// host's own parameter writes do not, though they reach the project: the host knows of them, and
// its automation playing is no change to its session.
#include "processor/PluginProcessor.h"

#include "controls/HostSlots.h"
#include "model/PadManager.h"
#include "project/ProjectDocument.h"
#include "support/MessagePump.h"
#include "support/ScopedWrapperType.h"

#include <gtest/gtest.h>

namespace
{
struct HostSessionChanges final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++count;
    }
    int count = 0;
};
} // namespace

TEST(PluginProcessorHostEditNotice, AnEditTellsTheHostItsOwnParameterWritesDoNot)
{
    const ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
    ovra::PluginProcessor processor;
    ovra::test::deliverQueuedMessages();
    HostSessionChanges host;
    processor.addListener(&host);

    // The host moves the swing and the master volume; the bindings' tick carries them into the
    // project.
    auto* slots = processor.getHostSlots();
    ASSERT_NE(slots, nullptr);
    const auto swingBefore = processor.getProjectState().toXmlString();
    slots->parameter(1)->setValue(slots->parameter(1)->getValue() < 0.5f ? 0.8f : 0.2f);
    slots->parameter(0)->setValue(0.3f);
    processor.runHostSlotSync();
    ovra::test::deliverQueuedMessages();
    EXPECT_NE(processor.getProjectState().toXmlString(), swingBefore) << "the writes reached the project";
    EXPECT_EQ(host.count, 0) << "the host's own writes are no news to it";

    // A pad renamed on the machine is.
    processor.getPadManager().padParameters(2).setPadName("Rim");
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(host.count, 1);
    processor.removeListener(&host);
}
