// The program's window left alone: once the start is over, the ticks that follow the machine
// stop, and a press on the face wakes them again.
#include "app/StandaloneWindow.h"

#include "engine/AudioEngine.h"
#include "midi/BindingEngine.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/ProgramWindowRig.h"
#include "ui/PeerMouse.h"
#include "ui/editor/PluginEditor.h"
#include "ui/face/FaceBottomComponent.h"
#include "ui/face/FaceplateComponent.h"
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
    PluginEditor* editor()
    {
        auto* view = window->mainView();
        return view != nullptr ? view->findParentComponentOfClass<PluginEditor>() : nullptr;
    }
    PadGridComponent& padGrid() { return window->mainView()->faceplate().bottom().padGrid(); }

    // What ticks for the machine: the housekeeping, the bindings, the editor's keys and
    // overlays, the pad lights.
    bool everyTickAsleep()
    {
        auto* shownEditor = editor();
        return !processor().isTimerRunning() && !processor().getBindingEngine().isTimerRunning() &&
               shownEditor != nullptr && !shownEditor->isTimerRunning() && !padGrid().isTimerRunning();
    }

    void putAwayHelpIntro(ovra::test::PeerMouse& mouse)
    {
        auto* bubble = ovra::test::ComponentSnapshot::findById(*window, "helpIntroBubble");
        auto* gotIt = bubble != nullptr ? bubble->findChildWithID("helpIntroGotIt") : nullptr;
        if (gotIt != nullptr && gotIt->isShowing())
            mouse.clickCentre(*gotIt);
    }
};
} // namespace

TEST_F(IdleWindow, AtRestEveryTickSleepsAndAPressOnAPadWakesThePadLights)
{
    window->setVisible(true);
    ovra::test::PeerMouse mouse(*window);
    ovra::test::pumpMessagesUntil([] { return false; }, 0.3);
    putAwayHelpIntro(mouse);
    ASSERT_TRUE(padGrid().isPolling()) << "the shown grid watches the engine's pads";

    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return everyTickAsleep(); }, 30.0))
        << "with nothing playing, recording or edited, nothing ticks";

    auto* pad = padGrid().pad(0);
    ASSERT_NE(pad, nullptr);
    mouse.clickCentre(*pad);
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return padGrid().isTimerRunning(); }, 5.0))
        << "the played pad's light follows the engine";
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return processor().isTimerRunning(); }, 5.0))
        << "the click woke the machine";

    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return everyTickAsleep(); }, 30.0))
        << "and once the pad's sound ended, everything sleeps again";
}

TEST_F(IdleWindow, WhileTheTransportRunsThePadLightsKeepFollowingIt)
{
    window->setVisible(true);
    ovra::test::PeerMouse mouse(*window);
    ovra::test::pumpMessagesUntil([] { return false; }, 0.3);
    putAwayHelpIntro(mouse);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return everyTickAsleep(); }, 30.0));

    processor().setPlaying(true);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return padGrid().isTimerRunning(); }, 5.0));
    ovra::test::pumpMessagesUntil([] { return false; }, 3.0);
    EXPECT_TRUE(padGrid().isTimerRunning()) << "a running sequence keeps the poll awake between its hits";
    EXPECT_TRUE(processor().isTimerRunning());
    processor().setPlaying(false);
}
