// A browser side panel beside the machine: it takes a bounded share of a small window, so the
// machine stays nearly as large as beside the launcher; upright it takes the machine's column.
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MachineViewLayout.h"
#include "ui/mainview/MainViewRig.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// One row of the table below. `library` picks the panel to open, while `name` only labels failures
// and the snapshot file, so the two have to be kept in step by hand.
struct PanelCase
{
    const char* name;
    int width, height;
    bool portrait;
    bool library;
};

// Maps the component's whole area into the view's coordinates, however deeply it is nested, so
// that it can be compared with machineBounds().
juce::Rectangle<float> inView(ui::mainview::MachineView& view, juce::Component& c)
{
    return view.getLocalArea(&c, c.getLocalBounds()).toFloat();
}
} // namespace

TEST(SidePanelShare, TheMachineStaysReadableBesideAnOpenBrowser)
{
    for (const auto& c : {PanelCase{"library", 894, 671, false, true}, PanelCase{"plugins", 894, 671, false, false},
                          PanelCase{"library", 700, 1000, true, true}, PanelCase{"plugins", 700, 1000, true, false},
                          PanelCase{"library", 671, 894, true, true}})
    {
        const auto where = juce::String(c.name) + " at " + juce::String(c.width) + "x" + juce::String(c.height);
        // Each row builds its own rig, so a panel opened for one row cannot narrow the baseline of
        // the next.
        MainViewRig rig;
        auto& view = *rig.view;
        view.setVisible(true);
        view.setSize(c.width, c.height);
        view.setPortraitLayout(c.portrait);
        deliverQueuedMessages();
        const auto alone = view.machineBounds();
        // An empty baseline would let the width check below pass with any machine, since its limit
        // would be zero.
        ASSERT_FALSE(alone.isEmpty()) << where;

        if (c.library)
            view.showLibraryBrowser();
        else
            view.showPluginBrowser(300);
        // The queue is drained here as it was before the baseline, so both measurements are taken
        // in the same state.
        deliverQueuedMessages();
        juce::Component* panel = c.library ? static_cast<juce::Component*>(view.libraryBrowser()) : view.pluginBrowser();
        ASSERT_NE(panel, nullptr) << where;
        ASSERT_TRUE(panel->isVisible()) << where;
        const auto machine = view.machineBounds();
        const auto area = inView(view, *panel);
        EXPECT_GE(area.getWidth(), static_cast<float>(ovra::ui::mainview::browserMinWidth)) << where;
        EXPECT_FALSE(area.intersects(machine)) << where << ": " << area.toString() << " over " << machine.toString();
        // Half a pixel of slack on each side absorbs fractional edges.
        EXPECT_TRUE(view.getLocalBounds().toFloat().expanded(0.5f).contains(area)) << where << area.toString();
        // The machine keeps nearly the size it has beside the launcher.
        const auto share = c.portrait ? 0.95f : 0.88f;
        // Only the width is compared: for a machine 800 wide alone, at least 704 must remain in
        // landscape and 760 in portrait.
        EXPECT_GE(machine.getWidth(), share * alone.getWidth()) << where << ": " << machine.toString() << " was "
                                                               << alone.toString();
        if (c.portrait)
        {
            auto* numpad = ComponentSnapshot::findById(view, "portraitNumpadSlot");
            ASSERT_NE(numpad, nullptr);
            if (numpad->isVisible() && view.machineArea().isVisible())
            {
                // The visible children are tested one by one, not the slot's own bounds, so an
                // empty part of the slot may lie under the panel.
                for (auto* child : numpad->getChildren())
                {
                    if (child->isVisible())
                    {
                        // Shrinking by half a pixel lets a child touch the panel's edge without
                        // counting as an overlap.
                        EXPECT_FALSE(inView(view, *child).reduced(0.5f).intersects(area)) << where;
                    }
                }
            }
        }
        // The size is part of the name because the library panel appears in three rows, whose
        // images would otherwise share one name.
        ComponentSnapshot::renderAndWrite(view, juce::String("side-panel-") + c.name + "-" + juce::String(c.width)
                                                    + "x" + juce::String(c.height));
    }
}
} // namespace ovra::test
