/*
 * Drives the save, project list and export progress pages of the panel display. Each page reads
 * its state from the disk services, has it formatted into rows and writes them to the LCD. Work
 * runs in two halves: a key or page action asks a service to start, and a later finish callback
 * closes the page and shows the outcome. Timers redraw progress in between, and a busy flag keeps
 * the project list from drawing or taking digits during a load. The page state is shared through
 * mPages.
 */
#include "ui/frontpanel/DiskPageFamily.h"

#include "project/ProjectFolders.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/DiskPages.h"
#include "frontpanel/LcdPageModel.h"
#include "frontpanel/LcdTexts.h"

#include <juce_events/juce_events.h>

namespace ovra::ui
{
namespace
{
constexpr int diskRedrawIntervalMs = 125;
constexpr int diskFailureMs = 3000;
} // namespace

// Owned by the page family, and a juce::Timer stops when destroyed, so a redraw that captures the
// family does not fire after it is gone.
class DiskPageFamily::RedrawTimer : public juce::Timer
{
public:
    explicit RedrawTimer(std::function<void()> redraw) : mRedraw(std::move(redraw)) {}
    void timerCallback() override { mRedraw(); }

private:
    std::function<void()> mRedraw;
};

using frontpanel::Page;

DiskPageFamily::DiskPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const ServiceLink<PanelDiskServices>& services,
                               Panel panel)
    : mPages(pages), mLcd(lcd), mServices(services), mPanel(std::move(panel))
{
}

// Defined here because the unique_ptr members need the complete RedrawTimer, which is known only
// in this file.
DiskPageFamily::~DiskPageFamily() = default;

frontpanel::SavePageState DiskPageFamily::savePageState() const
{
    // Gathered afresh for each drawing and each choice, so a key press is judged by the state at
    // that moment and not by what was last drawn.
    frontpanel::SavePageState state;
    state.saving = mServices->isProjectSaving();
    state.progress = mServices->getSaveProgress();
    state.projectName = mServices->getProjectName();
    state.hasFile = mServices->hasProjectFile();
    state.dirty = mServices->isProjectDirty();
    state.offersSaveToDisk = mServices->offersSaveToDisk();
    state.option = mPages.saveOption;
    return state;
}

void DiskPageFamily::openSavePage()
{
    mLcd.endTransient();
    mPages.openPages.open(Page::save);
    mPages.confirm.hide();
    mPages.saveOption = 0;
    drawSavePage();
}

void DiskPageFamily::drawSavePage()
{
    mLcd.writeRows(frontpanel::savePageRows(savePageState()));
}

void DiskPageFamily::chooseSaveOption()
{
    const auto state = savePageState();
    switch (frontpanel::chooseSaveOption(state))
    {
    case frontpanel::SaveChoice::none:
        return;
    case frontpanel::SaveChoice::saveToDisk:
    {
        // The page closes before the service is called, so a redraw from onProjectSaveStarted
        // finds it closed and leaves the display alone. The other two choices keep the page open;
        // onProjectSaveFinished closes it on success.
        auto& services = *mServices;
        closeSavePage();
        return services.saveProjectToDisk();
    }
    case frontpanel::SaveChoice::saveInPlace:
        mServices->saveProjectInPlace();
        return;
    case frontpanel::SaveChoice::saveAs:
        mServices->saveProjectAs(state.projectName);
        return;
    }
}

void DiskPageFamily::closeSavePage()
{
    if (!mPages.openPages.isOpen(Page::save))
        return;
    mPages.openPages.close(Page::save);
    // A question still open on the page counts as answered with no. Its callback runs after the
    // page is marked closed and before the home display is refreshed.
    if (const auto onNo = mPages.confirm.dismiss())
        onNo();
    mPanel.refreshHome();
}

void DiskPageFamily::startRedraws(std::unique_ptr<RedrawTimer>& timer, std::function<void()> redraw)
{
    // The function is kept only when the timer is first made; later calls drop theirs and restart
    // the old one. A redraw must therefore capture nothing that changes between calls, and both
    // callers capture just this.
    if (timer == nullptr)
        timer = std::make_unique<RedrawTimer>(std::move(redraw));
    timer->startTimer(diskRedrawIntervalMs);
}

void DiskPageFamily::onProjectSaveStarted()
{
    const auto redraw = [this]
    {
        // An open confirmation shares the display, so progress is not drawn over its question.
        if (mPages.openPages.isOpen(Page::save) && !mPages.confirm.isOpen())
            drawSavePage();
    };
    startRedraws(mSaveRedraws, redraw);
    redraw();
}

void DiskPageFamily::onProjectSaveFinished(bool ok, const juce::String& text)
{
    // Null when no save start was ever reported.
    if (mSaveRedraws != nullptr)
        mSaveRedraws->stopTimer();
    // A failed save leaves the save page open, so the user can choose again.
    if (!ok)
        return mLcd.showFailure("Save failed", text, diskFailureMs);
    // Closing refreshes the home display, so it has to come before the result is shown.
    if (mPages.openPages.isOpen(Page::save))
        closeSavePage();
    const auto lines = frontpanel::savedLines(text, project::projectsFolder());
    if (lines.size() == 1)
        return mLcd.showMessage(lines[0], PanelLcd::messageMs);
    mLcd.showLines(lines, PanelLcd::messageMs);
}

//==============================================================================
void DiskPageFamily::startLoadProjectFlow()
{
    mLcd.endTransient();
    // The files are listed once, on opening. Row numbers and later digits refer to this copy, not
    // to the folder's present content.
    mPages.projectFiles = mServices->listProjectFiles();
    mPages.openPages.open(Page::projectList);
    mListBusy = false;
    // The browse entry takes row 0 and shifts the files down: three files with browsing make four
    // rows, the first file in row 1.
    mPages.projectList.start(mPages.projectFiles.size() + (mServices->offersBrowse() ? 1 : 0));
    drawProjectListPage();
}

void DiskPageFamily::drawProjectListPage()
{
    // Keeps a redraw from wiping the loading text.
    if (mListBusy)
        return;
    auto& lcd = mLcd.display();
    const int browseRow = mServices->offersBrowse() ? 1 : 0;
    const int n = mPages.projectFiles.size() + browseRow;
    // Set on each drawing, because whether browsing is offered is asked anew and can change the
    // row count.
    mPages.projectList.setCount(n);
    if (n == 0)
    {
        mLcd.writeRows({frontpanel::PageRow{"Load Project", false}, frontpanel::PageRow{"No saved projects", false},
                        frontpanel::PageRow{}, frontpanel::PageRow{"0=Exit", false}});
        return;
    }
    mLcd.clear();
    lcd.setLine(0, frontpanel::listTitleRow("Load Project", mPages.projectList.selected(), n), lcdLeft);
    juce::StringArray entries;
    if (browseRow == 1)
        entries.add("From Disk");
    for (const auto& file : mPages.projectFiles)
        entries.add(frontpanel::confirmSubjectRow(file.getFileNameWithoutExtension()));
    mLcd.writeListRows(entries, mPages.projectList.selected(), mPages.projectList.top());
    // Written after the list rows, since it replaces whatever they put on the last line.
    if (mServices->isProjectSaving())
        lcd.setLine(3, "Saving...", lcdLeft);
}

void DiskPageFamily::closeProjectList()
{
    mPages.openPages.close(Page::projectList);
    mListBusy = false;
    mPages.projectList.start(0);
    mPages.projectFiles.clear();
    mPanel.refreshHome();
}

void DiskPageFamily::projectListDigit(int digit)
{
    if (mListBusy)
        return;
    using Action = frontpanel::ProjectListKey::Action;
    const auto key = frontpanel::projectListKey(digit, mPages.projectList.selected(), mPages.projectFiles.size(),
                                                mServices->offersBrowse(), mServices->isProjectSaving());
    switch (key.action)
    {
    case Action::none:
        return;
    case Action::browse:
    {
        // The list is closed first, so the home refresh is over before browsing begins.
        auto& services = *mServices;
        if (mPages.openPages.isOpen(Page::projectList))
            closeProjectList();
        return services.browseForProject();
    }
    case Action::load:
        return confirmThenLoad(mPages.projectFiles[key.fileIndex]);
    case Action::close:
        if (mPages.openPages.isOpen(Page::projectList))
            closeProjectList();
        return;
    }
}

void DiskPageFamily::confirmThenLoad(const juce::File& file)
{
    if (!mServices->isProjectDirty())
        return startLoad(file);
    // The answer may come after this object is gone, hence the weak reference. The file is
    // captured by value because the parameter can refer into mPages.projectFiles, which closing
    // the list clears.
    juce::WeakReference<DiskPageFamily> self(this);
    mPanel.confirm("Discard changes?", frontpanel::confirmSubjectRow(file.getFileNameWithoutExtension()),
                   [self, file]
                   {
                       auto* disk = self.get();
                       if (disk == nullptr)
                           return;
                       // The document hears that the edits are given up only once the new
                       // project is in: a refused or failed load keeps them and their snapshot.
                       disk->mPages.discardAfterLoad = true;
                       disk->startLoad(file);
                   },
                   {});
}

void DiskPageFamily::startLoad(const juce::File& file)
{
    // From here the list ignores digits and redraws until the load is reported finished or the
    // opener returns no value.
    mListBusy = true;
    mLcd.clear();
    mLcd.display().setLine(1, "Loading", lcdCentre);
    mLcd.display().setLine(2, frontpanel::confirmSubjectRow(file.getFileNameWithoutExtension()), lcdCentre);
    openOnLaterMessage(file, Opener::project);
}

void DiskPageFamily::openOnLaterMessage(const juce::File& file, Opener opener)
{
    juce::WeakReference<DiskPageFamily> self(this);
    // Posted rather than called, so the current handler returns and the message loop gets a turn
    // to paint the loading text before the file is opened.
    juce::MessageManager::callAsync(
        [self, file, opener]
        {
            auto* disk = self.get();
            if (disk == nullptr)
                return;
            const auto refusal = opener == Opener::project ? disk->mServices->openProjectFile(file)
                                                           : disk->mServices->importSp1200File(file);
            // Three results are told apart. No value frees the list and drops the pending discard,
            // showing nothing. An empty string changes nothing here, so the list stays busy until
            // onLoadFinished is called. Any other text is reported as a failed load.
            if (!refusal.has_value())
            {
                disk->mListBusy = false;
                disk->mPages.discardAfterLoad = false;
                return;
            }
            if (refusal->isNotEmpty())
                disk->onLoadFinished(false, *refusal, 0, {}, {});
        });
}

void DiskPageFamily::startSp12Import(const juce::File& file)
{
    mListBusy = true;
    mLcd.clear();
    mLcd.display().setLine(1, "LOADING SEQUENCES", lcdCentre);
    juce::WeakReference<DiskPageFamily> self(this);
    // Two posted steps follow each other, giving each of the two texts a turn of the message loop
    // before the import itself starts.
    juce::MessageManager::callAsync(
        [self, file]
        {
            auto* disk = self.get();
            if (disk == nullptr)
                return;
            disk->mLcd.display().setLine(2, "LOADING SOUNDS", lcdCentre);
            disk->openOnLaterMessage(file, Opener::machineDisk);
        });
}

void DiskPageFamily::onLoadFinished(bool ok, const juce::String& text, int repairedCount, const juce::String& note1,
                                    const juce::String& note2)
{
    mListBusy = false;
    // Read and reset in one step before the outcome is checked. A failed load thus cannot leave
    // the flag set for the next load, which would then discard changes nobody agreed to give up.
    const bool discard = std::exchange(mPages.discardAfterLoad, false);
    if (!ok)
        return mLcd.showFailure("Load failed", text, diskFailureMs);
    if (discard)
        mServices->onChangesDiscarded();
    // closeProjectList refreshes the home display itself, so the other branch does it only when no
    // list was open.
    if (mPages.openPages.isOpen(Page::projectList))
        closeProjectList();
    else
        mPanel.refreshHome();
    const auto lines = frontpanel::loadedLines(text, repairedCount, note1, note2);
    if (lines.size() == 1)
        return mLcd.showMessage(lines[0], PanelLcd::messageMs);
    mLcd.showLines(lines, 2500);
}

//==============================================================================
void DiskPageFamily::onExportStarted(const juce::String& title, const juce::String& detail)
{
    mLcd.endTransient();
    mPages.exportTitle = title;
    mPages.exportDetail = detail;
    mPages.openPages.open(Page::exportProgress);
    // Drawn at once, as the timer's first tick comes only after a full interval.
    drawExportProgressPage();
    startRedraws(mExportRedraws,
                 [this]
                 {
                     if (mPages.openPages.isOpen(Page::exportProgress))
                         drawExportProgressPage();
                 });
}

void DiskPageFamily::drawExportProgressPage()
{
    // The title and detail stay as given at the start; capture state and progress are asked for on
    // each redraw.
    mLcd.writeRows(frontpanel::exportProgressRows(
        mPages.exportTitle, mPages.exportDetail, mServices->getExportCaptureState(), mServices->getExportProgress()));
}

void DiskPageFamily::onExportFinished(bool ok, bool cancelled, const juce::String& name, const juce::String& detail,
                                      const juce::String& error)
{
    if (mExportRedraws != nullptr)
        mExportRedraws->stopTimer();
    // The page may already be closed, in which case the home display is left alone and only the
    // outcome is shown.
    if (mPages.openPages.isOpen(Page::exportProgress))
    {
        mPages.openPages.close(Page::exportProgress);
        mPanel.refreshHome();
    }
    // Success is tested first, so ok wins if cancelled is set too, and the error text appears only
    // when neither is.
    if (ok)
        return mLcd.showLines(frontpanel::exportedLines(name, detail), PanelLcd::messageMs);
    if (cancelled)
        return mLcd.showLines({"Export cancelled"}, PanelLcd::messageMs);
    mLcd.showFailure("Export failed", error, diskFailureMs);
}
} // namespace ovra::ui
