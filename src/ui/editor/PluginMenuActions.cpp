#include "ui/editor/PluginMenuActions.h"

#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/editor/WebAddressOpener.h"
#include "ui/mainview/ExportStatus.h"

namespace ovra::ui
{
PluginEditor::PluginMenuActions::PluginMenuActions(PluginEditor& editor)
    : mEditor(editor)
{
}

void PluginEditor::PluginMenuActions::documentsAccessRequested()
{
    // There is no privacy panel here: show the nearest existing folder of the projects folder.
    auto folder = ovra::project::projectsFolder();
    while (!folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    if (mEditor.openUrl)
        mEditor.openUrl(folder.getFullPathName());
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
    mEditor.mProcessor.getProjectDocument().cancelExport();
}

// Undo and redo step through the project's edit history (the waveform editor's steps are its
// steps too).
void PluginEditor::PluginMenuActions::undoRequested()
{
    undoStepsRequested(1);
}

void PluginEditor::PluginMenuActions::redoRequested()
{
    redoStepsRequested(1);
}

void PluginEditor::PluginMenuActions::undoStepsRequested(int count)
{
    auto& history = mEditor.mProcessor.getEditHistory();
    for (int i = 0; i < count && mEditor.mMainView != nullptr && history.getUndoManager().canUndo(); ++i)
        if (!history.undo())
            break;
}

void PluginEditor::PluginMenuActions::redoStepsRequested(int count)
{
    auto& history = mEditor.mProcessor.getEditHistory();
    for (int i = 0; i < count && mEditor.mMainView != nullptr && history.getUndoManager().canRedo(); ++i)
        if (!history.redo())
            break;
}

void PluginEditor::PluginMenuActions::viewRequested(ovra::ui::mainview::ViewId view)
{
    if (mEditor.mMainView != nullptr)
        ovra::ui::editorseam::showView(*mEditor.mMainView, view);
}

void PluginEditor::PluginMenuActions::settingsRequested()
{
    if (mEditor.mMainView != nullptr)
        ovra::ui::editorseam::showSettings(*mEditor.mMainView);
}

//==============================================================================
void PluginEditor::showPluginMenu(juce::Component& anchor)
{
    if (mMainView == nullptr)
        return;
    if (mMenuModel == nullptr)
    {
        mMenuActions = std::make_unique<PluginMenuActions>(*this);
        mMenuModel = std::make_unique<AppMenuBarModel>();
        mMenuModel->mPluginMode = true;
        mMenuModel->addListener(mMenuActions.get());
        mMenuModel->mUndoStateProvider = [this]
        { return AppMenuBarModel::undoStateOf(mProcessor.getEditHistory().getUndoManager()); };
        mMenuModel->mProjectStateProvider = [this]
        {
            auto& document = mProcessor.getProjectDocument();
            AppMenuBarModel::ProjectMenuState state;
            state.projectName =
                mProcessor.getProjectState().getChildWithName("metadata").getProperty("name").toString();
            state.untitled = document.getFile().getFullPathName().isEmpty();
            state.busy = document.isSaving() || document.exportHoldsDocument();
            state.exportStatus = mainview::exportStatusText(document);
            return state;
        };
        mMenuModel->mRecentProjectsProvider = [] { return juce::Array<juce::File>(); };
        mMenuModel->mDocumentsAccessDeniedProvider = []
        { return ovra::project::isFolderAccessDenied(ovra::project::projectsFolder()); };
    }

    juce::PopupMenu menu;
    const auto names = mMenuModel->getMenuBarNames();
    for (int i = 0; i < names.size(); ++i)
        menu.addSubMenu(names[i], mMenuModel->getMenuForIndex(i, names[i]), true);

    juce::WeakReference<PluginEditor> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&anchor),
                       [self](int result)
                       {
                           if (self != nullptr && result != 0 && self->mMenuModel != nullptr)
                               self->mMenuModel->menuItemSelected(result, 0);
                       });
}
} // namespace ovra::ui
