// Inside a host, a note drawn in the sequencer grid is a change to the host's session: the
// plug-in tells its host (the framework's non-parameter state change, which its VST3 wrapper
// passes on as the component handler's setDirty), once for the click however many values it
// wrote, and again for the undo. The program tells no host.
#include "ui/drumgrid/DrumGridRig.h"

#include "support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <atomic>

namespace ovra::test
{
namespace
{
struct HostChangeCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++sessionChanges;
    }
    std::atomic<int> sessionChanges{0};
};

struct GridInWrapper
{
    explicit GridInWrapper(juce::AudioProcessor::WrapperType type)
        : wrapper(type)
    {
        rig.pads.processor.addListener(&host);
        rig.open();
        deliverQueuedMessages();
        host.sessionChanges = 0;
    }
    ~GridInWrapper() { rig.pads.processor.removeListener(&host); }

    ScopedWrapperType wrapper;
    DrumGridRig rig;
    HostChangeCounter host;
};
} // namespace

TEST(DrumGridHostNotice, AGridEditTellsTheHostItsSessionChanged)
{
    GridInWrapper plugin(juce::AudioProcessor::wrapperType_VST3);
    GridMouse mouse(plugin.rig.grid);
    const auto at = plugin.rig.cellAt(0, 480);
    mouse.click(at);
    ASSERT_EQ(plugin.rig.active().getNumEvents(), 1);
    ASSERT_TRUE(waitUntil([&] { return plugin.host.sessionChanges.load() >= 1; }));
    // Everything the click wrote is one notice.
    deliverQueuedMessages();
    EXPECT_EQ(plugin.host.sessionChanges.load(), 1);

    plugin.rig.grid.undoEdit();
    ASSERT_EQ(plugin.rig.active().getNumEvents(), 0);
    EXPECT_TRUE(waitUntil([&] { return plugin.host.sessionChanges.load() >= 2; })) << "the undo changes it again";
}

TEST(DrumGridHostNotice, TheProgramTellsNoHost)
{
    GridInWrapper program(juce::AudioProcessor::wrapperType_Standalone);
    GridMouse mouse(program.rig.grid);
    mouse.click(program.rig.cellAt(0, 480));
    ASSERT_EQ(program.rig.active().getNumEvents(), 1);
    ASSERT_TRUE(program.rig.pads.processor.getProjectDocument().isDirty());
    deliverQueuedMessages();
    EXPECT_EQ(program.host.sessionChanges.load(), 0);
}
} // namespace ovra::test
