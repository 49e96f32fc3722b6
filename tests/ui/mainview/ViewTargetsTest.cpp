// The control targets that drive sound are the processor's, registered with no view at all: the
// views register only their own actions (in the "app" scope), never one the processor has, and a
// view that goes takes none of the processor's with it. Walks every screen of the launcher.
#include "controls/ControlRegistry.h"
#include "support/MessagePump.h"
#include "ui/kit/ViewIds.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
std::set<juce::String> registeredAddresses(ovra::ControlRegistry& registry)
{
    std::set<juce::String> addresses;
    for (const auto& descriptor : registry.snapshot())
        addresses.insert(descriptor.address.toString());
    return addresses;
}
} // namespace

TEST(ViewTargets, ViewsRegisterOnlyTheirOwnActionsAndTakeNothingOfTheProcessorsWithThem)
{
    ovra::test::MainViewRig rig(juce::AudioProcessor::wrapperType_VST3);
    auto& processor = rig.rig.processor();
    auto& registry = processor.getControlRegistry();
    rig.view.reset();
    ovra::test::deliverQueuedMessages();
    const auto bare = registeredAddresses(registry);
    ASSERT_TRUE(bare.count("app/fader0") == 1 && bare.count("desk.0/stripGain") == 1 && bare.count("pad.3/mute") == 1)
        << "the face's and the desk's sound targets are there with no view";

    {
        ovra::ui::mainview::MachineView view(processor, rig.rig.folder.path().getChildFile("textures"));
        view.setSize(1317, 839);
        std::set<juce::String> replaced;
        const auto watch = [&]
        {
            for (const auto& descriptor : registry.snapshot())
            {
                const auto text = descriptor.address.toString();
                if (bare.count(text) != 0)
                    continue;
                EXPECT_EQ(descriptor.address.scope, "app") << text << " comes from a view: its target drives "
                                                                      "what the processor owns";
            }
        };
        watch();
        for (const auto& entry : ovra::ui::launcherEntries)
        {
            view.openView(entry.view);
            ovra::test::deliverQueuedMessages();
            watch();
        }
        // A view that registered an address the processor has would have replaced it; its going
        // would then take the processor's away.
        for (const auto& address : bare)
            EXPECT_EQ(registeredAddresses(registry).count(address), 1u) << address;
    }
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(registeredAddresses(registry), bare) << "the views took nothing of the processor's with them";
}
