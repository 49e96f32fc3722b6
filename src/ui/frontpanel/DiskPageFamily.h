#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelConfirm.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ovra::frontpanel
{
struct LcdPageModel;
struct SavePageState;
} // namespace ovra::frontpanel

namespace ovra::ui
{
// The disk menu's work, which the project document does: saves, loads and imports, clears,
// exports and their progress; an empty function does nothing.
struct PanelDiskServices
{
    // The clear verbs answer whether they cleared (an export running refuses).
    std::function<bool()> isSequenceRecording;
    std::function<bool(int)> clearBank;
    std::function<bool()> clearAllBanks;
    std::function<bool()> clearSegmentsAndSongs;
    std::function<void()> newProject;
    std::function<void()> importSp1200Disk;
    std::function<void()> exportPad;
    std::function<void()> exportBeat;
    std::function<void()> exportStems;
    std::function<void()> exportSp1200Disk;
    std::function<void()> exportHfeDisk;
    std::function<juce::String(int)> exportPromptDetail;
    std::function<float()> getExportProgress;
    std::function<long long()> getExportCaptureState;
    std::function<void()> onCancelExport;
    // The save page.
    std::function<juce::String()> getProjectName;
    std::function<bool()> hasProjectFile;
    std::function<bool()> isProjectDirty;
    std::function<bool()> isProjectSaving;
    std::function<float()> getSaveProgress;
    std::function<void()> saveProjectInPlace;
    std::function<void(juce::String)> saveProjectAs;
    std::function<void()> saveProjectToDisk;
    // The load page. The openers start the load or import job and answer the reason when the
    // document refuses (busy), else nothing.
    std::function<juce::Array<juce::File>()> listProjectFiles;
    std::function<void()> browseForProject;
    std::function<juce::String(const juce::File&)> openProjectFile;
    std::function<juce::String(const juce::File&)> importSp1200File;
    std::function<void()> onChangesDiscarded;
};

// The front panel's disk pages: the save page and its progress, the project list with its
// question about unsaved changes and the loading messages (also of a machine disk import), and
// the export progress page with its results. Their state is the page model's; the work is the
// disk services'. Message thread only.
class DiskPageFamily
{
public:
    // What the pages ask of the panel they sit on.
    struct Panel
    {
        // Draws the home page (a page closed).
        std::function<void()> refreshHome;
        PanelConfirm confirm;
    };

    // Reads the services as they stand at each call.
    DiskPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelDiskServices& services,
                   Panel panel);
    ~DiskPageFamily();

    // The save page.
    void openSavePage();
    void drawSavePage();
    void chooseSaveOption();
    void closeSavePage();
    void onProjectSaveStarted();
    void onProjectSaveFinished(bool ok, const juce::String& text);

    // The project list: a load runs on the panel (its list waits) until onLoadFinished.
    void startLoadProjectFlow();
    void drawProjectListPage();
    void projectListDigit(int digit);
    void closeProjectList();
    void startSp12Import(const juce::File& file);
    void onLoadFinished(bool ok, const juce::String& text, int repairedCount, const juce::String& note1,
                        const juce::String& note2);
    bool isListBusy() const noexcept { return mListBusy; }
    void setListBusy(bool busy) noexcept { mListBusy = busy; }

    // The export progress page.
    void onExportStarted(const juce::String& title, const juce::String& detail);
    void drawExportProgressPage();
    void onExportFinished(bool ok, bool cancelled, const juce::String& name, const juce::String& detail,
                          const juce::String& error);

    frontpanel::SavePageState savePageState() const;

private:
    class RedrawTimer;

    void confirmThenLoad(const juce::File& file);
    void startLoad(const juce::File& file);
    // Hands the file to one of the two openers on a later message and shows a refusal as a
    // failed load; without the opener the list is free again and nothing waits to be discarded.
    void openOnLaterMessage(const juce::File& file,
                            std::function<juce::String(const juce::File&)> PanelDiskServices::*opener);
    // Starts the 125 ms redraw of a running save or export.
    void startRedraws(std::unique_ptr<RedrawTimer>& timer, std::function<void()> redraw);

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const PanelDiskServices& mServices;
    Panel mPanel;
    bool mListBusy = false;
    std::unique_ptr<RedrawTimer> mSaveRedraws;
    std::unique_ptr<RedrawTimer> mExportRedraws;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DiskPageFamily)
};
} // namespace ovra::ui
