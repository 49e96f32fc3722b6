// The disk pages: the save page and its progress, the project list with its question about
// unsaved changes and the loading messages (also of an SP-1200 disk import), and the export
// progress page with its results. The work itself is the owner's (the project document's jobs).
#include "ui/frontpanel/MasterControlComponent.h"

#include "project/ProjectFolders.h"

#include "frontpanel/DiskPages.h"

namespace ovra::ui
{
namespace
{
// The disk pages paint on the LCD what the optional callbacks in services.disk report, and hand
// the user's choices back through them. Saves and exports are followed by a timer that redraws the
// open page until the matching finished call stops it. A load runs from a list digit, through a
// question when there are unsaved changes, to a callback run on a later message, and ends in
// onLoadFinished. From its start to that end mProjectListBusy is set, which stops the list from
// redrawing or taking digits.
constexpr int progressIntervalMs = 125;
} // namespace

// The index in rows is the LCD line. Empty rows are skipped, so the clear is what removes the text
// an earlier page left there.
void MasterControlComponent::drawPageRows(const ovra::frontpanel::PageRows& rows)
{
    mLcd->clear();
    mLcd->setBlinking(false);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        if (const auto& line = rows[static_cast<size_t>(row)]; line.text.isNotEmpty())
            mLcd->setLine(row, line.text, line.centred ? alignCentre : alignLeft);
}

// Takes a fresh snapshot for drawing and for choosing alike. A callback that is not installed
// reads as false, 0.0 or an empty name, and the save to disk is offered only when its callback is
// installed.
ovra::frontpanel::SavePageState MasterControlComponent::savePageState() const
{
    ovra::frontpanel::SavePageState state;
    state.saving = services.disk.isProjectSaving && services.disk.isProjectSaving();
    state.progress = services.disk.getSaveProgress ? services.disk.getSaveProgress() : 0.0f;
    state.projectName = services.disk.getProjectName ? services.disk.getProjectName() : juce::String();
    state.hasFile = services.disk.hasProjectFile && services.disk.hasProjectFile();
    state.dirty = services.disk.isProjectDirty && services.disk.isProjectDirty();
    state.offersSaveToDisk = static_cast<bool>(services.disk.saveProjectToDisk);
    state.option = mPages.saveOption;
    return state;
}

void MasterControlComponent::drawSavePage()
{
    drawPageRows(ovra::frontpanel::savePageRows(savePageState()));
}

// Acts on the answer of the free function of the same name, given the state at the press and not
// the state last drawn.
void MasterControlComponent::chooseSaveOption()
{
    const auto state = savePageState();
    switch (ovra::frontpanel::chooseSaveOption(state))
    {
    case ovra::frontpanel::SaveChoice::none:
        return;
    case ovra::frontpanel::SaveChoice::saveToDisk:
    {
        // The copy is taken before the page closes, so the call at the end does not depend on what
        // the closing does to the services.
        auto toDisk = services.disk.saveProjectToDisk;
        closeSavePage();
        return toDisk();
    }
    // Unlike the save to disk, this leaves the page open; onProjectSaveFinished closes it once a
    // save has succeeded.
    case ovra::frontpanel::SaveChoice::saveInPlace:
        if (services.disk.saveProjectInPlace)
            services.disk.saveProjectInPlace();
        return;
    case ovra::frontpanel::SaveChoice::saveAs:
        if (services.disk.saveProjectAs)
            services.disk.saveProjectAs(state.projectName);
        return;
    }
}

void MasterControlComponent::onProjectSaveStarted()
{
    // Created at the first save and reused for later ones. The page test belongs inside the action
    // because the user can close the page, or a yes/no prompt can cover it, while the save runs.
    if (mSaveProgressTimer == nullptr)
    {
        mSaveProgressTimer = std::make_unique<SaveProgressTimer>();
        mSaveProgressTimer->action = [this]
        {
            if (isPageOpen(Page::save) && !mPages.confirm.isOpen())
                drawSavePage();
        };
    }
    // At 125 ms the page is redrawn about eight times a second; the draw below shows the first
    // state without waiting for a tick.
    mSaveProgressTimer->startTimer(progressIntervalMs);
    if (isPageOpen(Page::save) && !mPages.confirm.isOpen())
        drawSavePage();
}

void MasterControlComponent::onProjectSaveFinished(bool ok, const juce::String& text)
{
    if (mSaveProgressTimer != nullptr)
        mSaveProgressTimer->stopTimer();
    // Returns before the page is closed, so after a failed save the save page is still open.
    if (!ok)
        return showFailureLines("Save failed", text, 3000);
    if (isPageOpen(Page::save))
        closeSavePage();
    const auto lines = ovra::frontpanel::savedLines(text, ovra::project::projectsFolder());
    if (lines.size() == 1)
        return showLcdMessageTransient(lines[0], transientMs);
    showLcdLinesTransient(lines, transientMs);
}

//==============================================================================
void MasterControlComponent::startLoadProjectFlow()
{
    // Destroying the timer cancels a transient message still pending, so its end cannot fire while
    // the list is up.
    mTransientTimer.reset();
    mPages.projectFiles = services.disk.listProjectFiles ? services.disk.listProjectFiles() : juce::Array<juce::File>();
    openPage(Page::projectList);
    // Must be cleared before the draw below, which does nothing while the flag is set.
    mProjectListBusy = false;
    // The browse row counts as an entry: three files with browsing give 4, without it 3.
    mPages.projectList.start(mPages.projectFiles.size() + (services.disk.browseForProject ? 1 : 0));
    drawProjectListPage();
}

void MasterControlComponent::drawProjectListPage()
{
    // Keeps the loading text on the LCD when something asks for a redraw during a load.
    if (mProjectListBusy)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    const int browseRow = services.disk.browseForProject ? 1 : 0;
    const int n = mPages.projectFiles.size() + browseRow;
    // Counted again at each draw, since the browse callback may have come or gone since the list
    // was started.
    mPages.projectList.setCount(n);
    if (n == 0)
    {
        mLcd->setLine(0, "Load Project", alignLeft);
        mLcd->setLine(1, "No saved projects", alignLeft);
        mLcd->setLine(3, "0=Exit", alignLeft);
        return;
    }
    mLcd->setLine(0, ovra::frontpanel::listTitleRow("Load Project", mPages.projectList.selected(), n),
                  alignLeft);
    // The order must match the selection's numbering: with browsing, entry 0 is "From Disk" and
    // file 0 is entry 1.
    juce::StringArray entries;
    if (browseRow == 1)
        entries.add("From Disk");
    for (const auto& file : mPages.projectFiles)
        entries.add(cutTo18(file.getFileNameWithoutExtension()));
    drawListRows(entries, mPages.projectList.selected(), mPages.projectList.top());
    // Written last, so that it replaces whatever the list put on the bottom row.
    if (services.disk.isProjectSaving && services.disk.isProjectSaving())
        mLcd->setLine(3, "Saving...", alignLeft);
}

void MasterControlComponent::closeProjectList()
{
    closePage(Page::projectList);
    mProjectListBusy = false;
    mPages.projectList.start(0);
    mPages.projectFiles.clear();
    refreshHomePage();
}

void MasterControlComponent::projectListDigit(int digit)
{
    if (mProjectListBusy)
        return;
    using Action = ovra::frontpanel::ProjectListKey::Action;
    // The file count goes in without the browse row, which is passed as its own flag; the
    // fileIndex that comes back indexes projectFiles directly.
    const auto key = ovra::frontpanel::projectListKey(digit, mPages.projectList.selected(), mPages.projectFiles.size(),
                                                      static_cast<bool>(services.disk.browseForProject),
                                                      services.disk.isProjectSaving && services.disk.isProjectSaving());
    switch (key.action)
    {
    case Action::none:
        return;
    case Action::browse:
    {
        // Copied first, because the list is closed and the home page redrawn before the callback
        // runs.
        auto browse = services.disk.browseForProject;
        if (isPageOpen(Page::projectList))
            closeProjectList();
        return browse();
    }
    case Action::load:
        // juce::Array returns the element by value, so the file outlives a later clearing of the
        // list.
        return confirmThenLoad(mPages.projectFiles[key.fileIndex]);
    case Action::close:
        if (isPageOpen(Page::projectList))
            closeProjectList();
        return;
    }
}

// A project that is not dirty, or no callback to ask, loads at once. Otherwise the load waits for
// a yes, and the weak reference covers a panel destroyed before the answer.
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
                          panel->mPages.discardAfterLoad = true;
                          panel->startLoad(file);
                      },
                      {});
}

// Only draws the loading text and sets the flag. The opening is posted as a later message, which
// lets the message loop paint the text before the work occupies the thread.
void MasterControlComponent::startLoad(const juce::File& file)
{
    mProjectListBusy = true;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(1, "Loading", alignCentre);
    mLcd->setLine(2, cutTo18(file.getFileNameWithoutExtension()), alignCentre);
    openOnLaterMessage(file, &DiskServices::openProjectFile);
}

// The opener is a pointer to the member, not a copy of the callback, so the one installed when the
// message runs is the one called.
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
            // With nothing to call, no onLoadFinished will follow, so both flags are reset here;
            // otherwise the list would stay deaf and a later load would inherit the discard.
            if (!(panel->services.disk.*opener))
            {
                panel->mProjectListBusy = false;
                panel->mPages.discardAfterLoad = false;
                return;
            }
            // A non-empty answer is a refusal and ends the load at once. After an empty one the
            // list stays busy until onLoadFinished is called.
            if (const auto refusal = (panel->services.disk.*opener)(file); refusal.isNotEmpty())
                panel->onLoadFinished(false, refusal, 0, {}, {});
        });
}

// Uses two messages in a row: the first adds the second line under the one already shown, the next
// starts the import. Each text thus gets its turn before the work begins.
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
    // Reads and clears the flag in one step, ahead of the failure return, so a failed load cannot
    // pass its discard on to the next one.
    const bool discard = std::exchange(mPages.discardAfterLoad, false);
    if (!ok)
        return showFailureLines("Load failed", text, 3000);
    if (discard && services.disk.onChangesDiscarded)
        services.disk.onChangesDiscarded();
    // Both branches redraw the home page, so this has to come before the loaded message, which
    // would otherwise be overwritten.
    if (isPageOpen(Page::projectList))
        closeProjectList();
    else
        refreshHomePage();
    const auto lines = ovra::frontpanel::loadedLines(text, repairedCount, note1, note2);
    if (lines.size() == 1)
        return showLcdMessageTransient(lines[0], transientMs);
    showLcdLinesTransient(lines, 2500);
}

//==============================================================================
void MasterControlComponent::onExportStarted(const juce::String& title, const juce::String& detail)
{
    mTransientTimer.reset();
    // Kept in the page state because the timer's redraws need them after this call has returned.
    mPages.exportTitle = title;
    mPages.exportDetail = detail;
    openPage(Page::exportProgress);
    drawExportProgressPage();
    // A timer separate from the save's, so stopping one leaves the other running.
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
    drawPageRows(ovra::frontpanel::exportProgressRows(
        mPages.exportTitle, mPages.exportDetail, services.disk.getExportCaptureState ? services.disk.getExportCaptureState() : -1,
        services.disk.getExportProgress ? services.disk.getExportProgress() : 0.0f));
}

void MasterControlComponent::onExportFinished(bool ok, bool cancelled, const juce::String& name,
                                              const juce::String& detail, const juce::String& error)
{
    // The timer is null when no export has been started on this panel.
    if (mExportProgressTimer != nullptr)
        mExportProgressTimer->stopTimer();
    // Closed for all three outcomes, and before the result is shown, so that the home page's
    // redraw does not wipe it.
    if (isPageOpen(Page::exportProgress))
    {
        closePage(Page::exportProgress);
        refreshHomePage();
    }
    // Tested before cancelled, so a call with both flags set is reported as exported.
    if (ok)
    {
        return showLcdLinesTransient(ovra::frontpanel::exportedLines(name, detail), transientMs);
    }
    if (cancelled)
        return showLcdLinesTransient({"Export cancelled"}, transientMs);
    showFailureLines("Export failed", error, 3000);
}
} // namespace ovra::ui
