#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectDocument.h"
#include "ui/mainview/MachineViewParts.h"
#include "ui/mainview/MainViewForwards.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::mainview
{
struct ExportVerb;

// What the document verbs reach of the view besides its parts (the dialogs, the load dialog,
// the rename and confirm dialogs, the toast).
struct DocumentServices
{
    // The programming panel whose LCD tells and asks (null when there is none).
    std::function<MasterControlComponent*()> panel;
    // The view takes the keyboard focus back after a chooser or a box.
    std::function<void()> restoreFocus;
    // The area the dialogs cover (the whole view), and the component a message box belongs to.
    std::function<juce::Rectangle<int>()> area;
    juce::Component* owner = nullptr;
    // The rename dialog readied for a use, its confirm button named.
    std::function<void(const juce::String& buttonText)> prepareRenameDialog;
    // The shell's own save and new project where it has them: true when the shell took the verb.
    std::function<bool(bool saveAs)> shellSave;
    std::function<bool()> shellNewProject;
    // After a project was read: the views over the project follow it.
    std::function<void()> afterRead;
};

// The main view's document verbs: new, open, save, save as, save a copy, the SP-1200 mode that
// starts a new project, the imports with the load dialog and its report, the exports, the
// controller mapping files, the recent projects of plug-in builds, and the answers to the
// document's notices. A failed save is told in a box the user dismisses. Message thread only.
class DocumentController : public ovra::project::ProjectDocument::Listener
{
public:
    DocumentController(PluginProcessor& processor, MachineViewParts& parts, DocumentServices services);
    ~DocumentController() override;

    // New and open.
    void beginFreshProjectWithPrompt(int mode);
    void newProjectFromMenu();
    void requestOpenProjectFromDisk(const juce::String& title, const juce::String& patterns);
    void openProjectPath(const juce::String& path);
    void openFileFromShell(const juce::String& path);
    void requestLegacyImport(const juce::String& path);
    void applySp1200ModeToPads(int mode);
    bool isFreshProjectPromptOpen() const noexcept { return mState.freshProjectPromptOpen; }
    bool isLegacyImportRunning() const noexcept { return mState.legacyImportRunning; }

    // Saves.
    void requestSaveProjectToDisk();
    void saveProjectOrAskName(bool saveAs);
    void openSaveProjectNameDialog(const juce::String& initialName);
    void saveProjectInPlace();
    void runWhenAutosaveIdle(std::function<void()> action);
    void saveProjectAsName(const juce::String& name);
    void performSaveAs(const juce::File& file, const juce::String& name);
    void saveProjectCopyTo(const juce::File& file, std::function<void()> onNotStarted);
    // Asks for the copy's file, then saves the copy there (DocumentControllerCopy.cpp).
    void requestSaveProjectCopyToDisk();
    // What the save page reads of the document, anew at every call.
    struct SavePageState
    {
        juce::String projectName;
        bool hasFile = false;
        bool dirty = false;
        bool saving = false;
        float progress = 0.0f;
    };
    SavePageState savePageState();

    // Imports and the load dialog.
    void beginSp12Import(const juce::File& image);
    void startLegacyImport(const juce::File& archive);
    void importSp12Disk(const juce::String& path);
    // The disk menu's import of a sampler file: the refusal, or empty once it ran.
    juce::String importSp1200File(const juce::File& file);
    void setOnLoadReportDismissedOnce(std::function<void()> action);
    // After unsaved work was recovered over the open project: a load report still up describes
    // what is loaded now, the recovered work, not the file it was opened from.
    void reportRecoveredWork(const juce::String& name);

    // The SP-1200 mode: switched on it starts a new project; switched between the two machines
    // only when the kit fits.
    void requestSp1200Mode(int mode);
    void storeSp1200Mode(int mode);
    bool sp1200KitFitsOriginal();

    // Exports: the four that ask for a file and the selected pad's, which the document names.
    void exportMixdownVerb();
    void exportStemsVerb();
    void exportSp12Verb();
    void exportHfeVerb();
    void exportThroughPadManager();

    // Controller mappings of the MIDI menu. The verbs are 2 save, 3 load, 4 clear; each returns
    // the LCD text. Export and import ask for a file and show their result on the LCD.
    juce::StringArray listMidiDevices();
    juce::String runMidiMappingVerb(int verb, const juce::String& device);
    void exportMidiMappingToFile(const juce::String& device);
    void importMidiMappingFromFile(const juce::String& device);
    bool isMappingChooserOpen() const noexcept { return mState.mappingChooserOpen; }

    // Recent projects (plug-in builds), kept in the processor's settings file. Earlier builds kept
    // them in a file of their own (the framework's default place, a folder of its own in the home
    // folder): what that file holds is taken over once and the file goes.
    juce::Array<juce::File> recentProjects();
    // Tests: other files for the list and for the earlier list (empty: none).
    void setRecentProjectsFiles(const juce::File& file, const juce::File& earlier)
    {
        mRecentFile = file;
        mEarlierRecentFile = earlier;
    }

    // The processor's notice about the project (after its first layout, and after a load).
    void showPendingNotice();

    // ProjectDocument::Listener. A load may finish on another thread: its answer is posted to
    // the message thread.
    void documentStateChanged() override;
    void loadFinished(const ovra::LoadResult& result) override;
    void saveStarted() override;
    void saveFinished(const ovra::LoadResult& result) override;
    void exportStarted(const juce::String& jobName, const juce::String& detail) override;
    void exportFinished(const ovra::project::ExportResult& result) override;

private:
    using ExportWriter = std::function<ovra::LoadResult(ovra::project::ProjectDocument&, const juce::File&)>;
    ovra::project::ProjectDocument& document();
    void lcd(const juce::StringArray& lines, int ms);
    void showCannotSwitch(const juce::String& reason);
    void recordRecentProject();
    void commitProjectName(const juce::String& text, const juce::String& initialName);
    void markProjectSettings();
    void reportSaveFailure(const juce::String& message);
    // A failed save told in a box the user dismisses, with the whole reason.
    void tellSaveFailure(const juce::String& reason);
    void confirmOverwriteThen(const juce::String& name, std::function<void()> replace);
    // Asks for the project file a save writes (Save As, Save a Copy), under `title` from
    // `initial`; a cancel hands the focus back. `use` gets the chosen file with the project's
    // extension, and the file as chosen, while this controller lives.
    using ChosenProjectFile = std::function<void(const juce::File& file, const juce::File& chosen)>;
    void chooseProjectFile(const juce::String& title, const juce::File& initial, ChosenProjectFile use);
    // Runs `save` on the chosen file and hands the focus back; asks before replacing `name`
    // first when the extension made it another file that exists, which the chooser did not ask
    // about.
    void saveAskingIfRenamed(const juce::File& file, const juce::File& chosen, const juce::String& name,
                             std::function<void()> save);
    void loadFinishedOnMessageThread(const ovra::LoadResult& result);
    // The open job of a project file, with the access the user chose for a held project.
    void startOpen(const juce::String& path, ovra::project::ProjectDocument::OpenAccess access);
    // Saves through `save` unless the target holds work that is not this document's: then the
    // user is asked, and `save` runs again with the overwrite confirmed, the save chooser opens,
    // or nothing happens.
    void saveUnlessConflict(const juce::File& target,
                            std::function<ovra::LoadResult(ovra::project::ProjectDocument::Overwrite)> save);
    void tellOpenNotice();
    MasterControlComponent* panelForLoadSuccess(const ovra::LoadResult& result);
    void runImportAfterDialogShows(int kind, const juce::String& name, std::function<void()> import);
    void finishLegacyImport(const ovra::LoadResult& result, const juce::String& name,
                            const juce::StringArray& notes);
    void showLoadProgress(const juce::String& name);
    void presentLoadReport(const ovra::LoadResult& result, const juce::String& path);
    void showLoadReportDialog(const ovra::LoadResult& result, int kind, const juce::String& name,
                              const juce::StringArray& lines, bool onlyIfIdle);
    void runExportVerb(const ExportVerb& verb, bool focusAfter, ExportWriter write);
    void reportExportRefusal(const juce::String& message);

    PluginProcessor& mProcessor;
    MachineViewParts& mParts;
    DocumentServices mServices;
    // What the verbs hold between their steps.
    struct State
    {
        std::function<void()> afterSave;
        juce::String lastRecordedProjectPath;
        bool freshProjectPromptOpen = false;
        bool mappingChooserOpen = false;
        bool legacyImportRunning = false;
        juce::String pendingOpenPath;
        bool pendingOpenIsCopy = false; // the user chose "Open a Copy": the report says it is one
        juce::String saveNameOverride;
    };
    State mState;
    juce::File mRecentFile;
    juce::File mEarlierRecentFile;
    // Takes over the earlier file's list (behind the current one) and removes the file.
    void takeOverEarlierRecentList();

    JUCE_DECLARE_WEAK_REFERENCEABLE(DocumentController)
};
} // namespace ovra::ui::mainview
