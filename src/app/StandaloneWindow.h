#pragma once

#include "project/AutosaveController.h"
#include "project/ProjectDocument.h"
#include "project/UnsavedChangesFlow.h"
#include "ui/editor/AppMenuBarModel.h"
#include "ui/editor/ClosedWindowRepainter.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/kit/ViewIds.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace juce
{
class StandalonePluginHolder;
}

namespace ovra::ui::mainview
{
class MachineView;
} // namespace ovra::ui::mainview

namespace ovra::platform
{
class SettingsSaveFailureListener;
}

namespace ovra
{
class EditHistory;
class PadManager;
namespace project
{
class AutosaveController;
}
} // namespace ovra

namespace ovra::app
{
// The program's one desktop window. Its content is the processor's editor under the menu
// bar. Around it the window does what only a desktop program does: it owns the menus and
// answers their commands, keeps its title in step with the project, remembers its bounds and
// the recent projects, runs the verbs that open, create, save, import and export documents,
// and owns the quit sequence, which stops a running export, waits for running saves and
// exports and asks about unsaved changes before the program ends. Message thread only.
class StandaloneWindow : public juce::DocumentWindow,
                         public ui::AppMenuBarModel::Listener,
                         public juce::ChangeListener,
                         public ovra::project::ProjectDocument::Listener
{
public:
    // What the window works with; each may be null.
    struct Parts
    {
        juce::StandalonePluginHolder* holder = nullptr;
        juce::AudioDeviceManager* deviceManager = nullptr;
        juce::AudioProcessor* processor = nullptr;
        ovra::EditHistory* editHistory = nullptr;
        ovra::project::ProjectDocument* document = nullptr;
        ovra::project::AutosaveController* autosave = nullptr;
        // The pads, for the pad export.
        ovra::PadManager* pads = nullptr;
        // The project tree, for the project's name.
        std::function<juce::ValueTree()> projectState;
    };

    enum class DiscardFlowState
    {
        Idle,
        Prompting,
        AwaitingSave
    };

    static constexpr int quitPollMs = 50;
    // A quit that has waited this long for a save or export asks whether to keep waiting.
    static constexpr int quitPatienceMs = 10000;
    // The longest a quit on a signal waits for its snapshot: long enough for a busy machine to
    // write it (1.5 s was not, and the edits were lost), and well inside the time a system
    // leaves a program between the signal and a kill.
    static constexpr int signalQuitLimitMs = 5000;

    StandaloneWindow(juce::StandalonePluginHolder* holder, juce::PropertiesFile* settings);
    StandaloneWindow(Parts parts, juce::PropertiesFile* settings, std::unique_ptr<ovra::ui::ShellDialogs> dialogs = nullptr);
    ~StandaloneWindow() override;

    // Window behaviour.
    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;

    void requestQuit();
    // Ends the program without a question, as a signal from the system (a logout, a session
    // manager, an interrupt) asks: a running export is stopped, unsaved changes are written as
    // the autosave snapshot, which the next start offers to recover, and the program ends once
    // the snapshot is written, or after signalQuitLimitMs at most.
    void quitKeepingSnapshot();
    void saveBounds();
    void restoreBounds();
    void updateTitle();
    void toggleFullscreen();
    bool isFullscreenOn() const { return mFullscreen; }
    // The holder's device settings in a box inside this window; nothing without a holder.
    void showAudioSettings(juce::StandalonePluginHolder* holder);
    void showAbout();

    // Documents.
    void confirmDiscardThen(ovra::project::UnsavedChangesFlow::Verb verb, const juce::String& verbText,
                            std::function<void()> continuation);
    void openDocumentFromOS(const juce::File& file);
    void loadAndReport(const juce::File& file, std::function<void()> continuation);
    void importLegacyWithContinuation(std::function<void()> continuation);
    void recoverAndReport(const juce::File& snapshot, const juce::File& projectFile, const juce::String& displayName,
                          std::function<void()> continuation);
    void saveAsToFile(const juce::File& file, const juce::String& name);
    // The recovery question for `snapshot`: "Recover" (0), "Discard" (1), "Later" (2).
    void askToRecover(const ovra::project::RecoverableSnapshot& snapshot, std::function<void(int)> answer);
    // "Later": the question is asked again once the open project is next saved or another is
    // loaded, while the snapshot is still there.
    void putOffRecovery(const ovra::project::RecoverableSnapshot& snapshot);
    bool hasPutOffRecovery() const { return mPutOffRecovery.has_value(); }

    // AppMenuBarModel::Listener
    void audioSettingsRequested() override;
    void saveProjectRequested() override;
    void saveProjectAsRequested() override;
    void saveProjectCopyRequested() override;
    void newProjectRequested() override;
    void openProjectRequested() override;
    void openRecentProjectRequested(const juce::File& file) override;
    void newSp1200ProjectRequested(int mode) override;
    void importLegacyProjectRequested() override;
    void importSp12ProjectRequested() override;
    void exportMixdownRequested() override;
    void exportStemsRequested() override;
    void exportPadRequested() override;
    void exportSp12Requested() override;
    void exportHfeRequested() override;
    void cancelExportRequested() override;
    void documentsAccessRequested() override;
    void aboutRequested() override;
    void userManualRequested() override;
    void newsRequested() override;
    void undoRequested() override;
    void redoRequested() override;
    void undoStepsRequested(int count) override;
    void redoStepsRequested(int count) override;
    void loadSampleRequested() override;
    void toggleFullscreenRequested() override;
    void viewRequested(ovra::ui::ViewId screen) override;
    void settingsRequested() override;
    void midiAssignRequested() override;
    // File > Quit: the same sequence as the window's close button.
    void quitRequested() override;

    // juce::ChangeListener (the edit history changed).
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // ProjectDocument::Listener
    void documentStateChanged() override;
    void saveFinished(const ovra::LoadResult& result) override;
    void loadFinished(const ovra::LoadResult& result) override;

    // Ends the program; the framework's quit unless replaced (tests count the calls).
    std::function<void()> quitApplication;
    // After every paint of the window (any part of it).
    std::function<void()> onPainted;
    void paintOverChildren(juce::Graphics& g) override;

    // The message boxes and file dialogs the window and the start-up prompts use.
    ovra::ui::ShellDialogs& dialogs() { return *mDialogs; }

    // State, for the application object and tests.
    ui::AppMenuBarModel& menuModel() { return mMenuModel; }
    DiscardFlowState discardFlowState() const { return mDiscardFlowState; }
    bool isQuitting() const { return mQuitting; }
    bool isWaitingToQuit() const;
    juce::Component* menuBar() const { return getMenuBarComponent(); }

    // How long a quit waits for a save or export before it asks (tests shorten it).
    void setQuitPatienceMs(int milliseconds) { mQuitPatienceMs = milliseconds; }

    // The editor's main view, when the editor has one.
    ui::mainview::MachineView* mainView() const;

private:
    class LambdaTimer;
    struct ExportCommand;

    juce::String projectName() const;
    bool hasProgramProcessor() const { return mDocument != nullptr; }
    void finishQuit();
    void startQuitWait(std::function<bool()> stillBusy, std::function<void()> whenDone);
    // Asks for the quit again once `stillBusy` (a running export or save) is false.
    void requestQuitOnceIdle(std::function<bool()> stillBusy);
    void launchOpenChooser();
    void launchImportChooser(std::function<void()> continuation);
    void importLegacyFileThen(const juce::File& file, std::function<void()> continuation);
    void launchImportSp12Chooser(std::function<void()> continuation);
    void importDiskImageThen(const juce::File& file, std::function<void()> continuation);
    bool canStartExport() const;
    bool captureRuns() const;
    void saveUnlessConflict(const juce::File& target,
                            std::function<ovra::LoadResult(ovra::project::ProjectDocument::Overwrite)> save);
    // A verb that waits for the running export: the box says what the export does now and
    // offers to cancel it; once a cancelled export has ended, `retry` runs the verb again.
    void tellExportRunning(const juce::String& verbText, std::function<void()> retry);
    void runOnceExportEnded(std::function<void()> action, int pollsLeft);
    juce::String exportProjectName() const;
    void launchExport(ExportCommand command);
    void confirmReplaceThen(const juce::String& title, const juce::File& file, std::function<void()> replace,
                            std::function<void()> keep);
    void askExportToStop();
    void abandonWaitingRequest();
    void embedSettings();
    void recordRecentProject();
    // Asks the put-off recovery question again when the project holds no unsaved work.
    void offerPutOffRecovery();
    void warn(const juce::String& title, const juce::String& text);
    juce::File chooserFolder() const;
    void installMainViewCallbacks();
    void focusMainView();

    juce::StandalonePluginHolder* mHolder = nullptr;
    juce::PropertiesFile* mSettings = nullptr;
    ui::AppMenuBarModel mMenuModel;
    juce::AudioProcessorEditor* mEditor = nullptr;
    ovra::EditHistory* mEditHistory = nullptr;
    ovra::project::ProjectDocument* mDocument = nullptr;
    bool mFullscreen = false;
    DiscardFlowState mDiscardFlowState = DiscardFlowState::Idle;
    ovra::project::UnsavedChangesFlow::Verb mPendingVerb = ovra::project::UnsavedChangesFlow::Open;
    std::function<void()> mPendingContinuation;
    bool mQuitting = false;
    bool mQuittingKeepingSnapshot = false;
    std::unique_ptr<LambdaTimer> mQuitTimer;
    juce::String mLastRecentPath;

    Parts mParts;
    std::unique_ptr<ovra::ui::ShellDialogs> mDialogs;
    // The window and its dialogs repaint at once what a closed menu, box or dialog uncovered.
    juce::SharedResourcePointer<ovra::ui::ClosedWindowRepainter> mClosedWindowRepainter;
    juce::KeyPressMappingSet* mShortcutKeys = nullptr;
    int mQuitPatienceMs = quitPatienceMs;
    std::unique_ptr<ovra::platform::SettingsSaveFailureListener> mSettingsSaveFailures;
    bool mSettingsSaveFailureShown = false;
    std::optional<ovra::project::RecoverableSnapshot> mPutOffRecovery;
    bool mPutOffRecoveryAsked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StandaloneWindow)
};
} // namespace ovra::app
