#pragma once

#include "ui/kit/ViewIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
// The application's menus: names, items with texts, ids, shortcuts and enabled states, and
// what each item does when chosen. It knows nothing of windows, documents or processors: it
// asks its owner's provider functions for the state it shows each time a menu is built, and
// reports a chosen item by calling one operation on every registered listener.
//
// The standalone window holds one with shortcut registration on; the plug-in editor builds
// one in plug-in mode for its own menu. Message thread only.
class AppMenuBarModel : public juce::MenuBarModel
{
public:
    struct UndoState
    {
        bool canUndo = false;
        bool canRedo = false;
        juce::String undoName;
        juce::String redoName;
        juce::StringArray undoNames; // newest first
        juce::StringArray redoNames; // next first
    };

    struct ProjectMenuState
    {
        juce::String projectName;
        bool untitled = true;
        bool busy = false; // an explicit save or an export that holds the document is running
        // The running export in words, empty when none runs: the File menu shows it at its top
        // with an item that cancels the export.
        juce::String exportStatus;
    };

    // What the chosen items do. Each build answers every item, also the ones its menus do not
    // show, and says there why nothing is to be done.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void audioSettingsRequested() = 0;
        virtual void saveProjectRequested() = 0;
        virtual void saveProjectAsRequested() = 0;
        virtual void saveProjectCopyRequested() = 0;
        virtual void newProjectRequested() = 0;
        virtual void openProjectRequested() = 0;
        virtual void openRecentProjectRequested(const juce::File& file) = 0;
        virtual void newSp1200ProjectRequested(int mode) = 0;
        virtual void importLegacyProjectRequested() = 0;
        virtual void importSp12ProjectRequested() = 0;
        virtual void exportMixdownRequested() = 0;
        virtual void exportStemsRequested() = 0;
        virtual void exportPadRequested() = 0;
        virtual void exportSp12Requested() = 0;
        virtual void exportHfeRequested() = 0;
        virtual void cancelExportRequested() = 0;
        virtual void documentsAccessRequested() = 0;
        virtual void aboutRequested() = 0;
        virtual void userManualRequested() = 0;
        virtual void newsRequested() = 0;
        virtual void undoRequested() = 0;
        virtual void redoRequested() = 0;
        virtual void undoStepsRequested(int count) = 0;
        virtual void redoStepsRequested(int count) = 0;
        virtual void loadSampleRequested() = 0;
        virtual void toggleFullscreenRequested() = 0;
        virtual void viewRequested(ovra::ui::ViewId view) = 0;
        virtual void settingsRequested() = 0;
        virtual void midiAssignRequested() = 0;
        virtual void quitRequested() = 0;
    };

    enum ItemId
    {
        audioDeviceSetupId = 4097,
        undoId = 4101,
        redoId = 4102,
        aboutId = 4103,
        newProjectId = 4104,
        openProjectId = 4105,
        saveId = 4106,
        saveAsId = 4107,
        loadSampleId = 4108,
        toggleFullscreenId = 4109,
        settingsId = 4110,
        noRecentProjectsId = 4111,
        currentEditId = 4112,
        noEditsId = 4113,
        importLegacyId = 4114,
        exportMixdownId = 4115,
        exportStemsId = 4116,
        exportPadId = 4117,
        importSp12Id = 4118,
        exportSp12Id = 4119,
        exportHfeId = 4120,
        allowDocumentsAccessId = 4121,
        documentsNoticeId = 4122,
        newSp1200OriginalId = 4123,
        newSp1200ReissueId = 4124,
        userManualId = 4125,
        newsId = 4126,
        saveCopyId = 4127,
        quitId = 4128,
        midiAssignId = 4129,
        exportStatusId = 4130,
        cancelExportId = 4131,
        recentLeftOutId = 4150,
        firstViewId = 4352,
        firstRecentId = 4608,
        firstUndoStepId = 8192,
        firstRedoStepId = 8448
    };

    static constexpr int maxRecentShown = 10;
    static constexpr int maxHistoryShown = 10;

    AppMenuBarModel();
    ~AppMenuBarModel() override;

    // The undo record of an undo manager: what can be undone and redone, and their names.
    static UndoState undoStateOf(const juce::UndoManager& undo);

    // Providers; each may be empty (then the defaults of the records above hold).
    std::function<UndoState()> mUndoStateProvider;
    std::function<ProjectMenuState()> mProjectStateProvider;
    std::function<juce::Array<juce::File>()> mRecentProjectsProvider;
    // How many project files of the projects folder Open Recent cannot offer because their names
    // are not UTF-8 text (told as an item of its own).
    std::function<int()> mRecentLeftOutProvider;
    std::function<bool()> mDocumentsAccessDeniedProvider;
    // Whether the view that shows uses a View item's key itself: the item then shows no key,
    // which would not do what it does.
    std::function<bool(ovra::ui::ViewId view)> mViewKeyTakenProvider;

    // Shown inside a plug-in host: no full-screen or audio device item, fewer shortcut texts.
    bool mPluginMode = false;
    // Items with a shortcut register it in the model's command manager, so the key chooses them.
    bool mRegisterShortcuts = false;

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

    // Builds every menu once so that every shortcut is registered before a menu is opened;
    // returns the key mappings for the window to listen to (null without registration).
    juce::KeyPressMappingSet* registerShortcutsNow();

    // The command manager (null until a shortcut was registered).
    juce::ApplicationCommandManager* commandManager() const { return mCommandManager.get(); }

private:
    class KeyCommandTarget;

    // A further key may choose the item too (it is registered, not shown).
    void addShortcutItem(juce::PopupMenu& menu, int id, const juce::String& text, const juce::String& shortcutText,
                         const juce::KeyPress& key, bool enabled, const juce::KeyPress& otherKey = {});
    juce::PopupMenu buildFileMenu();
    juce::PopupMenu buildEditMenu();
    juce::PopupMenu buildViewMenu();
    juce::PopupMenu buildOptionsMenu();
    juce::PopupMenu buildHelpMenu();
    juce::String shortcutText(const juce::String& keys) const;

    std::unique_ptr<juce::ApplicationCommandManager> mCommandManager;
    std::unique_ptr<KeyCommandTarget> mKeyCommandTarget;
    juce::ListenerList<Listener> mListeners;
    juce::Array<juce::File> mShownRecentProjects;

    JUCE_DECLARE_NON_COPYABLE(AppMenuBarModel)
};

// The window title: the name ("Untitled" when empty), "*" with unsaved changes, " - Ovra".
juce::String makeWindowTitle(const juce::String& projectName, bool unsavedChanges);
} // namespace ovra::ui
