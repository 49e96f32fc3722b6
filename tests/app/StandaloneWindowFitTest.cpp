// The program's window at every size it allows, from the smallest to the largest, wide and
// upright: the whole machine is inside the window, scaled, and nothing lies over it.
#include "app/StandaloneWindow.h"

#include "app/WindowSettings.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/ProgramWindowRig.h"
#include "support/ScriptedShellDialogs.h"
#include "support/TempFolder.h"
#include "ui/PeerMouse.h"
#include "ui/editor/PluginEditor.h"
#include "ui/mainview/MachineView.h"

#include <gtest/gtest.h>

namespace
{
struct WindowFit : ::testing::Test, ovra::test::ProgramWindowRig
{
    WindowFit()
        : ProgramWindowRig("WindowFit")
    {
    }

    juce::Rectangle<float> inWindow(juce::Component& part)
    {
        return window->getLocalArea(&part, part.getLocalBounds().toFloat());
    }

};
} // namespace

TEST_F(WindowFit, TheWholeMachineShowsAtEverySizeWithNothingOverIt)
{
    struct Size
    {
        int width, height;
    };
    const Size sizes[] = {{ovra::app::minWindowWidth, ovra::app::minWindowHeight},
                          {ovra::app::defaultWindowWidth, ovra::app::defaultWindowHeight},
                          {1000, 700},
                          {1200, 800},
                          {1920, 1080},
                          {700, 1050},
                          {800, 1200},
                          {ovra::app::maxWindowWidth, ovra::app::maxWindowHeight}};
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    auto* content = window->getContentComponent();
    ASSERT_NE(content, nullptr);
    ovra::test::PeerMouse mouse(*window);
    // The first-start hint over the help button is put away, as a new user does.
    const auto putAwayHint = [&]
    {
        auto* bubble = ovra::test::ComponentSnapshot::findById(*window, "helpIntroBubble");
        auto* gotIt = bubble != nullptr ? bubble->findChildWithID("helpIntroGotIt") : nullptr;
        if (gotIt != nullptr && gotIt->isShowing())
            mouse.clickCentre(*gotIt);
        // Lets the bubble go before the picture is taken; the picture is not compared and the
        // checks leave the help layer out, so how far this gets changes no outcome.
        ovra::test::pumpMessagesUntil([] { return false; }, 0.1);
    };
    for (const auto& size : sizes)
    {
        const auto name = juce::String(size.width) + "x" + juce::String(size.height);
        SCOPED_TRACE(name.toStdString());
        window->setBounds(0, 0, size.width, size.height);
        // The layout follows setBounds at once; this only lets the X server's answer to the
        // resize come in before the checks, which hold with it or without it.
        ovra::test::pumpMessagesUntil([] { return false; }, 0.2);
        ASSERT_EQ(window->getWidth(), size.width);
        ASSERT_EQ(window->getHeight(), size.height);
        putAwayHint();
        ovra::test::ComponentSnapshot::renderAndWrite(*window, "window-fit-" + name);

        // The machine lies inside the window's content area (under the menu bar) with some size.
        const auto area = inWindow(*content);
        EXPECT_EQ(area.getRight(), static_cast<float>(size.width));
        EXPECT_EQ(area.getBottom(), static_cast<float>(size.height));
        const auto machine = window->getLocalArea(view, view->machineBounds());
        // Its bezel shows whole: a band of the background on its right, above and below it.
        EXPECT_LE(machine.getRight(), area.getRight() - 12.0f) << machine.toString();
        EXPECT_GE(machine.getY(), area.getY() + 12.0f) << machine.toString();
        EXPECT_LE(machine.getBottom(), area.getBottom() - 12.0f) << machine.toString();
        EXPECT_TRUE(area.expanded(0.5f).contains(machine)) << machine.toString() << " in " << area.toString();
        EXPECT_GT(machine.getWidth() * machine.getHeight(), 0.25f * area.getWidth() * area.getHeight())
            << machine.toString();

        // Every part of the machine lies inside the machine.
        auto& face = view->faceplate();
        auto& top = face.top();
        auto& bottom = face.bottom();
        juce::Component* parts[] = {&view->header(),
                                    &face,
                                    &view->footer(),
                                    &top,
                                    &bottom,
                                    &top.menus(),
                                    &top.programming(),
                                    &top.performance(),
                                    &top.masterControl(),
                                    &top.masterControl().lcd(),
                                    &bottom.padGrid(),
                                    &bottom.bankSelector()};
        for (auto* part : parts)
        {
            EXPECT_TRUE(part->isShowing()) << part->getComponentID();
            EXPECT_TRUE(machine.expanded(1.0f).contains(inWindow(*part)))
                << part->getComponentID() << " at " << inWindow(*part).toString() << " outside "
                << machine.toString();
        }

        // Nothing else lies over it: no other child of the view or the editor, and the upright
        // layout's numpad beside it. The help layer (its bubbles point at controls when asked
        // for, and its first-start hint at the help button) and the view's notices are
        // transient and left out, and so is the assign overlay, which out of assign mode draws
        // nothing, shows no cross and passes every click on.
        const auto inner = machine.reduced(1.0f);
        auto* assignOverlay = view->assignOverlay();
        ASSERT_NE(assignOverlay, nullptr);
        EXPECT_FALSE(assignOverlay->closeButton().isVisible());
        bool overlayTakesClicks = true;
        bool overlayChildrenTakeClicks = false;
        assignOverlay->getInterceptsMouseClicks(overlayTakesClicks, overlayChildrenTakeClicks);
        EXPECT_FALSE(overlayTakesClicks);
        const auto transient = [assignOverlay](juce::Component* c)
        {
            return c->getComponentID() == "helpBubbleOverlay" || c->getComponentID() == "toast" ||
                   c == assignOverlay;
        };
        for (auto* child : view->getChildren())
        {
            if (child->isVisible() && child != &view->machineArea() && !transient(child))
            {
                EXPECT_FALSE(inWindow(*child).intersects(inner))
                    << child->getComponentID() << " " << child->getName() << " at "
                    << inWindow(*child).toString();
            }
        }
        for (auto* child : content->getChildren())
        {
            if (child->isVisible() && child != view && !transient(child))
            {
                EXPECT_FALSE(inWindow(*child).intersects(inner))
                    << child->getComponentID() << " " << child->getName() << " at "
                    << inWindow(*child).toString();
            }
        }
        // Upright, a tap on the LCD shows the numpad: in the window, beside the machine.
        auto& numpad = top.portraitNumpad();
        if (size.height > size.width)
        {
            if (!numpad.isVisible())
                mouse.clickCentre(top.masterControl().lcd());
            ovra::test::pumpMessagesUntil([&] { return numpad.isShowing(); }, 60.0);
            ASSERT_TRUE(numpad.isShowing())
                << numpad.isVisible() << " parent "
                << (numpad.getParentComponent()
                        ? numpad.getParentComponent()->getComponentID() +
                              (numpad.getParentComponent()->isVisible() ? " visible" : " hidden")
                        : juce::String("none"));
            ovra::test::ComponentSnapshot::renderAndWrite(*window, "window-fit-" + name + "-numpad");
            EXPECT_TRUE(area.expanded(0.5f).contains(inWindow(numpad))) << inWindow(numpad).toString();
            EXPECT_FALSE(inWindow(numpad).intersects(inner)) << inWindow(numpad).toString();
            EXPECT_FALSE(inWindow(numpad).intersects(inWindow(view->launcher())));
            EXPECT_TRUE(machine == window->getLocalArea(view, view->machineBounds()))
                << "the machine stays put";
            mouse.clickCentre(top.masterControl().lcd());
            ovra::test::pumpMessagesUntil([&] { return !numpad.isVisible(); }, 60.0);
            EXPECT_FALSE(numpad.isVisible());
        }
        else
        {
            EXPECT_FALSE(numpad.isShowing());
        }
    }
}
