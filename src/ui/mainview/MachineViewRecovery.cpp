// The main view's answers to the document's state: the recent projects of plug-in builds and the
// processor's notices. No recovery offer: inside a host the host's session keeps the project, an
// instance starts from the state its host hands it and keeps no snapshot of its own, so the view
// never offers one, least of all one another instance left. The standalone program offers its
// own at start-up.
#include "ui/mainview/MachineView.h"

#include "platform/RecentProjectList.h"
#include "platform/SettingsFileAccess.h"
#include "platform/SettingsFileChange.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"

namespace ovra::ui
{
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
    if (document().isSaving() || !document().getFile().existsAsFile())
        return;
    const auto path = document().getFile().getFullPathName();
    if (path == mVerbs.lastRecordedProjectPath)
        return;
    mVerbs.lastRecordedProjectPath = path;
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
    if (mParts.toast == nullptr)
        return;
    if (const auto notice = mProcessor.takePendingProjectNotice())
        mParts.toast->show(*notice);
}

//==============================================================================
void MachineView::showMessage(const juce::String& text)
{
    if (programmingPanel() != nullptr)
        return lcdLines({text}, 1500);
    mParts.toast->show(text);
}

void MachineView::openPadRename(int pad)
{
    prepareRenameDialog("Rename");
    mParts.padWiring->openRename(*mParts.renamePadDialog, pad);
}
} // namespace ovra::ui
