/*
 * Builds the editor's popup menu and turns the chosen items into calls on the main view, the
 * processor's project document or the editor itself. showPluginMenu creates the menu model and its
 * listener on first use, joins the model's menus into one popup and hands the chosen item's number
 * back to the model. The PluginMenuActions methods are the listener side: the document verbs go
 * through documents(), while undo, the views and the settings go to the main view directly. Model
 * and listener are kept between openings of the menu, so code that needs the main view tests for
 * it at the moment of use.
 */
#include "ui/editor/PluginMenuActions.h"

#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "ui/editor/AboutPanel.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/editor/WebAddressOpener.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/ExportStatus.h"

namespace ovra::ui
{
namespace
{
// What the choosers of the open and import items offer.
constexpr const char* openProjectPatterns = "*.ovra;*.sp12;*.hfe";
// The two import lists split openProjectPatterns between them. A pattern added to one of them has
// to be added there too if Open Project is to offer the same files.
constexpr const char* legacyProjectPatterns = "*.ovra";
constexpr const char* sp12DiskPatterns = "*.sp12;*.hfe";
} // namespace

PluginEditor::PluginMenuActions::PluginMenuActions(PluginEditor& editor)
    : mEditor(editor)
{
}

ovra::ui::mainview::DocumentController* PluginEditor::PluginMenuActions::documents() const
{
    // Looked up on each call and not stored, so that callers get null, not a stale pointer, once
    // the editor's main view is null.
    return mEditor.mMainView != nullptr ? &mEditor.mMainView->documents() : nullptr;
}

//==============================================================================
// File: the main view's document verbs.

// Saves in place when the project has a file, else asks for its name.
void PluginEditor::PluginMenuActions::saveProjectRequested()
{
    if (auto* verbs = documents())
        verbs->saveProjectOrAskName(false);
}

void PluginEditor::PluginMenuActions::saveProjectAsRequested()
{
    if (auto* verbs = documents())
        verbs->requestSaveProjectToDisk();
}

void PluginEditor::PluginMenuActions::saveProjectCopyRequested()
{
    if (auto* verbs = documents())
        verbs->requestSaveProjectCopyToDisk();
}

// Asks about unsaved changes first.
void PluginEditor::PluginMenuActions::newProjectRequested()
{
    if (auto* verbs = documents())
        verbs->newProjectFromMenu();
}

// The open verbs ask on the LCD before unsaved changes go.
void PluginEditor::PluginMenuActions::openProjectRequested()
{
    if (auto* verbs = documents())
        verbs->requestOpenProjectFromDisk("Open Project", openProjectPatterns);
}

void PluginEditor::PluginMenuActions::openRecentProjectRequested(const juce::File& file)
{
    if (auto* verbs = documents())
        verbs->openProjectPath(file.getFullPathName());
}

void PluginEditor::PluginMenuActions::newSp1200ProjectRequested(int mode)
{
    auto* verbs = documents();
    // The order of the tests matters: a non-null verbs proves that mMainView is set, and the
    // second test dereferences it. A handler in onShellNewProject ends the request here, and so
    // does a prompt that is already open, so choosing the item twice does not begin a second one.
    if (verbs == nullptr || mEditor.mMainView->onShellNewProject || verbs->isFreshProjectPromptOpen())
        return;
    verbs->beginFreshProjectWithPrompt(mode);
}

void PluginEditor::PluginMenuActions::importLegacyProjectRequested()
{
    // The same call as Open Project, with only the chooser's title and patterns changed, so a
    // change to how projects are opened reaches the import items as well.
    if (auto* verbs = documents())
        verbs->requestOpenProjectFromDisk("Import Legacy Project", legacyProjectPatterns);
}

void PluginEditor::PluginMenuActions::importSp12ProjectRequested()
{
    if (auto* verbs = documents())
        verbs->requestOpenProjectFromDisk("Import SP-1200 Disk", sp12DiskPatterns);
}

void PluginEditor::PluginMenuActions::exportMixdownRequested()
{
    if (auto* verbs = documents())
        verbs->exportMixdownVerb();
}

void PluginEditor::PluginMenuActions::exportStemsRequested()
{
    if (auto* verbs = documents())
        verbs->exportStemsVerb();
}

void PluginEditor::PluginMenuActions::exportPadRequested()
{
    if (auto* verbs = documents())
        verbs->exportThroughPadManager();
}

void PluginEditor::PluginMenuActions::exportSp12Requested()
{
    if (auto* verbs = documents())
        verbs->exportSp12Verb();
}

void PluginEditor::PluginMenuActions::exportHfeRequested()
{
    if (auto* verbs = documents())
        verbs->exportHfeVerb();
}

// The chooser that loads an audio file onto the selected pad, as the pads' "Load Sound..." does;
// a front panel waiting for an answer is left alone.
void PluginEditor::PluginMenuActions::loadSampleRequested()
{
    auto* panel = mEditor.mMainView != nullptr ? mEditor.mMainView->programmingPanel() : nullptr;
    // A null panel covers two cases: no main view, and a main view that returns no programming
    // panel.
    if (panel == nullptr || panel->isAnyModalPanelOpen())
        return;
    panel->launchSampleFromFilePicker();
}

//==============================================================================
void PluginEditor::PluginMenuActions::documentsAccessRequested()
{
    // There is no privacy panel here: show the nearest existing folder of the projects folder.
    auto folder = ovra::project::projectsFolder();
    // Climbs until a folder exists. With /a/b/c wanted and only /a present, it steps over /a/b and
    // stops at /a. A root is its own parent in JUCE, so the second test ends the loop there when
    // nothing on the path exists.
    while (!folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    // openUrl gets a plain folder path here but the manual's address in userManualRequested, so
    // whatever is assigned to it has to accept both.
    if (mEditor.openUrl)
        mEditor.openUrl(folder.getFullPathName());
}

void PluginEditor::PluginMenuActions::aboutRequested()
{
    AboutPanel::showDialog(&mEditor);
}

void PluginEditor::PluginMenuActions::userManualRequested()
{
    const auto address = PluginEditor::manualUrl();
    if (address.isNotEmpty() && mEditor.openUrl)
        mEditor.openUrl(address);
}

void PluginEditor::PluginMenuActions::newsRequested()
{
    mEditor.showNewsOverlay();
}

void PluginEditor::PluginMenuActions::cancelExportRequested()
{
    // Goes straight to the processor's document, so an export can be cancelled even without a main
    // view, which the export verbs need in order to start.
    mEditor.mProcessor.getProjectDocument().cancelExport();
}

// Undo and redo go through the main view, as the window's do: the drum grid names its steps
// while it shows, the waveform editor follows its pad.
void PluginEditor::PluginMenuActions::undoRequested()
{
    if (mEditor.mMainView != nullptr)
        mEditor.mMainView->undo();
}

void PluginEditor::PluginMenuActions::redoRequested()
{
    if (mEditor.mMainView != nullptr)
        mEditor.mMainView->redo();
}

void PluginEditor::PluginMenuActions::undoStepsRequested(int count)
{
    const auto& history = mEditor.mProcessor.getEditHistory().getUndoManager();
    // Both conditions are tested again before each step, since a step changes the history. A count
    // of 5 with two steps left undoes two and stops; zero or a negative count does nothing.
    for (int i = 0; i < count && mEditor.mMainView != nullptr && history.canUndo(); ++i)
        mEditor.mMainView->undo();
}

void PluginEditor::PluginMenuActions::redoStepsRequested(int count)
{
    const auto& history = mEditor.mProcessor.getEditHistory().getUndoManager();
    for (int i = 0; i < count && mEditor.mMainView != nullptr && history.canRedo(); ++i)
        mEditor.mMainView->redo();
}

void PluginEditor::PluginMenuActions::viewRequested(ovra::ui::ViewId view)
{
    if (mEditor.mMainView != nullptr)
        ovra::ui::editorseam::showView(*mEditor.mMainView, view);
}

void PluginEditor::PluginMenuActions::settingsRequested()
{
    if (mEditor.mMainView != nullptr)
        ovra::ui::editorseam::showSettings(*mEditor.mMainView);
}

void PluginEditor::PluginMenuActions::midiAssignRequested()
{
    if (mEditor.mMainView != nullptr)
        ovra::ui::editorseam::toggleMidiAssignMode(*mEditor.mMainView);
}

//==============================================================================
void PluginEditor::showPluginMenu(juce::Component& anchor)
{
    if (mMainView == nullptr)
        return;
    // Built once and reused by later openings. The providers below are callbacks, not copied
    // values, so the model gets the state as it is when it asks.
    if (mMenuModel == nullptr)
    {
        mMenuActions = std::make_unique<PluginMenuActions>(*this);
        mMenuModel = std::make_unique<AppMenuBarModel>();
        mMenuModel->mPluginMode = true;
        // The model is given a plain pointer, so mMenuActions has to stay alive for as long as the
        // model may notify its listeners.
        mMenuModel->addListener(mMenuActions.get());
        mMenuModel->mUndoStateProvider = [this]
        { return AppMenuBarModel::undoStateOf(mProcessor.getEditHistory().getUndoManager()); };
        mMenuModel->mProjectStateProvider = [this]
        {
            auto& document = mProcessor.getProjectDocument();
            AppMenuBarModel::ProjectMenuState state;
            // A project without a metadata child or a name property gives an empty string here,
            // not an error.
            state.projectName =
                mProcessor.getProjectState().getChildWithName("metadata").getProperty("name").toString();
            // A document that has no file yet has an empty path, and that is what marks it as
            // untitled.
            state.untitled = document.getFile().getFullPathName().isEmpty();
            // Busy covers a save under way as well as an export that holds the document; an export
            // that does not hold it leaves this false.
            state.busy = document.isSaving() || document.exportHoldsDocument();
            state.exportStatus = mainview::exportStatusText(document);
            return state;
        };
        // The projects this build saved or opened last (a plug-in keeps its own list).
        mMenuModel->mRecentProjectsProvider = [this]
        { return mMainView != nullptr ? mMainView->documents().recentProjects() : juce::Array<juce::File>(); };
        mMenuModel->mRecentLeftOutProvider = []
        {
            int leftOut = 0;
            // Called only for the count it writes through the pointer; the list it returns is
            // dropped.
            ovra::project::listSavedProjects(&leftOut);
            return leftOut;
        };
        // The null test at the top of showPluginMenu does not cover this callback, which the model
        // may run later, so it makes its own.
        mMenuModel->mViewKeyTakenProvider = [this](ovra::ui::ViewId view)
        { return mMainView != nullptr && mMainView->isViewKeyTaken(view); };
        mMenuModel->mDocumentsAccessDeniedProvider = []
        { return ovra::project::isFolderAccessDenied(ovra::project::projectsFolder()); };
    }

    juce::PopupMenu menu;
    const auto names = mMenuModel->getMenuBarNames();
    // Each menu of the bar becomes a submenu of the one popup, in the bar's order; name and index
    // have to stay paired because getMenuForIndex takes both.
    for (int i = 0; i < names.size(); ++i)
        menu.addSubMenu(names[i], mMenuModel->getMenuForIndex(i, names[i]), true);

    // showMenuAsync returns at once and the editor may be deleted while the menu is still open.
    // The weak reference then reads as null, where a captured this would dangle.
    juce::WeakReference<PluginEditor> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&anchor),
                       [self](int result)
                       {
                           // A result of 0 means the menu was dismissed without a choice. The menu
                           // index passed on is always 0, whichever submenu the item came from, so
                           // the item's number alone has to identify it.
                           if (self != nullptr && result != 0 && self->mMenuModel != nullptr)
                               self->mMenuModel->menuItemSelected(result, 0);
                       });
}
} // namespace ovra::ui
