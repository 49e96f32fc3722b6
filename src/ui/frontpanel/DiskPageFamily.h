#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelConfirm.h"
#include "ui/frontpanel/ServiceLink.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

namespace ovra::frontpanel
{
struct LcdPageModel;
struct SavePageState;
} // namespace ovra::frontpanel

namespace ovra::ui
{
// The disk menu's work, which the project document does: saves, loads and imports, clears,
// exports and their progress. The owner implements it; nobody attached, every verb does nothing
// and every reading answers empty.
class PanelDiskServices
{
public:
    virtual ~PanelDiskServices() = default;

    // The clear verbs answer whether they cleared (an export running refuses).
    virtual bool isSequenceRecording() { return false; }
    virtual bool clearBank(int /*bank*/) { return false; }
    virtual bool clearAllBanks() { return false; }
    virtual bool clearSegmentsAndSongs() { return false; }
    virtual void newProject() {}
    // The machine disk import and the machine disk exports, where the program offers them.
    virtual bool offersMachineDiskImport() { return false; }
    virtual void importSp1200Disk() {}
    virtual bool offersMachineDiskExport() { return false; }
    virtual void exportSp1200Disk() {}
    virtual void exportHfeDisk() {}
    virtual void exportPad() {}
    virtual void exportBeat() {}
    virtual void exportStems() {}
    virtual juce::String exportPromptDetail(int /*item*/) { return {}; }
    virtual float getExportProgress() { return 0.0f; }
    virtual long long getExportCaptureState() { return -1; }
    virtual void onCancelExport() {}
    // The save page.
    virtual juce::String getProjectName() { return {}; }
    virtual bool hasProjectFile() { return false; }
    virtual bool isProjectDirty() { return false; }
    virtual bool isProjectSaving() { return false; }
    virtual float getSaveProgress() { return 0.0f; }
    virtual void saveProjectInPlace() {}
    virtual void saveProjectAs(juce::String /*proposed*/) {}
    virtual bool offersSaveToDisk() { return false; }
    virtual void saveProjectToDisk() {}
    // The load page. The openers start the load or import job and answer the reason when the
    // document refuses (busy), else nothing; nobody attached, they answer that nothing opened.
    virtual juce::Array<juce::File> listProjectFiles() { return {}; }
    virtual bool offersBrowse() { return false; }
    virtual void browseForProject() {}
    virtual std::optional<juce::String> openProjectFile(const juce::File& /*file*/) { return std::nullopt; }
    virtual std::optional<juce::String> importSp1200File(const juce::File& /*file*/) { return std::nullopt; }
    virtual void onChangesDiscarded() {}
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
    DiskPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const ServiceLink<PanelDiskServices>& services,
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
    enum class Opener
    {
        project,
        machineDisk
    };
    // Hands the file to one of the two openers on a later message and shows a refusal as a
    // failed load; when nothing opened it the list is free again and nothing waits to be
    // discarded.
    void openOnLaterMessage(const juce::File& file, Opener opener);
    // Starts the 125 ms redraw of a running save or export.
    void startRedraws(std::unique_ptr<RedrawTimer>& timer, std::function<void()> redraw);

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const ServiceLink<PanelDiskServices>& mServices;
    Panel mPanel;
    bool mListBusy = false;
    std::unique_ptr<RedrawTimer> mSaveRedraws;
    std::unique_ptr<RedrawTimer> mExportRedraws;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DiskPageFamily)
};
} // namespace ovra::ui
