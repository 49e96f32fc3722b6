// The main view's answers to the document's state: the save page, the recent projects and the
// offer to recover an unsaved project (both of plug-in builds), and the processor's notices.
#include "ui/mainview/MachineView.h"

#include "platform/RecentProjectList.h"
#include "platform/SettingsFileAccess.h"
#include "platform/SettingsFileChange.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"

namespace
{
constexpr const char* recentLogArea = "MainView";
}

void MachineView::documentStateChanged()
{
    if (mProcessor.isStandalone())
        return;
    recordRecentProject();
}

// Plug-in builds keep their own recent list in the settings file (the standalone window keeps
// the application's). A lock that stays taken costs one entry, never the view.
void MachineView::recordRecentProject()
{
    const auto path = document().getFile().getFullPathName();
    if (path.isEmpty() || path == mLastRecordedProjectPath)
        return;
    mLastRecordedProjectPath = path;
    mRecentOptions.getDefaultFile().getParentDirectory().createDirectory();
    auto settings =
        ovra::platform::openPropertiesFile(mRecentOptions.getDefaultFile(), mRecentOptions, recentLogArea);
    if (settings == nullptr)
        return;
    ovra::platform::changeSettingsFileLocked(
        *settings,
        [&path](juce::PropertiesFile& file)
        {
            const auto lines = ovra::splitNonEmptyLines(file.getValue(ovra::recentProjectsKey));
            file.setValue(ovra::recentProjectsKey, ovra::updatedRecentList(lines, path).joinIntoString("\n"));
        },
        recentLogArea);
}

juce::Array<juce::File> MachineView::recentProjects()
{
    juce::String text;
    if (auto settings = ovra::platform::openPropertiesFile(mRecentOptions.getDefaultFile(), mRecentOptions,
                                                           recentLogArea))
        ovra::platform::readSettingsFileLocked(
            *settings, [&text](juce::PropertiesFile& file) { text = file.getValue(ovra::recentProjectsKey); },
            recentLogArea);
    return ovra::existingFilesOf(ovra::splitNonEmptyLines(text), ovra::project::listSavedProjects());
}

//==============================================================================
void MachineView::showPendingNotice()
{
    if (mToast == nullptr)
        return;
    if (const auto notice = mProcessor.takePendingProjectNotice())
        mToast->show(*notice);
}

void MachineView::maybeOfferPluginRecovery()
{
    if (mRecoveryOffered || mProcessor.isStandalone())
        return;
    const auto snapshot = mProcessor.getAutosave().recoverableSnapshots();
    if (!snapshot.has_value())
        return;
    mRecoveryOffered = true;
    mDialogs->ask(ovra::ShellDialogs::Icon::question, "Recover unsaved project",
                  "Recover unsaved project \"" + snapshot->displayName + "\"?",
                  {"Recover", "Discard", "Later"}, this,
                  [safe = juce::WeakReference<MachineView>(this), snapshot = *snapshot](int choice)
                  {
                      if (safe == nullptr)
                          return;
                      if (choice == 0)
                          return safe->recoverAfterAsking(snapshot);
                      if (choice == 1)
                          ovra::project::AutosaveController::deleteSnapshotIfUnused(snapshot.snapshot);
                  });
}

// The question may be answered long after it was asked: edits made meanwhile are not replaced
// by the snapshot without a second question.
void MachineView::recoverAfterAsking(const ovra::project::RecoverableSnapshot& snapshot)
{
    if (!document().isDirty())
        return recoverSnapshotNow(snapshot);
    mDialogs->ask(ovra::ShellDialogs::Icon::warning, "Recover unsaved project",
                  "The open project has changes that are not saved. Recovering \"" + snapshot.displayName +
                      "\" replaces them.",
                  {"Recover", "Cancel"}, this,
                  [safe = juce::WeakReference<MachineView>(this), snapshot](int choice)
                  {
                      if (safe != nullptr && choice == 0)
                          safe->recoverSnapshotNow(snapshot);
                  });
}

void MachineView::recoverSnapshotNow(const ovra::project::RecoverableSnapshot& snapshot)
{
    const auto result = document().recoverSnapshot(snapshot.snapshot, snapshot.projectFile);
    if (!result.ok)
        return mToast->show("Recover failed");
    mProcessor.getAutosave().adoptRecoveredSnapshot(snapshot.snapshot);
    ovra::project::AutosaveController::writeOwnerFile(snapshot.snapshot, snapshot.projectFile);
    mToast->show("Recovered " + snapshot.displayName);
}

//==============================================================================
void MachineView::showMessage(const juce::String& text)
{
    if (programmingPanel() != nullptr)
        return lcdLines({text}, 1500);
    mToast->show(text);
}

void MachineView::openPadRename(int pad)
{
    prepareRenameDialog("Rename");
    mPadWiring->openRename(*mRenamePadDialog, pad);
}
