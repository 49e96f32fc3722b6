// A change to Ovra's project inside the plug-in reaches its host as a change to the host's
// session: through the framework's VST3 wrapper as the component handler's setDirty, which the
// framework's VST3 host passes on as a non-parameter state change. Here the change is the swing
// the host moves: the plug-in writes it into its project, which tells the host.
#include "plugin/HostedOvra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using ovra::test::HostedOvra;

struct SessionChanges final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++count;
    }
    std::atomic<int> count{0};
};
} // namespace

TEST(OvraPluginHostNotice, AChangeToItsProjectMarksTheHostsSessionChanged)
{
    auto instance = HostedOvra::create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    SessionChanges changes;
    instance->addListener(&changes);

    auto* swing = instance->getParameters()[1];
    ASSERT_EQ(swing->getName(64), "Swing");
    swing->setValueNotifyingHost(swing->getValue() < 0.5f ? 0.8f : 0.2f);
    EXPECT_TRUE(ovra::test::waitUntil([&] { return changes.count.load() >= 1; }, 20000));

    instance->removeListener(&changes);
    instance->releaseResources();
}
