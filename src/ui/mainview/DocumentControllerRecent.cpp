// The document controller's answers to the document's state: the recent projects of plug-in builds and the
// processor's notices. No recovery offer: inside a host the host's session keeps the project, an
// instance starts from the state its host hands it and keeps no snapshot of its own, so the view
// never offers one, least of all one another instance left. The standalone program offers its
// own at start-up.
#include "ui/mainview/DocumentController.h"

#include "ui/kit/ShellDialogs.h"

#include "platform/RecentProjectList.h"
#include "platform/SettingsFileAccess.h"
#include "platform/SettingsFileChange.h"
#include "platform/StoredPath.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"
#include "ui/mainview/MainViewToast.h"

namespace ovra::ui::mainview
{
namespace
{
constexpr const char* recentProjectsLogArea = "MainView";
}

void DocumentController::documentStateChanged()
{
    tellOpenNotice();
    if (mProcessor.isStandalone())
        return;
    recordRecentProject();
}

// An open that found its project held by another running copy, and made a copy of it, says so.
void DocumentController::tellOpenNotice()
{
    const auto notice = document().takeOpenNotice();
    if (notice.isNotEmpty())
        mParts.dialogs->showMessage(ovra::ui::ShellDialogs::Icon::info, "Project open elsewhere", notice,
                                    mServices.owner, {});
}

// Plug-in builds keep their own recent list in the settings file (the standalone window keeps
// the application's). A lock that stays taken costs one entry, never the view.
void DocumentController::recordRecentProject()
{
    if (document().isSaving() || !document().getFile().existsAsFile())
        return;
    const auto path = document().getFile().getFullPathName();
    if (path == mState.lastRecordedProjectPath)
        return;
    mState.lastRecordedProjectPath = path;
    const auto stored = ovra::platform::storedPathText(document().getFile());
    mRecentOptions.getDefaultFile().getParentDirectory().createDirectory();
    auto settings = ovra::platform::openPropertiesFile(mRecentOptions.getDefaultFile(), mRecentOptions,
                                                       recentProjectsLogArea);
    if (settings == nullptr)
        return;
    ovra::platform::changeSettingsFileLocked(
        *settings,
        [&stored](juce::PropertiesFile& file)
        {
            const auto lines = ovra::platform::splitNonEmptyLines(file.getValue(ovra::platform::recentProjectsKey));
            file.setValue(ovra::platform::recentProjectsKey, ovra::platform::updatedRecentList(lines, stored).joinIntoString("\n"));
        },
        recentProjectsLogArea);
}

juce::Array<juce::File> DocumentController::recentProjects()
{
    juce::String text;
    if (auto settings = ovra::platform::openPropertiesFile(mRecentOptions.getDefaultFile(), mRecentOptions,
                                                           recentProjectsLogArea))
        ovra::platform::readSettingsFileLocked(
            *settings, [&text](juce::PropertiesFile& file) { text = file.getValue(ovra::platform::recentProjectsKey); },
            recentProjectsLogArea);
    return ovra::platform::existingFilesOf(ovra::platform::splitNonEmptyLines(text), ovra::project::listSavedProjects());
}

//==============================================================================
void DocumentController::showPendingNotice()
{
    if (mParts.toast == nullptr)
        return;
    if (const auto notice = mProcessor.takePendingProjectNotice())
        mParts.toast->show(*notice);
}

} // namespace ovra::ui::mainview
