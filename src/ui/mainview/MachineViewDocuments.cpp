// The main view's document verbs: new, open, save, save as, save a copy, the imports, the load
// dialog with its report, and the answers to the document's notifications.
#include "ui/mainview/MachineView.h"

#include "disk/Sp12Import.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "platform/LogLine.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "project/FileNames.h"
#include "project/ProjectFolders.h"
#include "ui/mainview/OpenedFileKind.h"

namespace ovra::ui
{
// Shows the lines on the programming panel's LCD for ms. Without a panel the message is dropped
// silently, so callers need no check of their own.
void MachineView::lcdLines(const juce::StringArray& lines, int ms)
{
    if (auto* panel = programmingPanel())
        panel->showLcdLinesTransient(lines, ms);
}

void MachineView::showCannotSwitch(const juce::String& reason)
{
    lcdLines({"Cannot switch now", reason}, 2000);
}

//==============================================================================
void MachineView::beginFreshProjectWithPrompt(int mode)
{
    auto& doc = document();
    // The checks run before anything is asked or changed, and the first that applies gives the
    // reason: an export, then a save or autosave, then a load.
    if (doc.isExporting())
        return showCannotSwitch("Export in progress");
    if (doc.isSaving() || doc.isAutosaving())
        return showCannotSwitch("Save in progress");
    if (doc.isLoading())
        return showCannotSwitch("Load in progress");

    // One action serves three paths: a document without changes, the answer No, and the end of a
    // successful save. The last two run after this method has returned, hence the weak reference
    // and the captured mode.
    auto startFresh = [safe = juce::WeakReference<MachineView>(this), mode]
    {
        if (safe == nullptr)
            return;
        // A non-zero mode goes through applySp1200ModeToPads, which makes the new project itself,
        // so newProject must not be called here as well.
        if (mode != 0)
            safe->applySp1200ModeToPads(mode);
        else
            safe->document().newProject(true);
    };
    if (!doc.isDirty())
        return startFresh();

    // Stays up while the question is open, so that newProjectFromMenu does not put a second one on
    // top of it.
    mVerbs.freshProjectPromptOpen = true;
    const juce::String failure = mode != 0 ? "Mode unchanged" : "No new project";
    mParts.dialogs->ask(ovra::ui::ShellDialogs::Icon::warning, mode != 0 ? "Enable SP-1200 Mode" : "New Project",
                  mode != 0 ? "SP-1200 mode starts a new project. Save the current project first?"
                            : "Save the current project before starting a new one?",
                  {"Yes", "No", "Cancel"}, nullptr,
                  [safe = juce::WeakReference<MachineView>(this), startFresh, failure](int choice)
                  {
                      if (safe == nullptr)
                          return;
                      // Lowered before the answer is looked at, so that every choice, Cancel
                      // included, lets the menu ask again.
                      safe->mVerbs.freshProjectPromptOpen = false;
                      // The choice is the position in the button list: 1 is No and starts fresh
                      // without saving, 0 is Yes and goes on to the save below, and anything else
                      // leaves the project as it is.
                      if (choice == 1)
                          return startFresh();
                      if (choice != 0)
                          return;
                      auto& document = safe->document();
                      // A project that has no file yet cannot be saved without a name, so the verb
                      // stops here and the LCD says what to do first.
                      if (document.getFile() == juce::File())
                          return safe->lcdLines({"Name project first", failure}, 2500);
                      // Stored before saveTo is called, because saveFinished looks for it and may
                      // come before saveTo returns.
                      safe->mVerbs.afterSave = startFresh;
                      if (const auto saved = document.saveTo(document.getFile()); !saved.ok)
                      {
                          // A refused save must withdraw the action, or the next successful save,
                          // whatever it was for, would start a fresh project.
                          safe->mVerbs.afterSave = nullptr;
                          safe->lcdLines({"Save failed", failure}, 2500);
                          safe->tellSaveFailure(saved.error);
                      }
                  });
}

void MachineView::newProjectFromMenu()
{
    // A shell that has set its own handler takes over the whole verb; the prompt of this view is
    // used only without one.
    if (onShellNewProject)
        return onShellNewProject();
    if (!mVerbs.freshProjectPromptOpen)
        beginFreshProjectWithPrompt(0);
}

void MachineView::applySp1200ModeToPads(int mode)
{
    // The new project comes first because the channel assignments below belong to it. If it cannot
    // be made, neither the pads nor the stored mode are touched.
    if (!document().newProject(false).ok)
        return;
    auto& pads = mProcessor.getPadManager();
    // Pads alternate between two channels by their lowest bit: pad 0 gets 7, pad 1 gets 8, pad 2
    // gets 7 again.
    for (int pad = 0; pad < ovra::numPads; ++pad)
        pads.padParameters(pad).setChannelAssignment(7 + (pad & 1));
    storeSp1200Mode(mode);
}

void MachineView::requestOpenProjectFromDisk(const juce::String& title, const juce::String& patterns)
{
    // The chooser starts in the projects folder, or in the user's documents while that folder does
    // not exist.
    auto folder = ovra::project::projectsFolder();
    if (!folder.isDirectory())
        folder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    mParts.dialogs->chooseFile({title, folder, patterns, false, false},
                         [safe = juce::WeakReference<MachineView>(this)](const juce::File& chosen)
                         {
                             if (safe == nullptr)
                                 return;
                             // An empty path means that the chooser was closed without a choice;
                             // the view only takes the keyboard focus back.
                             if (chosen.getFullPathName().isEmpty())
                                 return safe->grabFocusIfShowing();
                             safe->openProjectPath(chosen.getFullPathName());
                         });
}

void MachineView::openProjectPath(const juce::String& path)
{
    if (path.isEmpty())
        return;
    auto* panel = programmingPanel();
    if (panel == nullptr)
        return openFileFromShell(path);
    // A request that arrives while the panel shows a load or the document is saving is ignored
    // without a message.
    if (panel->isLoadingOnPanel() || document().isSaving())
        return;
    // Unsaved changes are never dropped without asking: the LCD asks first.
    if (!document().isDirty())
        return openFileFromShell(path);
    // The answer comes after this call has returned, so the action keeps its own copy of the path
    // and checks that the view still exists.
    panel->showConfirmPrompt(
        "Discard changes?", juce::File(path).getFileNameWithoutExtension(),
        [safe = juce::WeakReference<MachineView>(this), path]
        {
            if (safe != nullptr)
                safe->openFileFromShell(path);
        },
        nullptr);
}

void MachineView::openFileFromShell(const juce::String& path)
{
    const juce::File file(path);
    const auto stem = file.getFileNameWithoutExtension();
    // Only the LCD tells of this refusal. The load dialog is left alone, since it may be showing
    // the progress of the load already running.
    if (document().isLoading() || mVerbs.legacyImportRunning)
        return presentLoadReport(ovra::LoadResult::failure("A load is in progress"), path);

    using Kind = ovra::ui::OpenedFileKind::Kind;
    // The kind of file picks the route: older projects and disk images are imported, while a
    // project leaves the switch and is opened below.
    const auto kind = ovra::ui::classifyOpenedFile(file);
    switch (kind.kind)
    {
        case Kind::legacyProject:
            return startLegacyImport(file);
        case Kind::memoryImage:
        case Kind::hfeImage:
            return beginSp12Import(file);
        case Kind::badImage:
        {
            const auto failed = ovra::LoadResult::failure(kind.reason);
            // The LCD gets the reason at once, but the dialog shows it only when idle (the last
            // argument), so the progress of a running job is not replaced.
            finishLegacyImport(failed, stem, {});
            return showLoadReportDialog(failed, 1, stem, {}, true);
        }
        case Kind::project:
            break;
    }

    showLoadProgress(stem);
    // Must be set before open(), because loadFinishedOnMessageThread reports only when it finds a
    // path here.
    mVerbs.pendingOpenPath = path;
    const auto result = document().open(file);
    // Keeps a failure from being reported twice. If the load's own answer has already come, it has
    // cleared the path and shown the report; if the path is still there, it is cleared here, and
    // an answer that arrives later finds nothing to report.
    if (!result.ok && mVerbs.pendingOpenPath == path)
    {
        mVerbs.pendingOpenPath.clear();
        presentLoadReport(result, path);
        showLoadReportDialog(result, 0, stem, {}, false);
    }
}

void MachineView::requestLegacyImport(const juce::String& path)
{
    const juce::File file(path);
    // Adds the panel's own loading state to the checks; startLegacyImport itself tests the
    // document and the running import.
    if (auto* panel = programmingPanel(); panel != nullptr && panel->isLoadingOnPanel())
        return finishLegacyImport(ovra::LoadResult::failure("A load is in progress"),
                                  file.getFileNameWithoutExtension(), {});
    startLegacyImport(file);
}

//==============================================================================
void MachineView::saveStarted()
{
    if (auto* panel = programmingPanel())
        panel->onProjectSaveStarted();
}

void MachineView::saveFinished(const ovra::LoadResult& result)
{
    const auto name =
        mVerbs.saveNameOverride.isNotEmpty() ? mVerbs.saveNameOverride : document().getFile().getFullPathName();
    // The override counts for one save only. It is cleared after a failure too, so that it cannot
    // name a later save.
    mVerbs.saveNameOverride.clear();
    if (auto* panel = programmingPanel())
        panel->onProjectSaveFinished(result.ok, result.ok ? name : result.error);
    if (!result.ok)
        tellSaveFailure(result.error);
    if (!mVerbs.afterSave)
        return;
    // The action is taken out and the member emptied before it runs, so it runs once at most and
    // anything it sets off finds no action waiting. The explicit null is needed because a
    // moved-from std::function may still hold something.
    auto action = std::move(mVerbs.afterSave);
    mVerbs.afterSave = nullptr;
    if (result.ok)
        action();
    else
        lcdLines({"Save failed", "Mode unchanged"}, 2500);
}

void MachineView::loadFinished(const ovra::LoadResult& result)
{
    // Everything the answer touches (the LCD, the dialog, the pending path) belongs to the
    // message thread: from any other thread the whole answer is posted there.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The result is copied into the message, as the caller's reference may be gone by the time
        // the message is handled.
        juce::MessageManager::callAsync(
            [weak = juce::WeakReference<MachineView>(this), result]
            {
                if (weak != nullptr)
                    weak->loadFinishedOnMessageThread(result);
            });
        return;
    }
    loadFinishedOnMessageThread(result);
}

void MachineView::loadFinishedOnMessageThread(const ovra::LoadResult& result)
{
    followTurntableAfterRead();
    // A path is pending only for a load begun by openFileFromShell and not yet reported. Other
    // loads skip the report but still get the steps before and after it.
    if (mVerbs.pendingOpenPath.isNotEmpty())
    {
        const auto path = mVerbs.pendingOpenPath;
        // Cleared before the report is shown, with a local copy kept for it, so that the same load
        // is not reported again.
        mVerbs.pendingOpenPath.clear();
        presentLoadReport(result, path);
        showLoadReportDialog(result, 0, juce::File(path).getFileNameWithoutExtension(), {}, false);
    }
    showPendingNotice();
}

//==============================================================================
void MachineView::showLoadProgress(const juce::String& name)
{
    // A dialog that is already working keeps the job and the name it shows.
    if (mParts.projectLoadDialog->isWorking())
        return;
    mParts.projectLoadDialog->setBounds(getLocalBounds());
    // Kind 0 is the opening of a project; the imports pass 1 for a sampler disk and 2 for an older
    // project, and the report uses the same numbers.
    mParts.projectLoadDialog->begin(0, name);
}

void MachineView::beginSp12Import(const juce::File& image)
{
    const auto name = image.getFileNameWithoutExtension();
    auto* panel = programmingPanel();
    if (document().isLoading() || (panel != nullptr && panel->isLoadingOnPanel()) || mVerbs.legacyImportRunning)
        return finishLegacyImport(ovra::LoadResult::failure("A load is in progress"), name, {});
    // Set now and not when the import runs: two posted messages lie between, and a second request
    // arriving in that time is refused because of this state.
    if (panel != nullptr)
        panel->setLoadingOnPanel(true);
    runImportAfterDialogShows(1, name,
                              [weak = juce::WeakReference<MachineView>(this), path = image.getFullPathName()]
                              {
                                  if (weak != nullptr)
                                      weak->importSp12Disk(path);
                              });
}

// Begins the dialog (unless one is already working), then two posted steps let it show and move
// to its second step before the import itself runs.
void MachineView::runImportAfterDialogShows(int kind, const juce::String& name, std::function<void()> import)
{
    if (!mParts.projectLoadDialog->isWorking())
    {
        mParts.projectLoadDialog->setBounds(getLocalBounds());
        mParts.projectLoadDialog->begin(kind, name);
    }
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<MachineView>(this), kind, import = std::move(import)]
        {
            if (weak == nullptr)
                return;
            auto& dialog = *weak->mParts.projectLoadDialog;
            // Other work may have taken the dialog over since the message was posted, so the step
            // is moved on only if it still works on the same kind of job.
            if (dialog.isWorking() && dialog.state().kind == kind)
                dialog.setImportStep(2);
            // The view may go between the two messages, and nothing here checks it again: each
            // import passed in has to test its own weak reference.
            juce::MessageManager::callAsync(import);
        });
}

void MachineView::startLegacyImport(const juce::File& archive)
{
    const auto name = archive.getFileNameWithoutExtension();
    if (document().isLoading() || mVerbs.legacyImportRunning)
        return finishLegacyImport(ovra::LoadResult::failure("A load is in progress"), name, {});
    // Raised before the import is posted, so that another open or import is refused while this one
    // still waits in the message queue.
    mVerbs.legacyImportRunning = true;
    runImportAfterDialogShows(2, name,
                              [weak = juce::WeakReference<MachineView>(this), archive]
                              {
                                  if (weak == nullptr)
                                      return;
                                  // Lowered ahead of the import's result, so that a failure cannot
                                  // leave later imports blocked.
                                  weak->mVerbs.legacyImportRunning = false;
                                  juce::StringArray notes;
                                  const auto result = weak->document().importLegacy(archive, &notes);
                                  // Read after the import, when a success has given the document
                                  // its new name. After a failure the dialog names the archive
                                  // instead, and the LCD shows the error rather than this name.
                                  const auto imported = weak->document().projectName();
                                  weak->finishLegacyImport(result, imported, notes);
                                  weak->showLoadReportDialog(
                                      result, 2, result.ok ? imported : archive.getFileNameWithoutExtension(),
                                      notes, false);
                              });
}

void MachineView::importSp12Disk(const juce::String& path)
{
    const juce::File file(path);
    juce::StringArray notes;
    const auto result = document().importSamplerFile(file, &notes);
    if (result.ok)
    {
        // Only a successful import changes the stored mode: 2 for a memory image, 1 for the other
        // disk images.
        storeSp1200Mode(ovra::ui::isSp12MemoryImage(file) ? 2 : 1);
        if (mProcessor.getEngine().getMachineMode() != 0)
            mProcessor.applyPadFilterTypes();
    }
    const auto name = document().projectName();
    finishLegacyImport(result, name, notes);
    showLoadReportDialog(result, 1, result.ok ? name : file.getFileNameWithoutExtension(), notes, false);
}

// The first steps of every load result on the LCD: the view takes the focus back, and a failure
// shows its reason. Returns the panel when a success is still to be shown.
MasterControlComponent* MachineView::panelForLoadSuccess(const ovra::LoadResult& result)
{
    grabFocusIfShowing();
    auto* panel = programmingPanel();
    // Callers stop on null, which means either that there is no panel or that the failure has
    // already been shown below.
    if (panel == nullptr || result.ok)
        return panel;
    panel->onLoadFinished(false, result.error, 0, {}, {});
    return nullptr;
}

void MachineView::finishLegacyImport(const ovra::LoadResult& result, const juce::String& name,
                                     const juce::StringArray& notes)
{
    auto* panel = panelForLoadSuccess(result);
    if (panel == nullptr)
        return;
    const auto& read = document().readReport();
    // The panel's count joins the sanitiser's work with the import notes: 2 repaired, 1 dropped
    // and 4 notes give 7, with the detail "4 items converted".
    const int fixed = read.sanitiserReport.repaired + read.sanitiserReport.dropped;
    const int n = notes.size();
    panel->onLoadFinished(true, name, fixed + n,
                          n > 0 ? juce::String(n) + " items converted" : juce::String(), {});
}

void MachineView::presentLoadReport(const ovra::LoadResult& result, const juce::String& path)
{
    auto* panel = panelForLoadSuccess(result);
    if (panel == nullptr)
        return;
    const auto& read = document().readReport();
    // One detail fits, and the most pressing wins: missing pads first, then an updated format
    // (version 3 reads "Updated from v3"), then a newer one.
    auto detail = ovra::project::missingPadsSummary(read);
    if (detail.isEmpty())
        detail = read.updated       ? "Updated from v" + juce::String(read.formatVersion)
                 : read.newerFormat ? juce::String("Newer format kept")
                                    : juce::String();
    panel->onLoadFinished(true, juce::File(path).getFileNameWithoutExtension(),
                          read.sanitiserReport.repaired + read.sanitiserReport.dropped, detail, {});
}

void MachineView::showLoadReportDialog(const ovra::LoadResult& result, int kind, const juce::String& name,
                                       const juce::StringArray& lines, bool onlyIfIdle)
{
    if (onlyIfIdle && mParts.projectLoadDialog->isWorking())
        return;
    mParts.projectLoadDialog->setBounds(getLocalBounds());
    ovra::ui::ProjectLoadOutcome outcome;
    outcome.result = result;
    outcome.notes = lines;
    outcome.kind = kind;
    outcome.name = name;
    if (result.ok)
    {
        // Only the address of the document's report is taken, not a copy. The outcome is local and
        // is turned into the dialog's report before this call ends.
        outcome.readReport = &document().readReport();
        outcome.checkpointCount = static_cast<int>(document().listCheckpoints().size());
        // Only segments holding at least one event count: of 8 segments with events in 3, the
        // result is 3. A missing branch of the tree yields an invalid ValueTree without children,
        // so the count stays 0. Songs are counted the same way by their steps.
        int segments = 0;
        for (const auto& segment : mProcessor.getProjectState()
                                       .getChildWithName(ovra::ids::sequencer)
                                       .getChildWithName(ovra::ids::segments))
            segments += segment.getChildWithName(ovra::ids::events).getNumChildren() > 0 ? 1 : 0;
        int songs = 0;
        for (const auto& song : mProcessor.getProjectState().getChildWithName(ovra::ids::songs))
            songs += song.getChildWithName(ovra::ids::steps).getNumChildren() > 0 ? 1 : 0;
        outcome.counts = ovra::ui::countLoadedSegmentsAndSongs(segments, songs);
    }
    mParts.projectLoadDialog->showReport(ovra::ui::buildProjectLoadReport(outcome));
}

void MachineView::setOnLoadReportDismissedOnce(std::function<void()> action)
{
    if (!action)
        return;
    // With no dialog on screen there is nothing to wait for, so the action runs before this call
    // returns.
    if (!mParts.projectLoadDialog->isVisible())
        return action();
    // An action already waiting is kept: the new one is chained behind it, and both run in the
    // order they were set.
    if (mParts.loadReportDismissedAction)
        mParts.loadReportDismissedAction =
            [first = std::move(mParts.loadReportDismissedAction), second = std::move(action)]
        {
            first();
            second();
        };
    else
        mParts.loadReportDismissedAction = std::move(action);
}
} // namespace ovra::ui
