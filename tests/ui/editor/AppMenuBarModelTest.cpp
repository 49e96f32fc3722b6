/*
 * Checks the menus that AppMenuBarModel builds and what it tells its listeners when an item is
 * chosen. A test sets the model's provider callbacks and mode flags, asks for a menu by index, and
 * flattens it with itemsOf to compare texts, ids, enabled states or shortcuts. Choices go back
 * through menuItemSelected or the command manager, and a RecordingListener keeps them in call
 * order. The last tests cover the window title and the view keys that a shown view takes for
 * itself.
 */
#include "ui/editor/AppMenuBarModel.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using ovra::ui::makeWindowTitle;

namespace
{
// One line per listener call, e.g. "viewRequested 9".
class RecordingListener : public ovra::ui::AppMenuBarModel::Listener
{
public:
    // Holds the arguments as well as the names, so one comparison checks which calls came, with
    // what and in which order, and that no other recorded call did.
    juce::StringArray calls;

    void audioSettingsRequested() override { calls.add("audioSettings"); }
    void saveProjectRequested() override { calls.add("save"); }
    void newProjectRequested() override { calls.add("newProject"); }
    void openRecentProjectRequested(const juce::File& file) override { calls.add("openRecent " + file.getFileName()); }
    void newSp1200ProjectRequested(int mode) override { calls.add("newSp1200 " + juce::String(mode)); }
    void midiAssignRequested() override { calls.add("midiAssign"); }
    void undoStepsRequested(int count) override { calls.add("undoSteps " + juce::String(count)); }
    void redoStepsRequested(int count) override { calls.add("redoSteps " + juce::String(count)); }
    void viewRequested(ovra::ui::ViewId view) override
    {
        calls.add("view " + juce::String(static_cast<int>(view)));
    }
    void toggleFullscreenRequested() override { calls.add("fullscreen"); }
    void aboutRequested() override { calls.add("about"); }
    void undoRequested() override { calls.add("undo"); }
    void redoRequested() override { calls.add("redo"); }
    void quitRequested() override { calls.add("quit"); }
    // Items these tests do not look at.
    void saveProjectAsRequested() override {}
    // Choosing one of these leaves no line in calls, just like an id the model ignores.
    void saveProjectCopyRequested() override {}
    void openProjectRequested() override {}
    void importLegacyProjectRequested() override {}
    void importSp12ProjectRequested() override {}
    void exportMixdownRequested() override {}
    void exportStemsRequested() override {}
    void exportPadRequested() override {}
    void exportSp12Requested() override {}
    void exportHfeRequested() override {}
    void cancelExportRequested() override {}
    void documentsAccessRequested() override {}
    void userManualRequested() override {}
    void newsRequested() override {}
    void loadSampleRequested() override {}
    void settingsRequested() override {}
};

// Copies of the parts of a menu item that the tests compare, so they can outlive the menu.
struct ShownItem
{
    int id = 0;
    juce::String text;
    bool enabled = false;
    bool separator = false;
    juce::String shortcut;
};

// Walks one level only: a submenu counts as a single item, and its own entries need a further call
// on the result of subMenuOf.
std::vector<ShownItem> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<ShownItem> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back({item.itemID, item.text, item.isEnabled, item.isSeparator, item.shortcutKeyDescription});
    }
    return items;
}

// The result points into the given menu, which must live as long as it is used; hence the tests
// keep the menu in a variable or use the result within one expression. Null when no item has that
// name or the item has no submenu.
const juce::PopupMenu* subMenuOf(const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

// Separators become "---", so their places can be compared along with the texts.
juce::StringArray textsOf(const std::vector<ShownItem>& items)
{
    juce::StringArray texts;
    for (const auto& item : items)
        texts.add(item.separator ? juce::String("---") : item.text);
    return texts;
}

// Points into items, so with a temporary list the result is good only within the same expression.
// Null when no item has the id.
const ShownItem* findItem(const std::vector<ShownItem>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Numbers from 0: a count of 3 with the prefix "Edit " gives Edit 0, Edit 1 and Edit 2.
juce::StringArray names(int count, const juce::String& prefix)
{
    juce::StringArray result;
    for (int i = 0; i < count; ++i)
        result.add(prefix + juce::String(i));
    return result;
}

TEST(AppMenuBarModel, HasTheFiveMenusInOrder)
{
    ovra::ui::AppMenuBarModel model;
    EXPECT_EQ(model.getMenuBarNames(), juce::StringArray({"File", "Edit", "View", "Options", "Help"}));
    // Indexes 0 to 4 are the menus; one past them gives an empty menu.
    EXPECT_EQ(itemsOf(model.getMenuForIndex(5, {})).size(), 0u);
}

TEST(AppMenuBarModel, OpenRecentShowsTenEntriesAndIgnoresStaleIds)
{
    ovra::test::TempFolder temp;
    juce::Array<juce::File> candidates;
    for (int i = 0; i < 15; ++i)
        candidates.add(temp.file("p" + juce::String(i) + ".ovra"));

    ovra::ui::AppMenuBarModel model;
    // Declared after the model and so destroyed first, which is why it is removed again at the end
    // of the test.
    RecordingListener listener;
    model.addListener(&listener);
    // Captures candidates by reference, so the later resize reaches the model without a new
    // provider.
    model.mRecentProjectsProvider = [&] { return candidates; };

    const auto file = model.getMenuForIndex(0, "File");
    const auto recent = itemsOf(*subMenuOf(file, "Open Recent"));
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front().text, "p0.ovra");
    // An entry's id is firstRecentId plus its row, so ten entries use offsets 0 to 9, and the
    // offset 10 tried below stands for nothing.
    EXPECT_EQ(recent.back().id, ovra::ui::AppMenuBarModel::firstRecentId + 9);

    model.menuItemSelected(ovra::ui::AppMenuBarModel::firstRecentId + 2, 0);
    model.menuItemSelected(ovra::ui::AppMenuBarModel::firstRecentId + 10, 0); // beyond what is shown
    // The list shrinks after the menu was built: the old id no longer leads anywhere.
    candidates.resize(1);
    // The returned menu is not needed. With one file left, only offset 0 can stand for an entry,
    // so offset 2, valid a moment ago, must be ignored.
    model.getMenuForIndex(0, "File");
    model.menuItemSelected(ovra::ui::AppMenuBarModel::firstRecentId + 2, 0);
    EXPECT_EQ(listener.calls, juce::StringArray({"openRecent p2.ovra"}));
    model.removeListener(&listener);
}

TEST(AppMenuBarModel, OpenRecentNoticesForEachAccessAndListState)
{
    struct Case
    {
        int entries;
        bool denied;
        juce::StringArray expected;
        int leftOut = 0; // project files whose names are not text
    };
    // With files, the left-out notice follows them after a separator; without files it stands
    // above No Recent Projects. The denied notice replaces that text when the list is empty and
    // follows a separator when it is not. The count also picks the wording: 1 project, 2 projects.
    const Case cases[] = {
        {0, false, {"No Recent Projects"}},
        {1, false, {"a.ovra", "---", "2 projects not shown: names not UTF-8 text"}, 2},
        {0, false, {"1 project not shown: names not UTF-8 text", "No Recent Projects"}, 1},
        {0, true, {"Ovra can't read your Documents folder", "Allow Access to Documents..."}},
        {1, true, {"a.ovra", "---", "Ovra can't read your Documents folder", "Allow Access to Documents..."}},
        {1, false, {"a.ovra"}},
    };
    for (const auto& c : cases)
    {
        ovra::ui::AppMenuBarModel model;
        model.mRecentProjectsProvider = [&] {
            juce::Array<juce::File> files;
            if (c.entries > 0)
                files.add(juce::File("/tmp/a.ovra"));
            return files;
        };
        model.mDocumentsAccessDeniedProvider = [&] { return c.denied; };
        model.mRecentLeftOutProvider = [&] { return c.leftOut; };
        const auto file = model.getMenuForIndex(0, "File");
        EXPECT_EQ(textsOf(itemsOf(*subMenuOf(file, "Open Recent"))), c.expected) << c.entries << c.denied;
    }
}

TEST(AppMenuBarModel, ABusyDocumentDisablesFileItemsButOpenRecentAndLoadSample)
{
    ovra::ui::AppMenuBarModel model;
    model.mProjectStateProvider = [] {
        return ovra::ui::AppMenuBarModel::ProjectMenuState{"Beat", false, true, {}};
    };
    model.mRecentProjectsProvider = [] { return juce::Array<juce::File>{juce::File("/tmp/a.ovra")}; };
    const auto menu = model.getMenuForIndex(0, "File");
    for (const auto& item : itemsOf(menu))
    {
        if (item.separator)
            continue;
        // Quit stays enabled too. The equality works both ways: an item outside these three fails
        // the test if it is enabled.
        const bool stays = item.text == "Open Recent" || item.id == ovra::ui::AppMenuBarModel::loadSampleId ||
                           item.id == ovra::ui::AppMenuBarModel::quitId;
        EXPECT_EQ(item.enabled, stays) << item.text;
    }
    EXPECT_TRUE(itemsOf(*subMenuOf(menu, "Open Recent")).front().enabled);
}

TEST(AppMenuBarModel, SaveItemNamesTheProjectOnlyOnceItHasAFile)
{
    struct Case
    {
        juce::String name;
        bool untitled;
        juce::String expected;
    };
    // The name shows only when the project has a file and the name is not empty; either lack gives
    // the plain text.
    const Case cases[] = {{"Beat Tape", true, "Save Project"},
                          {"Beat Tape", false, "Save \"Beat Tape\""},
                          {"", false, "Save Project"}};
    for (const auto& c : cases)
    {
        ovra::ui::AppMenuBarModel model;
        model.mProjectStateProvider = [&] { return ovra::ui::AppMenuBarModel::ProjectMenuState{c.name, c.untitled, false, {}}; };
        const auto items = itemsOf(model.getMenuForIndex(0, "File"));
        ASSERT_NE(findItem(items, ovra::ui::AppMenuBarModel::saveId), nullptr);
        EXPECT_EQ(findItem(items, ovra::ui::AppMenuBarModel::saveId)->text, c.expected);
    }
}

TEST(AppMenuBarModel, HistoryListsTheTenNewestOldestFirstAndChoosingUndoesThatMany)
{
    ovra::ui::AppMenuBarModel model;
    RecordingListener listener;
    model.addListener(&listener);
    // The names run newest first, so Edit 0 is the next to be undone. Nothing here says that redo
    // is possible, so the Redo item is disabled and nameless even though redoNames has an entry,
    // which History still lists.
    model.mUndoStateProvider = [] {
        ovra::ui::AppMenuBarModel::UndoState state;
        state.canUndo = true;
        state.undoName = "Edit 0";
        state.undoNames = names(12, "Edit ");
        state.redoNames = {"Redo 0"};
        return state;
    };
    const auto edit = model.getMenuForIndex(1, "Edit");
    const auto editItems = itemsOf(edit);
    EXPECT_EQ(editItems[0].text, "Undo Edit 0");
    EXPECT_TRUE(editItems[0].enabled);
    EXPECT_EQ(editItems[1].text, "Redo");
    EXPECT_FALSE(editItems[1].enabled);

    const auto history = itemsOf(*subMenuOf(edit, "History"));
    // Ten of the 12 undo names, the current mark and one redo name make 12 rows.
    ASSERT_EQ(history.size(), 12u);
    EXPECT_EQ(history[0].text, "Edit 9");
    // An id follows the name's index in undoNames, not its row: row 0 shows index 9, the oldest of
    // the ten listed.
    EXPECT_EQ(history[0].id, ovra::ui::AppMenuBarModel::firstUndoStepId + 9);
    EXPECT_EQ(history[9].text, "Edit 0");
    EXPECT_EQ(history[10].text, "- Current -");
    EXPECT_FALSE(history[10].enabled);
    EXPECT_EQ(history[11].text, "Redo 0");

    // Offset 4 is the fifth newest edit, so reaching it takes 5 undos; redo offset 0 takes 1.
    model.menuItemSelected(ovra::ui::AppMenuBarModel::firstUndoStepId + 4, 1);
    model.menuItemSelected(ovra::ui::AppMenuBarModel::firstRedoStepId, 1);
    EXPECT_EQ(listener.calls, juce::StringArray({"undoSteps 5", "redoSteps 1"}));
    model.removeListener(&listener);

    // No provider is set, so the model has to manage without one and show a placeholder.
    ovra::ui::AppMenuBarModel empty;
    EXPECT_EQ(textsOf(itemsOf(*subMenuOf(empty.getMenuForIndex(1, "Edit"), "History"))),
              juce::StringArray({"No Edits"}));
}

TEST(AppMenuBarModel, ViewItemsCarryTheirIndexAndLetter)
{
    ovra::ui::AppMenuBarModel model;
    RecordingListener listener;
    model.addListener(&listener);
    const auto items = itemsOf(model.getMenuForIndex(2, "View"));
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[0].text, "Toggle Fullscreen");
    EXPECT_EQ(items[0].shortcut, "F11");
    // The library has no key of its own: Ctrl+L is MIDI assign, which closes the menu.
    EXPECT_EQ(items[2].text, "Sample Library");
    // A view's id is firstViewId plus the view's number, whatever its row: this one is in row 2
    // with offset 8.
    EXPECT_EQ(items[2].id, ovra::ui::AppMenuBarModel::firstViewId + 8);
    EXPECT_EQ(items[2].shortcut, "");
    EXPECT_EQ(items[11].text, "Turntable");
    EXPECT_EQ(items[11].shortcut, "Ctrl+D");
    EXPECT_EQ(items[13].text, "MIDI Assign");
    EXPECT_EQ(items[13].id, ovra::ui::AppMenuBarModel::midiAssignId);
    EXPECT_EQ(items[13].shortcut, "Ctrl+L");
    // The id decides what is called, not the menu index: MIDI Assign sits in the View menu yet is
    // chosen here with index 0. The unknown 12345 reaches no listener.
    model.menuItemSelected(ovra::ui::AppMenuBarModel::firstViewId + 2, 2);
    model.menuItemSelected(ovra::ui::AppMenuBarModel::newSp1200ReissueId, 0);
    model.menuItemSelected(ovra::ui::AppMenuBarModel::midiAssignId, 0);
    model.menuItemSelected(12345, 0);
    EXPECT_EQ(listener.calls, juce::StringArray({"view 2", "newSp1200 2", "midiAssign"}));
    model.removeListener(&listener);
}

TEST(AppMenuBarModel, OnlyTheScreensTheProgramHasAreOfferedEnabled)
{
    for (const bool pluginMode : {false, true})
    {
        ovra::ui::AppMenuBarModel model;
        model.mPluginMode = pluginMode;
        for (const auto& item : itemsOf(model.getMenuForIndex(2, "View")))
        {
            // The comparison goes both ways: an item not named here has to be disabled, so a new
            // screen must be added to this list.
            if (!item.separator)
            {
                // The sample library is the standalone program's.
                EXPECT_EQ(item.enabled, item.text == "Toggle Fullscreen" || item.text == "Plugin Browser" ||
                                            item.text == "Mixer" || item.text == "Waveform Editor" ||
                                            item.text == "Turntable" || item.text == "Drum Grid" ||
                                            item.text == "Piano Roll" || item.text == "Effects Rack" ||
                                            item.text == "Song Timeline" || item.text == "Tracker" ||
                                            ((item.text == "Sample Library" || item.text == "MIDI Assign") &&
                                             !pluginMode))
                    << item.text;
            }
        }
        const auto options = itemsOf(model.getMenuForIndex(3, "Options"));
        ASSERT_NE(findItem(options, ovra::ui::AppMenuBarModel::settingsId), nullptr);
        EXPECT_TRUE(findItem(options, ovra::ui::AppMenuBarModel::settingsId)->enabled);
        // In plugin mode the Options menu has no such item, and findItem would return null.
        if (!pluginMode)
        {
            EXPECT_TRUE(findItem(options, ovra::ui::AppMenuBarModel::audioDeviceSetupId)->enabled);
        }
    }
}

TEST(AppMenuBarModel, PluginModeDropsWindowItemsAndShortcuts)
{
    ovra::ui::AppMenuBarModel model;
    model.mPluginMode = true;
    // Shortcuts are asked for although the plugin mode is on: the mode has to win, so
    // commandManager is still null at the end.
    model.mRegisterShortcuts = true;
    const auto view = itemsOf(model.getMenuForIndex(2, "View"));
    ASSERT_EQ(view.size(), 10u);
    // Drum Grid is the one view that still shows a key in plugin mode.
    for (const auto& item : view)
        EXPECT_EQ(item.shortcut, item.text == "Drum Grid" ? "Ctrl+G" : "") << item.text;
    const auto file = itemsOf(model.getMenuForIndex(0, "File"));
    EXPECT_EQ(findItem(file, ovra::ui::AppMenuBarModel::newProjectId)->shortcut, "");
    // Undo keeps its key in plugin mode, while New Project loses its own.
    EXPECT_EQ(findItem(itemsOf(model.getMenuForIndex(1, "Edit")), ovra::ui::AppMenuBarModel::undoId)->shortcut, "Ctrl+Z");
    EXPECT_EQ(textsOf(itemsOf(model.getMenuForIndex(3, "Options"))), juce::StringArray({"Settings..."}));
    EXPECT_EQ(model.commandManager(), nullptr);
}

TEST(AppMenuBarModel, ShortcutsRegisterOnceAndTheKeyChoosesTheItem)
{
    ovra::ui::AppMenuBarModel model;
    RecordingListener listener;
    model.addListener(&listener);
    model.mRegisterShortcuts = true;
    auto* mappings = model.registerShortcutsNow();
    // A second call must add nothing: the command count below stays at 17, which is 8 menu actions
    // and 9 views. Redo has two keys but is one command.
    model.registerShortcutsNow();
    ASSERT_NE(mappings, nullptr);
    auto* manager = model.commandManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->getCommandForID(ovra::ui::AppMenuBarModel::newProjectId), nullptr);
    EXPECT_EQ(manager->getCommandForID(ovra::ui::AppMenuBarModel::newProjectId)->shortName, "Menu 1008");
    // New, Open, Save, Save As, Quit, Undo, Redo, F11, nine views (the library has no key; the
    // main view takes Ctrl+L for MIDI assign itself).
    EXPECT_EQ(manager->getNumCommands(), 17);

    const juce::KeyPress ctrlN('N', juce::ModifierKeys::commandModifier, 0);
    EXPECT_EQ(mappings->findCommandForKeyPress(ctrlN), ovra::ui::AppMenuBarModel::newProjectId);
    // False makes the command run at once rather than through the message loop, so the listener
    // has its call by the time calls is compared.
    EXPECT_TRUE(manager->invokeDirectly(ovra::ui::AppMenuBarModel::newProjectId, false));
    // Only the mapping is looked up here, so no fullscreen call joins the list.
    EXPECT_EQ(mappings->findCommandForKeyPress(juce::KeyPress(juce::KeyPress::F11Key)),
              ovra::ui::AppMenuBarModel::toggleFullscreenId);
    EXPECT_EQ(listener.calls, juce::StringArray({"newProject"}));
    model.removeListener(&listener);
}

// The desktop's habits: File ends with Quit (Ctrl+Q); Ctrl+Y redoes as Ctrl+Shift+Z does.
TEST(AppMenuBarModel, FileEndsWithQuitAndTheUndoKeysChooseUndoAndRedo)
{
    ovra::ui::AppMenuBarModel model;
    RecordingListener listener;
    model.addListener(&listener);
    model.mRegisterShortcuts = true;
    auto* mappings = model.registerShortcutsNow();
    ASSERT_NE(mappings, nullptr);
    const auto file = itemsOf(model.getMenuForIndex(0, "File"));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back().text, "Quit");
    EXPECT_EQ(file.back().shortcut, "Ctrl+Q");
    EXPECT_TRUE(file.back().enabled);

    // commandModifier is Ctrl except on macOS, where it is the Command key.
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
    const std::pair<juce::KeyPress, const char*> keys[] = {
        {juce::KeyPress('Q', ctrl, 0), "quit"},
        {juce::KeyPress('Z', ctrl, 0), "undo"},
        {juce::KeyPress('Z', ctrlShift, 0), "redo"},
        {juce::KeyPress('Y', ctrl, 0), "redo"},
    };
    for (const auto& [key, call] : keys)
    {
        // Cleared for each key, so the comparison below sees just the call that this key made.
        listener.calls.clear();
        const auto command = mappings->findCommandForKeyPress(key);
        // 0 is the answer for a key that has no command.
        ASSERT_NE(command, 0) << key.getTextDescription();
        EXPECT_TRUE(model.commandManager()->invokeDirectly(command, false));
        EXPECT_EQ(listener.calls, juce::StringArray({call})) << key.getTextDescription();
    }

    ovra::ui::AppMenuBarModel plugin;
    plugin.mPluginMode = true;
    for (const auto& item : itemsOf(plugin.getMenuForIndex(0, "File")))
        EXPECT_NE(item.text, "Quit") << "the host quits";
    model.removeListener(&listener);
}

TEST(AppMenuBarModel, WindowTitleNamesTheProjectAndItsChanges)
{
    // The flag puts an asterisk after the name, and an empty name becomes Untitled.
    EXPECT_EQ(makeWindowTitle("Beat Tape", true), "Beat Tape* - Ovra");
    EXPECT_EQ(makeWindowTitle("", false), "Untitled - Ovra");
}
} // namespace

TEST(AppMenuBarModel, AViewItemWhoseKeyTheShownViewTakesShowsNoKey)
{
    ovra::ui::AppMenuBarModel model;
    // Answers true for the mixer alone. Turntable, for which it answers false, keeps Ctrl+D, which
    // shows that the answer counts per view.
    model.mViewKeyTakenProvider = [](ovra::ui::ViewId view)
    { return view == ovra::ui::ViewId::mixerDesk; };
    for (const auto& item : itemsOf(model.getMenuForIndex(2, "View")))
    {
        if (item.text == "Mixer")
        {
            EXPECT_EQ(item.shortcut, "") << "Ctrl+M is the shown view's own";
        }
        if (item.text == "Turntable")
        {
            EXPECT_EQ(item.shortcut, "Ctrl+D");
        }
    }
}
