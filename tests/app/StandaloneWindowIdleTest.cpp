// The program's window left alone: once the start is over, the ticks that follow the machine
// stop, and a press on the face wakes them again.
#include "app/StandaloneWindow.h"

#include "engine/AudioEngine.h"
#include "midi/BindingEngine.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "support/ProgramWindowRig.h"
#include "ui/PeerMouse.h"
#include "ui/editor/PluginEditor.h"
#include "ui/mainview/FaceBottomComponent.h"
#include "ui/mainview/FaceplateComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/pads/PadGridComponent.h"

#include <gtest/gtest.h>

namespace
{
struct IdleWindow : ::testing::Test, ovra::test::ProgramWindowRig
{
    IdleWindow()
        : ProgramWindowRig("IdleWindow")
    {
    }

    ovra::PluginProcessor& processor() { return *owner.processor; }
    ovra::ui::PluginEditor* editor()
    {
        auto* view = window->mainView();
        return view != nullptr ? view->findParentComponentOfClass<ovra::ui::PluginEditor>() : nullptr;
    }
    ovra::ui::PadGridComponent& padGrid() { return window->mainView()->faceplate().bottom().padGrid(); }

    // What ticks for the machine: the housekeeping, the bindings, the editor's keys and
    // overlays, the pad lights.
    bool everyTickAsleep()
    {
        auto* shownEditor = editor();
        return !processor().isTimerRunning() && !processor().getBindingEngine().isTimerRunning() &&
               shownEditor != nullptr && !shownEditor->isTimerRunning() && !padGrid().isTimerRunning();
    }

    juce::Component* helpIntroGotIt()
    {
        auto* bubble = ovra::test::ComponentSnapshot::findById(*window, "helpIntroBubble");
        auto* gotIt = bubble != nullptr ? bubble->findChildWithID("helpIntroGotIt") : nullptr;
        return gotIt != nullptr && gotIt->isShowing() ? gotIt : nullptr;
    }

    // A first start shows the help intro (the editor ticks until it was seen): waits for it
    // and puts it away.
    void putAwayHelpIntro(ovra::test::PeerMouse& mouse)
    {
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return helpIntroGotIt() != nullptr; }, 60.0))
            << "the help intro never showed";
        mouse.clickCentre(*helpIntroGotIt());
    }
};
} // namespace

TEST_F(IdleWindow, AtRestEveryTickSleepsAndAPressOnAPadWakesThePadLights)
{
    window->setVisible(true);
    ovra::test::PeerMouse mouse(*window);
    putAwayHelpIntro(mouse);
    ASSERT_TRUE(padGrid().isPolling()) << "the shown grid watches the engine's pads";

    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return everyTickAsleep(); }, 60.0))
        << "with nothing playing, recording or edited, nothing ticks";

    auto* pad = padGrid().pad(0);
    ASSERT_NE(pad, nullptr);
    mouse.clickCentre(*pad);
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return padGrid().isTimerRunning(); }, 60.0))
        << "the played pad's light follows the engine";
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return processor().isTimerRunning(); }, 60.0))
        << "the click woke the machine";

    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return everyTickAsleep(); }, 60.0))
        << "and once the pad's sound ended, everything sleeps again";
}

TEST_F(IdleWindow, WhileTheTransportRunsThePadLightsKeepFollowingIt)
{
    window->setVisible(true);
    ovra::test::PeerMouse mouse(*window);
    putAwayHelpIntro(mouse);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return everyTickAsleep(); }, 60.0));

    processor().setPlaying(true);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return padGrid().isTimerRunning(); }, 60.0));
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return processor().isTimerRunning(); }, 60.0))
        << "the start woke the machine";
    // Were the poll to sleep, it would stop at its first step after its linger (1.5 s; the
    // housekeeping's is 3 s) ran out: let the longer one pass, then both ticks (every 16 ms
    // and 100 ms) take a step.
    ovra::test::pumpMessagesUntil([] { return false; }, 3.0);
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(100, 2));
    EXPECT_TRUE(padGrid().isTimerRunning()) << "a running sequence keeps the poll awake between its hits";
    processor().setPlaying(false);
}
