// The main view's document verbs: new and open, the imports, the load dialog with its report, and
// the answers to the document's notices.
#include "ui/mainview/DocumentController.h"

#include "disk/KitBudget.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "platform/LogLine.h"
#include "platform/SettingsFolder.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "project/FileNames.h"
#include "project/ProjectFolders.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/mainview/OpenedFileKind.h"
#include "ui/mainview/ProjectHolderQuestions.h"
#include "ui/mainview/ProjectLoadDialog.h"
#include "ui/mainview/ProjectLoadReport.h"

#include <algorithm>

namespace ovra::ui::mainview
{
// The file that holds the recent projects is the settings store's own, fixed here for the
// controller's life unless setRecentProjectsFiles replaces it. When the store works on another
// file, mEarlierRecentFile stays empty and there is no earlier list to take over.
DocumentController::DocumentController(PluginProcessor& processor, MachineViewParts& parts,
                                       DocumentServices services)
    : mProcessor(processor)
    , mParts(parts)
    , mServices(std::move(services))
    , mRecentFile(processor.getSettingsStore().file())
{
    // Only the program's own settings file had an earlier list beside it.
    if (mRecentFile == ovra::platform::settingsFile())
        mEarlierRecentFile = ovra::settingsFileOptions().getDefaultFile();
    // Registered last, when the members the listener calls read are in place.
    document().addListener(this);
}

DocumentController::~DocumentController()
{
    // The document is reached through the processor and not owned here, so a registration left
    // behind would call into a destroyed listener.
    document().removeListener(this);
}

ovra::project::ProjectDocument& DocumentController::document()
{
    return mProcessor.getProjectDocument();
}

void DocumentController::lcd(const juce::StringArray& lines, int ms)
{
    // Without a panel the text is dropped, so callers need no check of their own.
    if (auto* panel = mServices.panel())
        panel->showLcdLinesTransient(lines, ms);
}

void DocumentController::showCannotSwitch(const juce::String& reason)
{
    lcd({"Cannot switch now", reason}, 2000);
}

//==============================================================================
void DocumentController::beginFreshProjectWithPrompt(int mode)
{
    // The first busy state found ends the request with its reason on the LCD; nothing is queued
    // for later.
    auto& doc = document();
    if (doc.isExporting())
        return showCannotSwitch("Export in progress");
    if (doc.isSaving() || doc.isAutosaving())
        return showCannotSwitch("Save in progress");
    if (doc.isLoading())
        return showCannotSwitch("Load in progress");

    // This may run much later, from the box's answer or from saveFinished, hence the weak
    // reference. A nonzero mode makes its new project inside applySp1200ModeToPads, so newProject
    // is called once on either path.
    auto startFresh = [safe = juce::WeakReference<DocumentController>(this), mode]
    {
        if (safe == nullptr)
            return;
        if (mode != 0)
            safe->applySp1200ModeToPads(mode);
        else
            safe->document().newProject(true);
    };
    if (!doc.holdsUnsavedWork())
        return startFresh();

    // Stays set until the box is answered. Meanwhile newProjectFromMenu and requestSp1200Mode do
    // nothing, which keeps a second question from opening over this one.
    mState.freshProjectPromptOpen = true;
    const juce::String failure = mode != 0 ? "Mode unchanged" : "No new project";
    mParts.dialogs->ask(
        ovra::ui::ShellDialogs::Icon::warning, mode != 0 ? "Enable SP-1200 Mode" : "New Project",
        mode != 0 ? "SP-1200 mode starts a new project. Save the current project first?"
                  : "Save the current project before starting a new one?",
        // No starts afresh without saving: Return saves first.
        {ovra::ui::ShellDialogs::Answer::byReturn("Yes"), ovra::ui::ShellDialogs::Answer::destroying("No"),
         ovra::ui::ShellDialogs::Answer::byEscape("Cancel")},
        mServices.owner,
        [safe = juce::WeakReference<DocumentController>(this), startFresh, failure](int choice)
        {
            if (safe == nullptr)
                return;
            safe->mState.freshProjectPromptOpen = false;
            // The choice is the position in the answer list above: 0 saves first, 1 starts at
            // once, and anything else leaves the project as it is. Reordering the answers means
            // changing these tests too.
            if (choice == 1)
                return startFresh();
            if (choice != 0)
                return;
            auto& document = safe->document();
            // A project that was never saved has no file to write to. The fresh start is dropped
            // here, and the user asks again after naming the project.
            if (document.getFile() == juce::File())
                return safe->lcd({"Name project first", failure}, 2500);
            // Set before the save begins, so that saveFinished finds it however soon the save
            // ends.
            safe->mState.afterSave = startFresh;
            if (const auto saved = document.saveTo(document.getFile()); !saved.ok)
            {
                // A save that was refused at the start must not leave the action behind:
                // saveFinished would run it after the next successful save, whatever that save was
                // for.
                safe->mState.afterSave = nullptr;
                safe->lcd({"Save failed", failure}, 2500);
                safe->tellSaveFailure(saved.error);
            }
        });
}

void DocumentController::newProjectFromMenu()
{
    if (mServices.shellNewProject())
        return;
    if (!mState.freshProjectPromptOpen)
        beginFreshProjectWithPrompt(0);
}

void DocumentController::applySp1200ModeToPads(int mode)
{
    auto& doc = document();
    // When the new project is refused, the pads and the stored mode keep their values.
    if (!doc.newProject(false).ok)
        return;
    // The machine project's own start-up values are not the user's edits: it stays untouched.
    doc.beginQuietChange();
    auto& pads = mProcessor.getPadManager();
    // Even pads get channel 7 and odd pads channel 8: pad 0 gives 7 + 0, pad 1 gives 7 + 1, pad 2
    // gives 7 again.
    for (int pad = 0; pad < ovra::numPads; ++pad)
        pads.padParameters(pad).setChannelAssignment(7 + (pad & 1));
    storeSp1200Mode(mode);
    // Closes what beginQuietChange opened; a return added between the two would skip it.
    doc.endQuietChange();
}

void DocumentController::requestOpenProjectFromDisk(const juce::String& title, const juce::String& patterns)
{
    auto folder = ovra::project::projectsFolder();
    // The projects folder may not exist yet, and the chooser then starts in the user's documents.
    if (!folder.isDirectory())
        folder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    mParts.dialogs->chooseFile(
        {title, folder, patterns, false, false},
        [safe = juce::WeakReference<DocumentController>(this)](const juce::File& chosen)
        {
            if (safe == nullptr)
                return;
            // An empty path means that no file was chosen: only the keyboard focus is handed back.
            if (chosen.getFullPathName().isEmpty())
                return safe->mServices.restoreFocus();
            safe->openProjectPath(chosen.getFullPathName());
        });
}

void DocumentController::openProjectPath(const juce::String& path)
{
    if (path.isEmpty())
        return;
    auto* panel = mServices.panel();
    if (panel == nullptr)
        return openFileFromShell(path);
    if (panel->isLoadingOnPanel() || document().isSaving())
        return;
    // Unsaved work is never dropped without asking: the LCD asks first.
    if (!document().holdsUnsavedWork())
        return openFileFromShell(path);
    panel->showConfirmPrompt(
        "Discard changes?", juce::File(path).getFileNameWithoutExtension(),
        [safe = juce::WeakReference<DocumentController>(this), path]
        {
            if (safe != nullptr)
                safe->openFileFromShell(path);
        },
        nullptr);
}

void DocumentController::openFileFromShell(const juce::String& path)
{
    const juce::File file(path);
    const auto stem = file.getFileNameWithoutExtension();
    // Refused before startOpen can replace pendingOpenPath, which the load under way still needs
    // for its own report.
    if (document().isLoading() || mState.legacyImportRunning)
        return presentLoadReport(ovra::LoadResult::failure("A load is in progress"), path);

    using Kind = OpenedFileKind::Kind;
    const auto kind = classifyOpenedFile(file);
    // Only a project file leaves this switch; the other kinds are imported or refused in their
    // case and return.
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
            finishLegacyImport(failed, stem, {});
            return showLoadReportDialog(failed, 1, stem, {}, true);
        }
        case Kind::project:
            break;
    }

    // A project another running copy holds open: the user says whether to open a copy of it or
    // take it over before anything is read.
    if (const auto holder = document().otherHolderOf(file))
    {
        showLoadProgress(stem);
        return askAboutHeldProject(
            *mParts.dialogs, mServices.owner, file, *holder,
            [safe = juce::WeakReference<DocumentController>(this), path, stem](HeldProjectAnswer answer)
            {
                if (safe == nullptr)
                    return;
                // A cancel is reported as a failed load, through the same two calls as an open
                // that is refused, and the file is not opened.
                if (answer != HeldProjectAnswer::cancel)
                    return safe->startOpen(path, accessFor(answer));
                const auto kept = ovra::LoadResult::failure("Left to the copy of Ovra that has it open");
                safe->presentLoadReport(kept, path);
                safe->showLoadReportDialog(kept, 0, stem, {}, false);
            });
    }
    showLoadProgress(stem);
    startOpen(path, ovra::project::ProjectDocument::OpenAccess::owner);
}

void DocumentController::startOpen(const juce::String& path, ovra::project::ProjectDocument::OpenAccess access)
{
    const juce::File file(path);
    const auto stem = file.getFileNameWithoutExtension();
    // Set before open() because the load may finish during the call. A path that is not empty
    // tells loadFinishedOnMessageThread that this load is owed a report.
    mState.pendingOpenPath = path;
    mState.pendingOpenIsCopy = access == ovra::project::ProjectDocument::OpenAccess::copy;
    const auto result = document().open(file, access);
    // Only a failed start is told here; loadFinished tells the rest. If it has already answered
    // during open(), the pending path is empty and no longer equals this one, so the failure is
    // not reported twice.
    if (!result.ok && mState.pendingOpenPath == path)
    {
        mState.pendingOpenPath.clear();
        mState.pendingOpenIsCopy = false;
        presentLoadReport(result, path);
        showLoadReportDialog(result, 0, stem, {}, false);
    }
}

void DocumentController::requestLegacyImport(const juce::String& path)
{
    const juce::File file(path);
    if (auto* panel = mServices.panel(); panel != nullptr && panel->isLoadingOnPanel())
        return finishLegacyImport(ovra::LoadResult::failure("A load is in progress"),
                                  file.getFileNameWithoutExtension(), {});
    startLegacyImport(file);
}

//==============================================================================
void DocumentController::saveStarted()
{
    if (auto* panel = mServices.panel())
        panel->onProjectSaveStarted();
}

void DocumentController::saveFinished(const ovra::LoadResult& result)
{
    // The override names one save only: it is cleared below whether the save succeeded or not, and
    // the next one shows the file's full path again.
    const auto name = mState.saveNameOverride.isNotEmpty() ? mState.saveNameOverride
                                                           : document().getFile().getFullPathName();
    mState.saveNameOverride.clear();
    if (auto* panel = mServices.panel())
        panel->onProjectSaveFinished(result.ok, result.ok ? name : result.error);
    if (!result.ok)
        tellSaveFailure(result.error);
    if (!mState.afterSave)
        return;
    // Moved out and cleared before it runs, so that it runs once and may itself leave a new action
    // for a later save. The explicit null is needed because a moved-from std::function has no
    // guaranteed state.
    auto action = std::move(mState.afterSave);
    mState.afterSave = nullptr;
    if (result.ok)
        action();
    else
        lcd({"Save failed", "Mode unchanged"}, 2500);
}

void DocumentController::loadFinished(const ovra::LoadResult& result)
{
    // Everything the answer touches (the LCD, the dialog, the pending path) belongs to the
    // message thread: from any other thread the whole answer is posted there.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The result is captured by value, since the caller's reference may be gone when the
        // message is handled.
        juce::MessageManager::callAsync(
            [weak = juce::WeakReference<DocumentController>(this), result]
            {
                if (weak != nullptr)
                    weak->loadFinishedOnMessageThread(result);
            });
        return;
    }
    loadFinishedOnMessageThread(result);
}

void DocumentController::loadFinishedOnMessageThread(const ovra::LoadResult& result)
{
    // Runs after failed loads too, and before the report, so the views have caught up when the
    // user reads it.
    mServices.afterRead();
    // An empty path means the load did not come through startOpen or was already answered; it gets
    // no report, only the pending notice.
    if (mState.pendingOpenPath.isNotEmpty())
    {
        const auto path = mState.pendingOpenPath;
        mState.pendingOpenPath.clear();
        presentLoadReport(result, path);
        showLoadReportDialog(result, 0, juce::File(path).getFileNameWithoutExtension(), {}, false);
        // Cleared after the report, which still has to tell an opened copy from the project
        // itself.
        mState.pendingOpenIsCopy = false;
    }
    showPendingNotice();
}

//==============================================================================
void DocumentController::storeSp1200Mode(int mode)
{
    mProcessor.getSettingsStore().set(ovra::ids::sp1200Mode, mode);
}

void DocumentController::requestSp1200Mode(int mode)
{
    // Values out of range go to the nearest mode: 5 becomes 2, -1 becomes 0.
    const int target = std::clamp(mode, 0, 2);
    const int current = mProcessor.getEngine().getMachineMode();
    if (target == current || mState.freshProjectPromptOpen)
        return;
    auto& doc = document();
    if (doc.isLoading() || doc.isSaving() || doc.isAutosaving() || doc.isExporting())
        return lcd({"Cannot switch now", "Busy - try again"}, 2000);
    // The target differs from the current mode, so it is 1 or 2 here. That matters because
    // beginFreshProjectWithPrompt takes 0 as a plain new project.
    if (current == 0)
        return beginFreshProjectWithPrompt(target);
    // Leaving the mode, or going from 1 to 2, keeps the project and needs no room check.
    if (target == 0 || (target == 2 && current == 1))
        return storeSp1200Mode(target);
    // What remains is the switch from 2 to 1, stored only if the kit fits; otherwise the mode
    // stays at 2 and the LCD says why.
    if (sp1200KitFitsOriginal())
        return storeSp1200Mode(1);
    lcd({"WONT FIT ORIGINAL", "Free space too low"}, 2500);
}

bool DocumentController::sp1200KitFitsOriginal()
{
    // Collected anew at each call from the project state and the processor's pad lengths, so the
    // answer holds for the kit as it is now and should not be kept across edits.
    const auto pads = ovra::disk::SpModeBudget::collectPads(mProcessor.getProjectState(),
                                                               mProcessor.padLengthFunction(), -1);
    return ovra::disk::KitBudget::plan(pads.items, false).ok;
}
} // namespace ovra::ui::mainview
