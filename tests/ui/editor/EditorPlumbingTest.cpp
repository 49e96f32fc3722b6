// The editor's plumbing: the per-editor native key monitors, the web address opener and the
// plug-in build's menu.
#include "EditorRig.h"
#include "RealInput.h"
#include "XTestKeys.h"

#include "model/EditHistory.h"
#include "support/QueuedMessages.h"
#include "ui/editor/PluginMenuActions.h"
#include "ui/editor/WebAddressOpener.h"
#include "ui/kit/NativeKeyboardHelper.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::EditorRig;
namespace realinput = ovra::test::realinput;

// A window of its own that records what its monitor reports.
struct MonitoredWindow
{
    // Each window is 200 wide, so the callers' x values of 1100 and 1400 put them side by side
    // without overlap.
    MonitoredWindow(int x)
    {
        window.setBounds(x, 750, 200, 150);
        window.setWantsKeyboardFocus(true);
        // The callback keeps `this`, so the object must stay at one address for as long as the
        // monitor is installed.
        id = ovra::ui::NativeKeyboardHelper::installNativeKeyMonitor(window,
                                                           [this](ovra::ui::PhysicalKey key, bool down) {
                                                               reports.push_back({key, down});
                                                           });
        window.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setVisible(true);
    }
    ~MonitoredWindow()
    {
        // The monitor goes first, while `reports` and `window`, which its callback and
        // registration use, still exist; an id of 0 means there is none to remove.
        if (id != 0)
            ovra::ui::NativeKeyboardHelper::removeNativeKeyMonitor(id);
        window.removeFromDesktop();
    }
    void focus() { realinput::takeFocus(window, window); }

    juce::Component window;
    int id = 0;
    std::vector<std::pair<ovra::ui::PhysicalKey, bool>> reports;
};

TEST(NativeKeyboardHelper, EachEditorHasItsOwnMonitorAndOnlyTheActiveOneHears)
{
    // Declared first, so it is destroyed last, after both windows have left the desktop.
    ovra::test::xtest::KeyboardTurn turn;
    // The counts below are relative to this one, so monitors that already exist do not upset them.
    const int before = ovra::ui::NativeKeyboardHelper::monitorCount();
    auto first = std::make_unique<MonitoredWindow>(1100);
    MonitoredWindow second(1400);
    EXPECT_EQ(ovra::ui::NativeKeyboardHelper::monitorCount(), before + 2);

    second.focus();
    ASSERT_TRUE(second.window.getPeer()->isFocused());
    EXPECT_TRUE(ovra::ui::NativeKeyboardHelper::deliverKeyEdge(65, true));
    EXPECT_TRUE(first->reports.empty());
    // An assertion that ends the test, because the total of two at the end builds on this first
    // report.
    ASSERT_EQ(second.reports.size(), 1u);

    first->focus();
    // The release goes to the first window although the press went to the second: the focus at the
    // moment of delivery decides, not who heard the press.
    ovra::ui::NativeKeyboardHelper::deliverKeyEdge(65, false);
    EXPECT_EQ(first->reports.size(), 1u);

    // Closing the first removes only its own monitor: the second still hears its keys.
    first.reset();
    EXPECT_EQ(ovra::ui::NativeKeyboardHelper::monitorCount(), before + 1);
    second.focus();
    EXPECT_TRUE(ovra::ui::NativeKeyboardHelper::deliverKeyEdge(43, true));
    // One report from the press of 65 and one from 43; the release of 65 in between went to the
    // first window.
    EXPECT_EQ(second.reports.size(), 2u);
}

TEST(NativeKeyboardHelper, TwoEditorsOfTwoInstancesKeepTheirMonitorsApart)
{
    ovra::test::xtest::KeyboardTurn turn;
    EditorRig a(juce::AudioProcessor::wrapperType_VST3);
    EditorRig b(juce::AudioProcessor::wrapperType_VST3);
    // Counted after both rigs are built but before either editor is open, so the difference comes
    // from the editors and not from their processors.
    const int before = ovra::ui::NativeKeyboardHelper::monitorCount();
    a.open();
    b.open();
    EXPECT_EQ(ovra::ui::NativeKeyboardHelper::monitorCount(), before + 2);
    a.close();
    EXPECT_EQ(ovra::ui::NativeKeyboardHelper::monitorCount(), before + 1);
    // The editor needs a focused window to hear keys. This object holds a reference to it, so it
    // is declared after `b` and takes the window down before the editor is destroyed.
    ovra::test::EditorOnDesktop desktop(*b.editor);
    auto& modes = b.editor->machineView()->faceplate().top().performanceMode();
    const int mode = modes.getMode();
    EXPECT_TRUE(ovra::ui::NativeKeyboardHelper::deliverKeyEdge(65, true))
        << "the remaining editor still hears left Shift";
    EXPECT_NE(modes.getMode(), mode);
    ovra::ui::NativeKeyboardHelper::deliverKeyEdge(65, false);
}

TEST(WebAddressOpener, AnAddressReachesTheOpenerAsOneArgumentAndRunsNothing)
{
    ovra::test::TempFolder folder;
    // Appears only if a shell expands the `touch` command inside the address.
    const auto marker = folder.path().getChildFile("marker");
    const auto arguments = folder.path().getChildFile("arguments");
    const auto opener = folder.path().getChildFile("fake-xdg-open");
    // The arguments land under their final name whole (written aside, then renamed).
    opener.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + arguments.getFullPathName() +
                               ".part' && mv '" + arguments.getFullPathName() + ".part' '" +
                               arguments.getFullPathName() + "'\n",
                           false, false, "\n");
    opener.setExecutePermission(true);
    ovra::ui::setWebAddressOpenerProgram(opener.getFullPathName());

    // A shell would run the `$(...)` and backtick parts and split the command at `&` and `;`, so
    // an address passed through one would leave the marker or arrive cut.
    const auto address =
        "https://example.invalid/news?id=$(touch " + marker.getFullPathName() + ")&x=`id`;ls";
    EXPECT_TRUE(ovra::ui::openWebAddress(address));
    // Whatever the address could have run would have run before the opener started.
    EXPECT_TRUE(realinput::waitFor([&] { return arguments.existsAsFile(); })) << "the opener ran";
    // The setting outlives this test, so it is replaced before the assertion below can return
    // early.
    ovra::ui::setWebAddressOpenerProgram({});
    juce::StringArray lines;
    lines.addLines(arguments.loadFileAsString());
    lines.removeEmptyStrings();
    // The script prints its argument count and then each argument on its own line: one intact
    // address gives "1" and the address, while a split one would give a higher count and more
    // lines.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], address);
    EXPECT_FALSE(marker.exists()) << "nothing in the address ran";
    EXPECT_FALSE(ovra::ui::openWebAddress("   "));
}

// A named edit that changes nothing but counts as a step.
class CountingEdit : public juce::UndoableAction
{
public:
    // Only a reference is kept, so the counter must outlive every perform and undo of this edit.
    explicit CountingEdit(int& value)
        : mValue(value)
    {
    }
    // Runs for the first perform and for each redo, so the counter equals the number of edits now
    // applied. Returning false would make the undo manager reject the edit.
    bool perform() override
    {
        ++mValue;
        return true;
    }
    bool undo() override
    {
        --mValue;
        return true;
    }

private:
    int& mValue;
};

std::vector<juce::PopupMenu::Item> pluginMenuItems(const juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> items;
    // The iterator also enters submenus, so nested entries such as the history's land in the same
    // flat list. The items are copied because callers pass a temporary menu that is gone before
    // they read the result.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        items.push_back(it.getItem());
    return items;
}

TEST(PluginMenu, OffersTheApplicationMenusWithTheirPluginShortcutsAndUndoesHistorySteps)
{
    ovra::test::xtest::KeyboardTurn turn;
    EditorRig rig(juce::AudioProcessor::wrapperType_VST3);
    auto& editor = rig.open();
    ovra::test::EditorOnDesktop desktop(editor);
    auto& history = rig.processor().getEditHistory();
    int value = 0;
    for (int i = 1; i <= 5; ++i)
        history.perform(new CountingEdit(value), -1, "Edit " + juce::String(i));
    ASSERT_EQ(value, 5);

    auto& header = editor.machineView()->header();
    ASSERT_TRUE(static_cast<bool>(header.onMenuClicked));
    // The menu shows at once (what runs later is the menu's own timers).
    header.onMenuClicked();
    ovra::test::deliverQueuedMessages();
    auto* model = editor.pluginMenuModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getMenuBarNames(), (juce::StringArray{"File", "Edit", "View", "Options", "Help"}));
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the menu was open";
    ovra::test::deliverQueuedMessages();

    // Only "Drum Grid" keeps its shortcut text; the File menu shows none.
    for (const auto& item : pluginMenuItems(model->getMenuForIndex(2, "View")))
        EXPECT_EQ(item.shortcutKeyDescription.isNotEmpty(), item.text == "Drum Grid") << item.text;
    for (const auto& item : pluginMenuItems(model->getMenuForIndex(0, "File")))
        EXPECT_TRUE(item.shortcutKeyDescription.isEmpty()) << item.text;
    for (const auto& item : pluginMenuItems(model->getMenuForIndex(3, "Options")))
        EXPECT_NE(item.text, "Audio Device Setup...");

    // The History: the third entry above "- Current -" undoes three edits.
    const auto edit = pluginMenuItems(model->getMenuForIndex(1, "Edit"));
    // Stays -1 when the marker is missing; the check for at least 3 then stops the test before
    // `current - 3` can index outside the list.
    int current = -1;
    for (int i = 0; i < (int)edit.size(); ++i)
        if (edit[(size_t)i].text == "- Current -")
            current = i;
    ASSERT_GE(current, 3);
    EXPECT_EQ(edit[(size_t)current - 3].text, "Edit 3");
    // The newest edit is nearest the marker: Edit 5, Edit 4, then Edit 3. Choosing the third
    // undoes all three, taking the value from 5 to 2. The final 1 is the Edit menu's index.
    model->menuItemSelected(edit[(size_t)current - 3].itemID, 1);
    EXPECT_EQ(value, 2);
    // The first redo entry redoes one.
    const auto after = pluginMenuItems(model->getMenuForIndex(1, "Edit"));
    // The menu is built afresh because the undo moved the marker. The entry right below it is Edit
    // 3, whose redo takes the value from 2 to 3; with no marker nothing is chosen and the value
    // stays 2.
    for (int i = 0; i < (int)after.size(); ++i)
        if (after[(size_t)i].text == "- Current -")
            model->menuItemSelected(after[(size_t)i + 1].itemID, 1);
    EXPECT_EQ(value, 3);

    // The menu's objects are made once.
    header.onMenuClicked();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(editor.pluginMenuModel(), model);
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets messages queued by the dismissal run while the editor still exists.
    ovra::test::deliverQueuedMessages();
}

} // namespace
