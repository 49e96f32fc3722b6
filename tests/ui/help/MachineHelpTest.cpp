#include "support/ComponentSnapshot.h"
#include "ui/UiWaits.h"
#include "ui/editor/PluginEditor.h"
#include "ui/face/FaceRig.h"
#include "ui/help/HelpBubbleOverlay.h"
#include "ui/help/HelpLookup.h"
#include "ui/kit/HelpTargetProvider.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

struct MachineEditorRig
{
    MachineEditorRig()
    {
        ovra::ui::installMachineEditor();
        editor.reset(rig.processor().createEditorIfNeeded());
        ovra::PluginProcessor::setEditorFactory({});
        machine = dynamic_cast<ovra::ui::PluginEditor*>(editor.get());
        editor->setSize(1200, 880);
    }

    ovra::test::FaceRig rig;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ovra::ui::PluginEditor* machine = nullptr;
};

void collectIds(juce::Component& component, juce::StringArray& ids)
{
    if (component.getComponentID().isNotEmpty())
        ids.add(component.getComponentID());
    for (auto* child : component.getChildren())
        collectIds(*child, ids);
}

TEST(MachineHelp, EveryControlOfTheFaceHasHelp)
{
    MachineEditorRig machine;
    ASSERT_NE(machine.machine, nullptr);
    juce::StringArray ids;
    collectIds(machine.machine->machineView()->faceplate(), ids);
    ASSERT_GT(ids.size(), 60);
    const juce::StringArray helpPrefixes{"button-", "led-", "fader-", "knob-",
                                         "label-",  "pad_", "lcd-",   "launcher."};
    int checked = 0;
    for (const auto& id : ids)
    {
        bool helpId = false;
        for (const auto& prefix : helpPrefixes)
            helpId = helpId || id.startsWith(prefix);
        if (!helpId)
            continue;
        ++checked;
        EXPECT_TRUE(ovra::ui::help::hasHelpForTarget(id)) << id;
    }
    EXPECT_GT(checked, 60);
}

TEST(MachineHelp, HoveringAFaderOfTheRealFaceShowsItsBubble)
{
    const ovra::test::PointerParkedAtTheEnd parked; // the test moves the display's pointer
    MachineEditorRig machine;
    auto& editor = *machine.machine;
    auto* fader = ComponentSnapshot::findById(editor, "fader-3");
    ASSERT_NE(fader, nullptr);
    // The display's real pointer goes off the window first: a window that opens under it gets
    // its crossing events late, and they would move the bubbles elsewhere.
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition(screen.getBottomRight().toFloat() -
                                                                        juce::Point<float>(1.0f, 1.0f));
    UiDriver ui(editor);
    editor.getHelpModeViewModel().setHelpMode(true);
    const auto centre = editor.getLocalPoint(fader, fader->getLocalBounds().getCentre());
    // The framework also follows the real pointer for global mouse listeners (it polls it):
    // keep it where the driven events go, or it takes the bubble off to whatever lies under it.
    juce::Desktop::setMousePosition(editor.localPointToGlobal(juce::Point<int>(4, 4)));
    // The window's own events (it is mapped, the pointer moved onto it) come through first, and
    // a rest they began has ended.
    ASSERT_TRUE(ovra::test::waitForWindowSystem());
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(ovra::ui::help::HelpBubbleOverlay::restDelayMs));
    EXPECT_FALSE(editor.overlays().helpBubbles().pendingBubble().has_value());
    // The move only arms the bubble: it waits for the pointer to rest. (How long is the bubble
    // overlay's own test: the framework's timer thread can fire a newly started timer early by
    // as much as it last slept, so a wall-clock check here fails on a loaded machine.)
    // The check is skipped when delivering the move itself outlasted the delay.
    const auto moveStart = juce::Time::getMillisecondCounterHiRes();
    juce::Desktop::setMousePosition(editor.localPointToGlobal(centre));
    ui.move(centre);
    if (juce::Time::getMillisecondCounterHiRes() - moveStart < 250.0)
    {
        ASSERT_TRUE(editor.overlays().helpBubbles().pendingBubble().has_value());
        EXPECT_EQ(editor.overlays().helpBubbles().pendingBubble()->id, "fader-3");
        EXPECT_FALSE(editor.overlays().helpBubbles().shownBubble().has_value());
    }
    // The pointer rests: the bubble comes (the exact 300 ms are the bubble overlay's own test).
    ovra::test::waitUntil([&] { return editor.overlays().helpBubbles().shownBubble().has_value(); },
                          ovra::test::uiWaitLimitMs);
    const auto& shown = editor.overlays().helpBubbles().shownBubble();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->id, "fader-3");
    const auto image = ComponentSnapshot::renderAndWrite(editor, "machine-help-fader-3");
    const auto bounds = editor.overlays().helpBubbles().shownGeometry().bounds;
    EXPECT_EQ(ComponentSnapshot::colourAt(image, bounds.getCentre() + juce::Point<int>(0, 20)),
              juce::Colour(0xFF262626));

    // A click hides the bubble and still moves the fader.
    const auto before = dynamic_cast<juce::Slider&>(*fader).getValue();
    ui.press(centre);
    ui.dragTo(centre + juce::Point<int>(0, 40));
    ui.release(centre + juce::Point<int>(0, 40));
    EXPECT_FALSE(editor.overlays().helpBubbles().shownBubble().has_value());
    EXPECT_NE(dynamic_cast<juce::Slider&>(*fader).getValue(), before);
}
} // namespace
