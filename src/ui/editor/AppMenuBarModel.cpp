/*
 * Builds the application's menus on demand and turns a chosen item or a shortcut key into a call
 * on the listeners. Providers supply the project, undo and recent-file state each time a menu is
 * built, so items show the state of that moment. Item ids tie it together: the build methods hand
 * them out, the command manager uses the same numbers as command ids, and menuItemSelected decodes
 * them. Ids of recent projects are positions in a list kept from the last File menu build. Plug-in
 * mode leaves out some items and registers no keys.
 */
#include "ui/editor/AppMenuBarModel.h"

#include "ui/kit/ViewIds.h"

namespace ovra::ui
{
namespace
{
using ovra::ui::ViewId;

// The view items in menu order: shown text and screen; an item's id is
// viewMenuItemId(screen, firstViewId), its key the screen's shortcut letter.
struct ViewItem
{
    const char* text;
    ViewId view;
};
constexpr ViewItem viewItems[] = {{"Sample Library", ViewId::libraryBrowser},
                                  {"Waveform Editor", ViewId::waveformEditor},
                                  {"Drum Grid", ViewId::drumGrid},
                                  {"Piano Roll", ViewId::pianoRoll},
                                  {"Song Timeline", ViewId::songTimeline},
                                  {"Tracker", ViewId::songTracker},
                                  {"Effects Rack", ViewId::effectsRack},
                                  {"Plugin Browser", ViewId::pluginBrowser},
                                  {"Mixer", ViewId::mixerDesk},
                                  {"Turntable", ViewId::turntable}};

// Builds a key press with the platform's command modifier, which is Cmd on macOS and Ctrl
// elsewhere. The text character of 0 leaves the match to key code and modifiers.
juce::KeyPress commandKey(char letter, bool shift = false)
{
    int modifiers = juce::ModifierKeys::commandModifier;
    if (shift)
        modifiers |= juce::ModifierKeys::shiftModifier;
    // Letters are matched as upper-case key codes, as the framework delivers them.
    return juce::KeyPress(juce::CharacterFunctions::toUpperCase((juce::juce_wchar) letter),
                          juce::ModifierKeys(modifiers), 0);
}
} // namespace

// Turns a shortcut key into the menu item it belongs to. Menu clicks reach the model through
// menuItemSelected already, so only key presses are handled here.
class AppMenuBarModel::KeyCommandTarget : public juce::ApplicationCommandTarget
{
public:
    // The model owns this target and outlives it, so a plain reference is enough.
    explicit KeyCommandTarget(AppMenuBarModel& model) : mModel(model) {}

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // Reads the ids back from the manager instead of keeping a second list, so whatever
    // addShortcutItem has registered is covered at once.
    void getAllCommands(juce::Array<juce::CommandID>& commands) override
    {
        if (auto* manager = mModel.mCommandManager.get())
            for (const auto commandID : manager->getCommandsInCategory("Menu"))
                commands.add(commandID);
    }
    // Returns the description stored at registration; an unknown id leaves result as it came in.
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override
    {
        if (auto* manager = mModel.mCommandManager.get())
            if (auto* info = manager->getCommandForID(commandID))
                result = *info;
    }
    bool perform(const InvocationInfo& info) override
    {
        // An item with a command manager also invokes its command when clicked. Acting on that too
        // would call the listeners twice for one click, so it is only reported as handled. Command
        // ids equal item ids and need no translation.
        if (info.invocationMethod != InvocationInfo::fromMenu)
            mModel.menuItemSelected(info.commandID, 0);
        return true;
    }

private:
    AppMenuBarModel& mModel;
};

AppMenuBarModel::AppMenuBarModel() = default;

// Takes a snapshot of the undo manager. Both name lists start with the nearest step, an order the
// History menu relies on for its step counts.
AppMenuBarModel::UndoState AppMenuBarModel::undoStateOf(const juce::UndoManager& undo)
{
    UndoState state;
    state.canUndo = undo.canUndo();
    state.canRedo = undo.canRedo();
    state.undoName = undo.getUndoDescription();
    state.redoName = undo.getRedoDescription();
    state.undoNames = undo.getUndoDescriptions();
    state.redoNames = undo.getRedoDescriptions();
    return state;
}

AppMenuBarModel::~AppMenuBarModel()
{
    mShownRecentProjects.clear();
    mListeners.clear();
    // The manager holds a plain pointer to the target, so the pointer is cleared and the manager
    // destroyed before the target goes.
    if (mCommandManager != nullptr)
        mCommandManager->setFirstCommandTarget(nullptr);
    mCommandManager.reset();
    mKeyCommandTarget.reset();
}

juce::StringArray AppMenuBarModel::getMenuBarNames()
{
    // The order must match the cases in getMenuForIndex, which picks a menu by position alone.
    return {"File", "Edit", "View", "Options", "Help"};
}

// Nothing is cached: each call builds the menu anew from the providers. An index outside the bar
// gives an empty menu.
juce::PopupMenu AppMenuBarModel::getMenuForIndex(int topLevelMenuIndex, const juce::String&)
{
    switch (topLevelMenuIndex)
    {
    case 0: return buildFileMenu();
    case 1: return buildEditMenu();
    case 2: return buildViewMenu();
    case 3: return buildOptionsMenu();
    case 4: return buildHelpMenu();
    default: return {};
    }
}

juce::String AppMenuBarModel::shortcutText(const juce::String& keys) const
{
    return "Ctrl+" + keys;
}

// Adds an item that shows shortcutText and, outside plug-in mode, may register key as a working
// command. The two are independent: an item can show a key that isn't registered here, or register
// one without showing it.
void AppMenuBarModel::addShortcutItem(juce::PopupMenu& menu, int id, const juce::String& text,
                                      const juce::String& shortcutText, const juce::KeyPress& key, bool enabled,
                                      const juce::KeyPress& otherKey)
{
    juce::PopupMenu::Item item(text);
    item.itemID = id;
    item.shortcutKeyDescription = shortcutText;
    item.isEnabled = enabled;
    item.isTicked = false;

    if (mRegisterShortcuts && !mPluginMode && key.isValid())
    {
        // Created with the first registered key, so a model that registers none has no manager at
        // all.
        if (mCommandManager == nullptr)
        {
            mCommandManager = std::make_unique<juce::ApplicationCommandManager>();
            mKeyCommandTarget = std::make_unique<KeyCommandTarget>(*this);
            mCommandManager->setFirstCommandTarget(mKeyCommandTarget.get());
        }
        // Menus are rebuilt often, but an id is registered once. The keys of its first
        // registration stay, and later builds only link their item to the existing command.
        if (mCommandManager->getCommandForID(id) == nullptr)
        {
            juce::ApplicationCommandInfo info(id);
            // The hexadecimal id gives each command a name of its own, such as "Menu 1a" for id
            // 26.
            info.shortName = "Menu " + juce::String::toHexString(id);
            info.description = {};
            info.categoryName = "Menu";
            // No flag marks the command as disabled. Whether the item is greyed out is held in
            // item.isEnabled alone and isn't passed on to the command.
            info.flags = 0;
            info.defaultKeypresses.add(key);
            if (otherKey.isValid())
                info.defaultKeypresses.add(otherKey);
            mCommandManager->registerCommand(info);
        }
        item.commandManager = mCommandManager.get();
    }
    menu.addItem(std::move(item));
}

juce::PopupMenu AppMenuBarModel::buildFileMenu()
{
    // Without a provider the default state applies.
    const auto state = mProjectStateProvider ? mProjectStateProvider() : ProjectMenuState{};
    const bool exporting = state.exportStatus.isNotEmpty();
    // A real-time capture holds no verb back: the saves run beside it, and the verbs that wait
    // for it answer with the reason when they are chosen.
    const bool idle = !state.busy;
    // In a plug-in the File items show no key text, matching the keys left unregistered there.
    const auto text = [this](const char* keys) { return mPluginMode ? juce::String() : shortcutText(keys); };

    juce::PopupMenu menu;
    if (exporting)
    {
        // Disabled, so the row serves purely as a progress text; the item below it does the
        // cancelling.
        menu.addItem(exportStatusId, state.exportStatus, false);
        menu.addItem(cancelExportId, "Cancel Export", true);
        menu.addSeparator();
    }
    addShortcutItem(menu, newProjectId, "New Project", text("N"), commandKey('n'), idle);
    menu.addItem(newSp1200OriginalId, "New SP1200 Project (Original)", idle);
    menu.addItem(newSp1200ReissueId, "New SP1200 Project (Reissue)", idle);
    addShortcutItem(menu, openProjectId, "Open Project...", text("O"), commandKey('o'), idle);

    // Kept as a member because item ids are positions in this list: menuItemSelected looks the
    // chosen file up here, not in a freshly fetched list that may have another order.
    mShownRecentProjects = mRecentProjectsProvider ? mRecentProjectsProvider() : juce::Array<juce::File>{};
    const bool accessDenied = mDocumentsAccessDeniedProvider ? mDocumentsAccessDeniedProvider() : false;
    juce::PopupMenu recent;
    // The cap also keeps the ids inside the range that menuItemSelected treats as recent projects.
    const int shown = juce::jmin(mShownRecentProjects.size(), maxRecentShown);
    for (int i = 0; i < shown; ++i)
        recent.addItem(firstRecentId + i, mShownRecentProjects.getReference(i).getFileName(), true);
    // Files left out for their names are counted in one disabled row, as in "1 project not shown"
    // or "3 projects not shown".
    if (const int leftOut = mRecentLeftOutProvider ? mRecentLeftOutProvider() : 0; leftOut > 0)
    {
        if (shown > 0)
            recent.addSeparator();
        recent.addItem(recentLeftOutId,
                       juce::String(leftOut) + (leftOut == 1 ? " project" : " projects") +
                           " not shown: names not UTF-8 text",
                       false);
    }
    // Denied access takes the place of the "No Recent Projects" row, since an empty list then says
    // nothing about whether projects exist. Files that are known are still listed above the
    // notice.
    if (accessDenied)
    {
        if (shown > 0)
            recent.addSeparator();
        recent.addItem(documentsNoticeId, "Ovra can't read your Documents folder", false);
        recent.addItem(allowDocumentsAccessId, "Allow Access to Documents...", true);
    }
    else if (shown == 0)
    {
        recent.addItem(noRecentProjectsId, "No Recent Projects", false);
    }
    menu.addSubMenu("Open Recent", recent, true);

    menu.addItem(importLegacyId, "Import Legacy Project...", idle);
    menu.addItem(importSp12Id, "Import SP-1200 Disk...", idle);
    menu.addSeparator();
    // A saved project named Beat gives Save "Beat"; an untitled or nameless one gives "Save
    // Project".
    const auto saveText = (!state.untitled && state.projectName.isNotEmpty())
                              ? "Save \"" + state.projectName + "\""
                              : juce::String("Save Project");
    addShortcutItem(menu, saveId, saveText, text("S"), commandKey('s'), idle);
    addShortcutItem(menu, saveAsId, "Save Project As...", text("Shift+S"), commandKey('s', true), idle);
    menu.addItem(saveCopyId, "Save a Copy...", idle);
    menu.addItem(exportSp12Id, "Save as SP1200 Disk (.sp12)...", idle);
    menu.addItem(exportHfeId, "Save as SP1200 Disk (.HFE)...", idle);
    menu.addSeparator();
    menu.addItem(exportMixdownId, "Export Mixdown...", idle);
    menu.addItem(exportStemsId, "Export Stems...", idle);
    menu.addItem(exportPadId, "Export Pad...", idle);
    menu.addSeparator();
    // Stays enabled while the project is busy, unlike the items above that depend on idle.
    menu.addItem(loadSampleId, "Load Sample...", true);
    menu.addSeparator();
    // Inside a host the host quits; the window's quit asks about unsaved changes as its close
    // button does, and waits for a running save, so it stays available while one runs.
    if (!mPluginMode)
        addShortcutItem(menu, quitId, "Quit", shortcutText("Q"), commandKey('q'), true);
    return menu;
}

juce::PopupMenu AppMenuBarModel::buildEditMenu()
{
    const auto state = mUndoStateProvider ? mUndoStateProvider() : UndoState{};
    juce::PopupMenu menu;
    // The name of the next step is added when there is one, as in "Undo Move Note".
    addShortcutItem(menu, undoId, state.undoName.isEmpty() ? juce::String("Undo") : "Undo " + state.undoName,
                    shortcutText("Z"), commandKey('z'), state.canUndo);
    // Redo has two keys, Shift+Z and Y with the command modifier; the menu shows the first.
    addShortcutItem(menu, redoId, state.redoName.isEmpty() ? juce::String("Redo") : "Redo " + state.redoName,
                    shortcutText("Shift+Z"), commandKey('z', true), state.canRedo, commandKey('y'));
    menu.addSeparator();

    juce::PopupMenu history;
    if (state.undoNames.isEmpty() && state.redoNames.isEmpty())
    {
        history.addItem(noEditsId, "No Edits", false);
    }
    else
    {
        const int undoShown = juce::jmin(state.undoNames.size(), maxHistoryShown);
        // Runs backwards so that the oldest shown step is at the top and the nearest sits just
        // above "- Current -". With names C, B, A, nearest first, the rows read A, B, C, and C
        // keeps offset 0.
        for (int k = undoShown - 1; k >= 0; --k)
            history.addItem(firstUndoStepId + k, state.undoNames[k], true);
        history.addItem(currentEditId, "- Current -", false);
        const int redoShown = juce::jmin(state.redoNames.size(), maxHistoryShown);
        // Redo steps run forwards, so the rows continue in time order below the current one:
        // offset 0 is the next redo.
        for (int k = 0; k < redoShown; ++k)
            history.addItem(firstRedoStepId + k, state.redoNames[k], true);
    }
    menu.addSubMenu("History", history, true);
    return menu;
}

juce::PopupMenu AppMenuBarModel::buildViewMenu()
{
    juce::PopupMenu menu;
    if (!mPluginMode)
    {
        addShortcutItem(menu, toggleFullscreenId, "Toggle Fullscreen", "F11", juce::KeyPress(juce::KeyPress::F11Key),
                        true);
        menu.addSeparator();
    }
    for (const auto& item : viewItems)
    {
        // A space stands for a screen without a shortcut letter.
        const char letter = ovra::ui::shortcutLetterOf(item.view);
        // The key text is shown if the screen has a letter and the provider doesn't report its key
        // as taken. In a plug-in the drum grid alone can show one.
        const bool keepsText = (!mPluginMode || item.view == ViewId::drumGrid) && letter != ' ' &&
                               !(mViewKeyTakenProvider && mViewKeyTakenProvider(item.view));
        // The sample library belongs to the standalone program: a plug-in has none to show.
        const bool available = !(mPluginMode && item.view == ViewId::libraryBrowser);
        // The key passed on depends on the letter alone, so a view whose key text is hidden as
        // taken still registers its command in the standalone program. The id comes from the
        // screen, so moving rows in the table doesn't change it.
        addShortcutItem(menu, ovra::ui::viewMenuItemId(item.view, firstViewId), item.text,
                        keepsText ? shortcutText(juce::String::charToString((juce::juce_wchar)letter))
                                  : juce::String(),
                        letter != ' ' ? commandKey(letter) : juce::KeyPress(), available);
    }
    if (!mPluginMode)
    {
        // The main view takes Ctrl+L itself in every view; the item shows the key and does the same.
        menu.addSeparator();
        // The default KeyPress is invalid, so addShortcutItem registers no command and the key
        // isn't handled here a second time.
        addShortcutItem(menu, midiAssignId, "MIDI Assign", shortcutText("L"), juce::KeyPress(), true);
    }
    return menu;
}

juce::PopupMenu AppMenuBarModel::buildOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem(settingsId, "Settings...");
    // In a plug-in the host runs the audio device, so there is nothing to set up here.
    if (!mPluginMode)
        menu.addItem(audioDeviceSetupId, "Audio Device Setup...", true);
    return menu;
}

juce::PopupMenu AppMenuBarModel::buildHelpMenu()
{
    juce::PopupMenu menu;
    menu.addItem(userManualId, "Ovra User Manual", true);
    menu.addItem(newsId, "News", true);
    menu.addSeparator();
    menu.addItem(aboutId, "About Ovra", true);
    return menu;
}

// Builds each menu once and throws it away, because registering keys is a side effect of building;
// without this a shortcut would wait for its menu to be opened. It also calls the providers and
// refreshes the kept list of recent projects. The result is null if no key was registered, and
// otherwise belongs to the model's command manager.
juce::KeyPressMappingSet* AppMenuBarModel::registerShortcutsNow()
{
    for (int index = 0; index < getMenuBarNames().size(); ++index)
        getMenuForIndex(index, {});
    return mCommandManager != nullptr ? mCommandManager->getKeyMappings() : nullptr;
}

// Chooses one call for the id, then makes it on the listeners. Fixed ids are matched in the
// switch, and ids that carry a position or a screen are decoded from their ranges after it. Clicks
// and shortcut keys both end up here.
void AppMenuBarModel::menuItemSelected(int id, int)
{
    using Call = std::function<void(Listener&)>;
    Call call;
    switch (id)
    {
    case audioDeviceSetupId: call = [](Listener& l) { l.audioSettingsRequested(); }; break;
    case saveId: call = [](Listener& l) { l.saveProjectRequested(); }; break;
    case saveAsId: call = [](Listener& l) { l.saveProjectAsRequested(); }; break;
    case saveCopyId: call = [](Listener& l) { l.saveProjectCopyRequested(); }; break;
    case newProjectId: call = [](Listener& l) { l.newProjectRequested(); }; break;
    case openProjectId: call = [](Listener& l) { l.openProjectRequested(); }; break;
    case newSp1200OriginalId: call = [](Listener& l) { l.newSp1200ProjectRequested(1); }; break;
    case newSp1200ReissueId: call = [](Listener& l) { l.newSp1200ProjectRequested(2); }; break;
    case importLegacyId: call = [](Listener& l) { l.importLegacyProjectRequested(); }; break;
    case importSp12Id: call = [](Listener& l) { l.importSp12ProjectRequested(); }; break;
    case exportMixdownId: call = [](Listener& l) { l.exportMixdownRequested(); }; break;
    case exportStemsId: call = [](Listener& l) { l.exportStemsRequested(); }; break;
    case exportPadId: call = [](Listener& l) { l.exportPadRequested(); }; break;
    case exportSp12Id: call = [](Listener& l) { l.exportSp12Requested(); }; break;
    case exportHfeId: call = [](Listener& l) { l.exportHfeRequested(); }; break;
    case cancelExportId: call = [](Listener& l) { l.cancelExportRequested(); }; break;
    case allowDocumentsAccessId: call = [](Listener& l) { l.documentsAccessRequested(); }; break;
    case aboutId: call = [](Listener& l) { l.aboutRequested(); }; break;
    case userManualId: call = [](Listener& l) { l.userManualRequested(); }; break;
    case newsId: call = [](Listener& l) { l.newsRequested(); }; break;
    case undoId: call = [](Listener& l) { l.undoRequested(); }; break;
    case redoId: call = [](Listener& l) { l.redoRequested(); }; break;
    case loadSampleId: call = [](Listener& l) { l.loadSampleRequested(); }; break;
    case toggleFullscreenId: call = [](Listener& l) { l.toggleFullscreenRequested(); }; break;
    case settingsId: call = [](Listener& l) { l.settingsRequested(); }; break;
    case midiAssignId: call = [](Listener& l) { l.midiAssignRequested(); }; break;
    case quitId: call = [](Listener& l) { l.quitRequested(); }; break;
    default: break;
    }

    // The range ends at the same cap the File menu uses, so the two must change together.
    if (id >= firstRecentId && id < firstRecentId + maxRecentShown)
    {
        const int index = id - firstRecentId;
        if (index >= mShownRecentProjects.size())
            return; // stale: the list changed since the menu was built
        const auto file = mShownRecentProjects[index];
        // The file is captured by value, so the call still holds it if a listener causes the kept
        // list to be replaced.
        call = [file](Listener& l) { l.openRecentProjectRequested(file); };
    }
    else if (const auto view = ovra::ui::viewOfMenuItemId(id, firstViewId))
    {
        call = [screen = *view](Listener& l) { l.viewRequested(screen); };
    }
    else if (id >= firstUndoStepId && id < firstUndoStepId + maxHistoryShown)
    {
        // Offset 0 is the nearest step, so the count is one more: firstUndoStepId + 2 asks for 3
        // undo steps.
        call = [count = id - firstUndoStepId + 1](Listener& l) { l.undoStepsRequested(count); };
    }
    else if (id >= firstRedoStepId && id < firstRedoStepId + maxHistoryShown)
    {
        // Counts as the undo branch does: firstRedoStepId itself asks for 1 redo step.
        call = [count = id - firstRedoStepId + 1](Listener& l) { l.redoStepsRequested(count); };
    }

    // Reached with no call by ids that have neither a case nor a range, which then do nothing.
    if (!call)
        return;
    // A listener removed by an earlier one's call is skipped.
    const auto listeners = mListeners.getListeners();
    // Runs over a copy, so listeners may add or remove themselves during a call; one added now is
    // not called in this round.
    for (auto* listener : listeners)
        if (mListeners.contains(listener))
            call(*listener);
}

// "Beat" with unsaved changes gives "Beat* - Ovra", and an empty name without changes gives
// "Untitled - Ovra".
juce::String makeWindowTitle(const juce::String& projectName, bool unsavedChanges)
{
    return (projectName.isEmpty() ? juce::String("Untitled") : projectName) + (unsavedChanges ? "*" : "") + " - Ovra";
}
} // namespace ovra::ui
