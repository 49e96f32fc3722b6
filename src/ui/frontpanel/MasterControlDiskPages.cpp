// The disk pages: the save page and its progress, the project list with its question about
// unsaved changes and the loading messages (also of an SP-1200 disk import), and the export
// progress page with its results. The work itself is the owner's (the project document's jobs).
#include "ui/frontpanel/MasterControlComponent.h"

#include "project/ProjectFolders.h"

#include "frontpanel/LcdTexts.h"

namespace
{
constexpr int progressIntervalMs = 125;
} // namespace

void MasterControlComponent::drawSavePage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Save Project", alignCentre);
    const bool hasFile = services.disk.hasProjectFile && services.disk.hasProjectFile();
    if (services.disk.isProjectSaving && services.disk.isProjectSaving())
    {
        mLcd->setLine(1, "Saving...", alignCentre);
        mLcd->setLine(2, ovra::frontpanel::formatProgressBar(services.disk.getSaveProgress ? services.disk.getSaveProgress() : 0.0f),
                      alignLeft);
        const auto name = services.disk.getProjectName ? services.disk.getProjectName() : juce::String();
        mLcd->setLine(3,
                      name.isNotEmpty() || hasFile
                          ? ovra::frontpanel::formatProjectName(name, services.disk.isProjectDirty && services.disk.isProjectDirty())
                          : juce::String("(untitled)"),
                      alignCentre);
        return;
    }
    if (services.disk.saveProjectToDisk)
    {
        mLcd->setLine(1, juce::String(mSaveOption == 0 ? ">" : " ") + (hasFile ? "Save" : "Save As..."),
                      alignLeft);
        mLcd->setLine(2, juce::String(mSaveOption == 1 ? ">" : " ") + "Save to Disk...", alignLeft);
        mLcd->setLine(3, "9=Select 0=Exit", alignLeft);
        return;
    }
    mLcd->setLine(3, "Confirm? (yes/no)", alignCentre);
}

void MasterControlComponent::chooseSaveOption()
{
    if (services.disk.isProjectSaving && services.disk.isProjectSaving())
        return;
    if (services.disk.saveProjectToDisk && mSaveOption == 1)
    {
        auto toDisk = services.disk.saveProjectToDisk;
        closeSavePage();
        return toDisk();
    }
    if (services.disk.hasProjectFile && services.disk.hasProjectFile())
    {
        if (services.disk.saveProjectInPlace)
            services.disk.saveProjectInPlace();
        return;
    }
    if (services.disk.saveProjectAs)
        services.disk.saveProjectAs(services.disk.getProjectName ? services.disk.getProjectName() : juce::String());
}

void MasterControlComponent::onProjectSaveStarted()
{
    if (mSaveProgressTimer == nullptr)
    {
        mSaveProgressTimer = std::make_unique<SaveProgressTimer>();
        mSaveProgressTimer->action = [this]
        {
            if (isPageOpen(Page::save) && !mPages.confirm.isOpen())
                drawSavePage();
        };
    }
    mSaveProgressTimer->startTimer(progressIntervalMs);
    if (isPageOpen(Page::save) && !mPages.confirm.isOpen())
        drawSavePage();
}

void MasterControlComponent::onProjectSaveFinished(bool ok, const juce::String& text)
{
    if (mSaveProgressTimer != nullptr)
        mSaveProgressTimer->stopTimer();
    if (!ok)
        return showFailureLines("Save failed", text, 3000);
    if (isPageOpen(Page::save))
        closeSavePage();
    const juce::File file(juce::File::isAbsolutePath(text) ? text : juce::String());
    const auto name =
        "Saved " + ovra::frontpanel::formatProjectName(file.getFileNameWithoutExtension(), false);
    if (text.isEmpty() || file.getParentDirectory() == ovra::project::projectsFolder())
        return showLcdMessageTransient(name, transientMs);
    showLcdLinesTransient({name, ovra::frontpanel::shortenPathMessage(text)}, transientMs);
}

//==============================================================================
void MasterControlComponent::startLoadProjectFlow()
{
    mTransientTimer.reset();
    mProjectFiles = services.disk.listProjectFiles ? services.disk.listProjectFiles() : juce::Array<juce::File>();
    openPage(Page::projectList);
    mProjectListBusy = false;
    mPages.projectList.start(mProjectFiles.size() + (services.disk.browseForProject ? 1 : 0));
    drawProjectListPage();
}

void MasterControlComponent::drawProjectListPage()
{
    if (mProjectListBusy)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    const int browseRow = services.disk.browseForProject ? 1 : 0;
    const int n = mProjectFiles.size() + browseRow;
    mPages.projectList.setCount(n);
    if (n == 0)
    {
        mLcd->setLine(0, "Load Project", alignLeft);
        mLcd->setLine(1, "No saved projects", alignLeft);
        mLcd->setLine(3, "0=Exit", alignLeft);
        return;
    }
    mLcd->setLine(0, listTitleRow("Load Project", mPages.projectList.selected(), n), alignLeft);
    juce::StringArray entries;
    if (browseRow == 1)
        entries.add("From Disk");
    for (const auto& file : mProjectFiles)
        entries.add(cutTo18(file.getFileNameWithoutExtension()));
    drawListRows(entries, mPages.projectList.selected(), mPages.projectList.top());
    if (services.disk.isProjectSaving && services.disk.isProjectSaving())
        mLcd->setLine(3, "Saving...", alignLeft);
}

void MasterControlComponent::closeProjectList()
{
    closePage(Page::projectList);
    mProjectListBusy = false;
    mPages.projectList.start(0);
    mProjectFiles.clear();
    refreshHomePage();
}

void MasterControlComponent::projectListDigit(int digit)
{
    if (mProjectListBusy)
        return;
    const int browseRow = services.disk.browseForProject ? 1 : 0;
    if (digit == 9)
    {
        if (services.disk.isProjectSaving && services.disk.isProjectSaving())
            return;
        if (browseRow == 1 && mPages.projectList.selected() == 0)
        {
            auto browse = services.disk.browseForProject;
            if (isPageOpen(Page::projectList))
                closeProjectList();
            return browse();
        }
        const int index = mPages.projectList.selected() - browseRow;
        if (index >= 0 && index < mProjectFiles.size())
            confirmThenLoad(mProjectFiles[index]);
        return;
    }
    if (digit == 0 && isPageOpen(Page::projectList))
        closeProjectList();
}

void MasterControlComponent::confirmThenLoad(const juce::File& file)
{
    if (!services.disk.isProjectDirty || !services.disk.isProjectDirty())
        return startLoad(file);
    juce::WeakReference<MasterControlComponent> self(this);
    showConfirmPrompt("Discard changes?", cutTo18(file.getFileNameWithoutExtension()),
                      [self, file]
                      {
                          auto* panel = self.get();
                          if (panel == nullptr)
                              return;
                          // The document hears that the edits are given up only once the new
                          // project is in: a refused or failed load keeps them and their snapshot.
                          panel->mDiscardAfterLoad = true;
                          panel->startLoad(file);
                      },
                      {});
}

void MasterControlComponent::startLoad(const juce::File& file)
{
    mProjectListBusy = true;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(1, "Loading", alignCentre);
    mLcd->setLine(2, cutTo18(file.getFileNameWithoutExtension()), alignCentre);
    openOnLaterMessage(file, &DiskServices::openProjectFile);
}

void MasterControlComponent::openOnLaterMessage(const juce::File& file,
                                                std::function<juce::String(const juce::File&)> DiskServices::*opener)
{
    juce::WeakReference<MasterControlComponent> self(this);
    juce::MessageManager::callAsync(
        [self, file, opener]
        {
            auto* panel = self.get();
            if (panel == nullptr)
                return;
            if (!(panel->services.disk.*opener))
            {
                panel->mProjectListBusy = false;
                panel->mDiscardAfterLoad = false;
                return;
            }
            if (const auto refusal = (panel->services.disk.*opener)(file); refusal.isNotEmpty())
                panel->onLoadFinished(false, refusal, 0, {}, {});
        });
}

void MasterControlComponent::startSp12Import(const juce::File& file)
{
    mProjectListBusy = true;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(1, "LOADING SEQUENCES", alignCentre);
    juce::WeakReference<MasterControlComponent> self(this);
    juce::MessageManager::callAsync(
        [self, file]
        {
            auto* panel = self.get();
            if (panel == nullptr)
                return;
            panel->mLcd->setLine(2, "LOADING SOUNDS", alignCentre);
            panel->openOnLaterMessage(file, &DiskServices::importSp1200File);
        });
}

void MasterControlComponent::onLoadFinished(bool ok, const juce::String& text, int repairedCount,
                                            const juce::String& note1, const juce::String& note2)
{
    mProjectListBusy = false;
    const bool discard = std::exchange(mDiscardAfterLoad, false);
    if (!ok)
        return showFailureLines("Load failed", text, 3000);
    if (discard && services.disk.onChangesDiscarded)
        services.disk.onChangesDiscarded();
    if (isPageOpen(Page::projectList))
        closeProjectList();
    else
        refreshHomePage();
    juce::StringArray lines{"Loaded " + ovra::frontpanel::formatProjectName(text, false)};
    if (note1.isNotEmpty())
        lines.add(note1);
    if (repairedCount > 0)
        lines.add(juce::String(repairedCount) + " values fixed");
    if (note2.isNotEmpty())
        lines.add(note2);
    if (lines.size() == 1)
        return showLcdMessageTransient(lines[0], transientMs);
    lines.removeRange(4, lines.size());
    showLcdLinesTransient(lines, 2500);
}

//==============================================================================
void MasterControlComponent::onExportStarted(const juce::String& title, const juce::String& detail)
{
    mTransientTimer.reset();
    mExportTitle = title;
    mExportDetail = detail;
    openPage(Page::exportProgress);
    drawExportProgressPage();
    if (mExportProgressTimer == nullptr)
    {
        mExportProgressTimer = std::make_unique<SaveProgressTimer>();
        mExportProgressTimer->action = [this]
        {
            if (isPageOpen(Page::exportProgress))
                drawExportProgressPage();
        };
    }
    mExportProgressTimer->startTimer(progressIntervalMs);
}

void MasterControlComponent::drawExportProgressPage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, mExportTitle, alignCentre);
    const long long state = services.disk.getExportCaptureState ? services.disk.getExportCaptureState() : -1;
    if (state == -2)
        mLcd->setLine(1, "Finishing...", alignCentre);
    else if (state == 0)
        mLcd->setLine(1, "Press Play", alignCentre);
    else if (state >= 1)
    {
        const long long seconds = state - 1;
        const auto minutes = static_cast<int>(seconds / 60);
        mLcd->setLine(1,
                      "REC " + ovra::frontpanel::twoDigits(minutes) + ":" +
                          ovra::frontpanel::twoDigits(static_cast<int>(seconds - 60 * minutes)),
                      alignCentre);
    }
    else
        mLcd->setLine(1, ovra::frontpanel::formatProgressBar(services.disk.getExportProgress ? services.disk.getExportProgress() : 0.0f),
                      alignLeft);
    mLcd->setLine(2, cutTo18(mExportDetail), alignCentre);
    mLcd->setLine(3, "0=Cancel", alignLeft);
}

void MasterControlComponent::onExportFinished(bool ok, bool cancelled, const juce::String& name,
                                              const juce::String& detail, const juce::String& error)
{
    if (mExportProgressTimer != nullptr)
        mExportProgressTimer->stopTimer();
    if (isPageOpen(Page::exportProgress))
    {
        closePage(Page::exportProgress);
        refreshHomePage();
    }
    if (ok)
    {
        juce::StringArray lines{"Exported " + (name.length() >= 12 ? name.substring(0, 10) + "~" : name)};
        if (detail.isNotEmpty())
            lines.add(detail.substring(0, 20));
        return showLcdLinesTransient(lines, transientMs);
    }
    if (cancelled)
        return showLcdLinesTransient({"Export cancelled"}, transientMs);
    showFailureLines("Export failed", error, 3000);
}
