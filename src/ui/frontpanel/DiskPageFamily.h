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
// exports and their progress. The owner answers every verb; its Unattached answers stand in
// while nobody is attached.
class PanelDiskServices : public LinkedService
{
public:
    virtual ~PanelDiskServices() = default;

    // The clear verbs answer whether they cleared (an export running refuses).
    virtual bool isSequenceRecording() = 0;
    virtual bool clearBank(int bank) = 0;
    virtual bool clearAllBanks() = 0;
    virtual bool clearSegmentsAndSongs() = 0;
    virtual void newProject() = 0;
    // The machine disk import and the machine disk exports, where the program offers them.
    virtual bool offersMachineDiskImport() = 0;
    virtual void importSp1200Disk() = 0;
    virtual bool offersMachineDiskExport() = 0;
    virtual void exportSp1200Disk() = 0;
    virtual void exportHfeDisk() = 0;
    virtual void exportPad() = 0;
    virtual void exportBeat() = 0;
    virtual void exportStems() = 0;
    virtual juce::String exportPromptDetail(int item) = 0;
    virtual float getExportProgress() = 0;
    virtual long long getExportCaptureState() = 0;
    virtual void onCancelExport() = 0;
    // The save page.
    virtual juce::String getProjectName() = 0;
    virtual bool hasProjectFile() = 0;
    virtual bool isProjectDirty() = 0;
    virtual bool isProjectSaving() = 0;
    virtual float getSaveProgress() = 0;
    virtual void saveProjectInPlace() = 0;
    virtual void saveProjectAs(juce::String proposed) = 0;
    virtual bool offersSaveToDisk() = 0;
    virtual void saveProjectToDisk() = 0;
    // The load page. The openers start the load or import job and answer the reason when the
    // document refuses (busy), else nothing.
    virtual juce::Array<juce::File> listProjectFiles() = 0;
    virtual bool offersBrowse() = 0;
    virtual void browseForProject() = 0;
    virtual std::optional<juce::String> openProjectFile(const juce::File& file) = 0;
    virtual std::optional<juce::String> importSp1200File(const juce::File& file) = 0;
    virtual void onChangesDiscarded() = 0;

    // What the panel's link answers while no owner is attached.
    class Unattached;
};

// Nobody attached (a panel on its own): there is no project document, so the clears refuse,
// the machine disk verbs are not offered, every verb does nothing, every reading answers empty
// and the openers answer that nothing opened.
class PanelDiskServices::Unattached final : public PanelDiskServices
{
public:
    bool isSequenceRecording() override { return false; }
    bool clearBank(int /*bank*/) override { return false; }
    bool clearAllBanks() override { return false; }
    bool clearSegmentsAndSongs() override { return false; }
    void newProject() override {}
    bool offersMachineDiskImport() override { return false; }
    void importSp1200Disk() override {}
    bool offersMachineDiskExport() override { return false; }
    void exportSp1200Disk() override {}
    void exportHfeDisk() override {}
    void exportPad() override {}
    void exportBeat() override {}
    void exportStems() override {}
    juce::String exportPromptDetail(int /*item*/) override { return {}; }
    float getExportProgress() override { return 0.0f; }
    long long getExportCaptureState() override { return -1; }
    void onCancelExport() override {}
    juce::String getProjectName() override { return {}; }
    bool hasProjectFile() override { return false; }
    bool isProjectDirty() override { return false; }
    bool isProjectSaving() override { return false; }
    float getSaveProgress() override { return 0.0f; }
    void saveProjectInPlace() override {}
    void saveProjectAs(juce::String /*proposed*/) override {}
    bool offersSaveToDisk() override { return false; }
    void saveProjectToDisk() override {}
    juce::Array<juce::File> listProjectFiles() override { return {}; }
    bool offersBrowse() override { return false; }
    void browseForProject() override {}
    std::optional<juce::String> openProjectFile(const juce::File& /*file*/) override { return std::nullopt; }
    std::optional<juce::String> importSp1200File(const juce::File& /*file*/) override { return std::nullopt; }
    void onChangesDiscarded() override {}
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
