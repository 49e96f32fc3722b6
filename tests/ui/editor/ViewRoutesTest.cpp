// Every screen opens the same way from each of its routes: the launcher's cell, the header's
// views menu, the menu bar's View item and its command key, all numbered by ViewId.
#include "EditorRig.h"
#include "ShownScreen.h"

#include "support/ComponentSnapshot.h"
#include "support/QueuedMessages.h"
#include "ui/editor/AppMenuBarModel.h"
#include "ui/editor/PluginMenuActions.h"
#include "ui/kit/ViewIds.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using ovra::ui::ViewId;

// Takes each view number to its launcher entry and menu ids and back again, so two screens sharing
// a number on either route would be caught here.
TEST(ViewIds, EveryScreenHasOneLauncherEntryMenuItemAndLetter)
{
    std::set<int> entries;
    std::set<char> letters;
    for (int number = 0; number < ovra::ui::viewCount; ++number)
    {
        const auto view = ovra::ui::viewWithNumber(number);
        // Fatal, because the lines below dereference the view.
        ASSERT_TRUE(view.has_value()) << number;
        const int entry = ovra::ui::launcherEntryOf(*view);
        EXPECT_EQ(ovra::ui::viewAtLauncherEntry(entry), view) << number;
        entries.insert(entry);
        // Menus number their items from different first ids, so the way there and back is tried
        // from 1 and from the menu bar's own base.
        for (const int first : {1, static_cast<int>(ovra::ui::AppMenuBarModel::firstViewId)})
            EXPECT_EQ(
                ovra::ui::viewOfMenuItemId(ovra::ui::viewMenuItemId(*view, first), first),
                view)
                << number;
        // A space stands for a screen without a shortcut; several screens may have it, so it stays
        // out of the set.
        if (const char letter = ovra::ui::shortcutLetterOf(*view); letter != ' ')
        {
            EXPECT_TRUE(letters.insert(letter).second) << "two screens share " << letter;
        }
    }
    // A set drops duplicates, so its size reaches viewCount only if each screen has an entry of
    // its own.
    EXPECT_EQ(entries.size(), static_cast<size_t>(ovra::ui::viewCount));
    // One step outside each end of the range. As menu ids counted from 1 these become 0 and
    // viewCount + 1, and each lookup must come back empty.
    for (const int outside : {-1, ovra::ui::viewCount})
    {
        EXPECT_FALSE(ovra::ui::viewWithNumber(outside).has_value());
        EXPECT_FALSE(ovra::ui::viewAtLauncherEntry(outside).has_value());
        EXPECT_FALSE(ovra::ui::viewOfMenuItemId(1 + outside, 1).has_value());
    }
}

// Each route starts from a bare machine view, so a screen left open by the route before cannot
// pass for one this route opened.
TEST(ViewRoutes, EveryScreenOpensAlikeFromTheLauncherTheMenusAndItsKey)
{
    ovra::test::EditorRig rig;
    auto& editor = rig.open();
    ovra::test::UiDriver driver(editor);
    auto& view = *editor.machineView();
    auto& launcher = view.launcher();
    ovra::ui::AppMenuBarModel menuBar;
    ovra::ui::PluginEditor::PluginMenuActions menuActions(editor);
    // The menu bar model is built without the editor; this listener carries its selections there.
    menuBar.addListener(&menuActions);

    struct Screen
    {
        ViewId view;
        const char* shows;
    };
    // The names are those shownScreenOf gives. Grid and piano roll are two modes of one component,
    // so opening the right component in the wrong mode still fails.
    const Screen screens[] = {
        {ViewId::drumGrid, "grid"},          {ViewId::pianoRoll, "piano roll"},
        {ViewId::songTimeline, "timeline"},  {ViewId::songTracker, "tracker"},
        {ViewId::effectsRack, "effects"},    {ViewId::pluginBrowser, "plugins"},
        {ViewId::mixerDesk, "mixer"},        {ViewId::turntable, "turntable"},
        {ViewId::libraryBrowser, "library"}, {ViewId::waveformEditor, "waveform"},
    };
    // Full-screen views and the two side panels are closed by separate calls. All must go, since
    // shownScreenOf names the first match: a leftover mixer would hide an open plugin browser from
    // it. A failed ASSERT leaves only this lambda.
    const auto closeAll = [&]
    {
        view.closeFullScreenViews(nullptr);
        view.hidePluginBrowser();
        view.hideLibraryBrowser();
        ovra::test::deliverQueuedMessages();
        ASSERT_EQ(ovra::test::shownScreenOf(view), "machine");
    };
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.shows);
        closeAll();
        // The driver works in the editor's coordinates, so the cell's centre is converted from the
        // launcher's.
        driver.click(editor.getLocalPoint(&launcher, launcher.cellRect(screen.view).getCentre()));
        // Queued messages are delivered before looking, so that work a route has posted is done by
        // then.
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(ovra::test::shownScreenOf(view), screen.shows) << "from the launcher";

        closeAll();
        // Hands over the chosen id directly, with no popup menu to open and click.
        view.handleViewsMenuResult(ovra::ui::mainview::MachineView::viewsMenuItemId(screen.view));
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(ovra::test::shownScreenOf(view), screen.shows) << "from the header's views menu";

        closeAll();
        // The id counts from the menu bar's own base; the 2 is the index of the top-level menu.
        menuBar.menuItemSelected(
            ovra::ui::viewMenuItemId(screen.view, ovra::ui::AppMenuBarModel::firstViewId), 2);
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(ovra::test::shownScreenOf(view), screen.shows) << "from the View menu";

        // The sequencer's G shows the grid only over a full-screen view; the library has no key.
        const char letter = ovra::ui::shortcutLetterOf(screen.view);
        if (letter == ' ' || screen.view == ViewId::drumGrid)
            continue;
        closeAll();
        // Calls the editor's handler directly, so the result does not depend on keyboard focus.
        // The command modifier is Ctrl, except on macOS, where it is Cmd.
        editor.keyPressed(juce::KeyPress(letter, juce::ModifierKeys::commandModifier, 0));
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(ovra::test::shownScreenOf(view), screen.shows) << "from Ctrl+" << letter;
    }
}
} // namespace
