// The main view's save verbs: the save chooser and the name dialog, saving in place, under a
// name in the projects folder, to a chosen file and as a copy, each waiting for a running
// autosave and carrying the machine settings into the project.
#include "ui/mainview/DocumentController.h"

#include "platform/LogLine.h"
#include "processor/PluginProcessor.h"
#include "project/FileNames.h"
#include "project/ProjectFolders.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/mainview/MainViewToast.h"
#include "ui/mainview/ProjectHolderQuestions.h"
#include "ui/kit/RenamePadDialog.h"
#include "platform/WritableFolder.h"

namespace ovra::ui::mainview
{
namespace
{
// A save asked for while an autosave writes waits this long before it looks again.
constexpr int autosaveRetryMs = 100;

// Saving starts from the name dialog, the file chooser or the current file. Dialog names pass
// through commitProjectName, which saves in place or goes on to saveProjectAsName; chosen files
// pass through saveAskingIfRenamed. Saves in place and under a new name embed the settings and
// then go through saveUnlessConflict, while copies go straight to the document. A save that meets
// a running autosave calls itself again later, so its checks are made afresh. Refusals from the
// document end in reportSaveFailure, whose box can lead back to the chooser.
void runIfSet(const std::function<void()>& action)
{
    if (action)
        action();
}
} // namespace

//==============================================================================
void DocumentController::markProjectSettings()
{
    document().embedSettingsForSave();
}

// The panel gets the message as it is, with line breaks placed for its two rows; the box gets it
// as one line.
void DocumentController::reportSaveFailure(const juce::String& message)
{
    ovra::platform::logLine("Document", "save refused: " + message);
    if (auto* panel = mServices.panel())
        panel->onProjectSaveFinished(false, message);
    tellSaveFailure(message);
}

void DocumentController::tellSaveFailure(const juce::String& reason)
{
    // The LCD's two lines are cut at its width and go after a few seconds: the whole reason
    // stays in a box until the user has read it. What was saved before is untouched (a save
    // writes a new file and replaces the old one only when it is whole).
    // A place the project cannot be written to (read-only, full, gone) leaves the work where it
    // can go: the box offers Save As... beside its OK.
    const auto text = reason.replace("\n", " ").trim();
    mParts.dialogs->ask(ovra::ui::ShellDialogs::Icon::warning, "Save failed",
                        "The project was not saved.\n\n" +
                            (text.isEmpty() ? juce::String("No reason was given.") : text),
                        {ovra::ui::ShellDialogs::Answer::only("OK"), ovra::ui::ShellDialogs::Answer::plain("Save As...")},
                        mServices.owner,
                        [safe = juce::WeakReference<DocumentController>(this)](int answer)
                        {
                            if (safe == nullptr)
                                return;
                            // The answer is the button's place in the list above, so 1 is "Save
                            // As...". The focus is not returned then, because the chooser that
                            // opens returns it itself.
                            if (answer == 1)
                                return safe->requestSaveProjectToDisk();
                            safe->mServices.restoreFocus();
                        });
}

// When no autosave runs, the action is called before this returns. Otherwise it looks again every
// 100 ms: an autosave that ends after 250 ms lets the action run at about 300. The wait ends
// without the action if the controller goes first.
void DocumentController::runWhenAutosaveIdle(std::function<void()> action)
{
    if (!document().isAutosaving())
        return runIfSet(action);
    juce::Timer::callAfterDelay(
        autosaveRetryMs,
        [safe = juce::WeakReference<DocumentController>(this), action = std::move(action)]
        {
            if (safe != nullptr)
                safe->runWhenAutosaveIdle(action);
        });
}

void DocumentController::requestSaveProjectToDisk()
{
    auto& doc = document();
    if (doc.isSaving())
        return;
    auto initial = doc.getFile();
    // A project whose folder takes no writing (read-only, gone) is offered the projects folder.
    if (initial != juce::File() && !ovra::platform::canWriteInto(initial.getParentDirectory()))
        initial = ovra::project::ensureFolder(ovra::project::projectsFolder()).getChildFile(initial.getFileName());
    // An empty file means the project has none yet. "Intro" is offered as "Intro.ovra" and a
    // nameless project as "Untitled.ovra", in the documents folder if the projects folder does not
    // exist.
    if (initial == juce::File())
    {
        auto folder = ovra::project::projectsFolder();
        if (!folder.isDirectory())
            folder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
        const auto name = doc.projectName();
        initial = folder.getChildFile((name.isEmpty() ? juce::String("Untitled") : name) + ".ovra");
    }
    // The outer callback may use this directly, since chooseProjectFile calls it only while the
    // controller lives. The save inside may wait for an overwrite answer, so it holds the
    // controller weakly.
    chooseProjectFile(
        "Save Project", initial,
        [this](const juce::File& file, const juce::File& chosen)
        {
            // Only the project's name is cleaned; the file keeps the name the user chose.
            const auto name = ovra::project::sanitiseFileName(file.getFileNameWithoutExtension());
            if (name.isEmpty())
                return mParts.toast->show("Name required");
            saveAskingIfRenamed(file, chosen, name,
                                [safe = juce::WeakReference<DocumentController>(this), file, name]
                                {
                                    if (safe != nullptr)
                                        safe->performSaveAs(file, name);
                                });
        });
}

void DocumentController::chooseProjectFile(const juce::String& title, const juce::File& initial,
                                           ChosenProjectFile use)
{
    mParts.dialogs->chooseFile(
        {title, initial, "*.ovra", true, true},
        [safe = juce::WeakReference<DocumentController>(this), use = std::move(use)](const juce::File& chosen)
        {
            if (safe == nullptr)
                return;
            if (chosen.getFullPathName().isEmpty())
                return safe->mServices.restoreFocus();
            // Both forms are passed on so that the receiver can tell whether the extension
            // changed: "beat.txt" arrives as "beat.ovra" beside the original choice.
            use(chosen.withFileExtension(".ovra"), chosen);
        });
}

// Choosing "beat" where "beat.ovra" exists asks here, because the chooser only saw "beat".
// Choosing "beat.ovra" itself does not ask a second time.
void DocumentController::saveAskingIfRenamed(const juce::File& file, const juce::File& chosen,
                                             const juce::String& name, std::function<void()> save)
{
    // The chooser asked about the name as chosen; a changed extension names another file.
    if (file != chosen && file.exists())
        return confirmOverwriteThen(name, std::move(save));
    save();
    mServices.restoreFocus();
}

void DocumentController::saveProjectOrAskName(bool saveAs)
{
    // The shell has the first chance at the save; when it takes it, nothing more is done here.
    if (mServices.shellSave(saveAs))
        return;
    if (!saveAs && document().getFile() != juce::File())
        return saveProjectInPlace();
    openSaveProjectNameDialog(document().projectName());
}

void DocumentController::openSaveProjectNameDialog(const juce::String& initialName)
{
    // Set again at each opening, so the name typed is compared with the one this opening showed.
    mParts.renamePadDialog->onRename =
        [safe = juce::WeakReference<DocumentController>(this), initialName](const juce::String& text)
    {
        if (safe != nullptr)
            safe->commitProjectName(text, initialName);
    };
    mServices.prepareRenameDialog("Save");
    mParts.renamePadDialog->show("Save Project", initialName);
}

void DocumentController::commitProjectName(const juce::String& text, const juce::String& initialName)
{
    const auto safeName = ovra::project::sanitiseFileName(text);
    if (safeName.isEmpty())
        return reportSaveFailure("Name required");
    // An unchanged name saves to the current file, wherever it lies; a changed one goes to the
    // projects folder. With "Intro" shown, "Intro" saves in place and "Intro 2" becomes a new
    // file. A project without a file always takes the second way, so saveProjectInPlace cannot
    // send it back to the dialog.
    if (document().getFile() == juce::File() || safeName != initialName)
        return saveProjectAsName(safeName);
    saveProjectInPlace();
}

void DocumentController::saveProjectInPlace()
{
    auto& doc = document();
    if (doc.getFile() == juce::File())
        return openSaveProjectNameDialog(doc.projectName());
    // A second request during a save is dropped without a message, while one during an autosave is
    // kept and tried again.
    if (doc.isSaving())
        return;
    if (doc.isAutosaving())
        return runWhenAutosaveIdle(
            [safe = juce::WeakReference<DocumentController>(this)]
            {
                if (safe != nullptr)
                    safe->saveProjectInPlace();
            });
    // Embedded after the wait for the autosave, so the file gets the settings as they are when it
    // is written.
    markProjectSettings();
    const auto file = doc.getFile();
    // The file is captured by value because the conflict question may be answered much later. The
    // bare this is sound here: saveUnlessConflict calls the save at once or after checking its
    // weak reference.
    saveUnlessConflict(file, [this, file](ovra::project::ProjectDocument::Overwrite overwrite)
                       { return document().saveTo(file, overwrite); });
}

void DocumentController::saveUnlessConflict(
    const juce::File& target, std::function<ovra::LoadResult(ovra::project::ProjectDocument::Overwrite)> save)
{
    using Overwrite = ovra::project::ProjectDocument::Overwrite;
    // Asked before writing. Without a conflict the save runs straight away, still with
    // Overwrite::ask; Overwrite::confirmed is passed only after the user has agreed to replace the
    // file.
    const auto conflict = document().saveConflictFor(target);
    if (!conflict)
    {
        if (const auto result = save(Overwrite::ask); !result.ok)
            reportSaveFailure(result.error);
        return;
    }
    askAboutSaveConflict(*mParts.dialogs, mServices.owner, conflict,
                         [safe = juce::WeakReference<DocumentController>(this), save](SaveConflictAnswer answer)
                         {
                             if (safe == nullptr)
                                 return;
                             // Save As leaves at once, as its chooser handles the focus. Any
                             // answer other than these two writes nothing and only returns the
                             // focus.
                             if (answer == SaveConflictAnswer::saveAs)
                                 return safe->requestSaveProjectToDisk();
                             if (answer == SaveConflictAnswer::overwrite)
                                 if (const auto result = save(Overwrite::confirmed); !result.ok)
                                     safe->reportSaveFailure(result.error);
                             safe->mServices.restoreFocus();
                         });
}

// The replacing action runs only on a yes; declining needs no callback, so nothing is written. The
// panel asks when there is one, otherwise a dialog does.
void DocumentController::confirmOverwriteThen(const juce::String& name, std::function<void()> replace)
{
    if (auto* panel = mServices.panel())
    {
        panel->showConfirmPrompt("Overwrite?", name, std::move(replace), nullptr);
        return;
    }
    mParts.confirmDialog->onConfirm = std::move(replace);
    // Cleared so that a handler left by an earlier use of this shared dialog does not run when it
    // closes.
    mParts.confirmDialog->onClose = nullptr;
    mParts.confirmDialog->setBounds(mServices.area());
    mParts.confirmDialog->show("Overwrite?", "\"" + name + "\" already exists. Replace it?", "Replace",
                               ovra::ui::ConfirmDialog::Confirming::destroysWork);
}

void DocumentController::saveProjectAsName(const juce::String& name)
{
    auto& doc = document();
    if (doc.isSaving())
        return;
    const auto safe = ovra::project::sanitiseFileName(name);
    if (safe.isEmpty())
        return reportSaveFailure("Name required");
    const auto folder = ovra::project::ensureFolder(ovra::project::projectsFolder());
    // An empty path means the projects folder could not be provided, so there is nowhere to write
    // by name.
    if (folder.getFullPathName().isEmpty())
        return reportSaveFailure("Host blocks Docs\nuse the DAW session");
    const auto fileName = safe + ".ovra";
    const auto current = doc.getFile();
    // If the open project already has this file name in one of the search folders, it is saved
    // where it lies. Otherwise saving "Intro" from another search folder would put a second
    // "Intro.ovra" in the projects folder.
    if (current.existsAsFile() && current.getFileName() == fileName &&
        ovra::project::projectSearchFolders().contains(current.getParentDirectory()))
        return saveProjectInPlace();

    const auto target = folder.getChildFile(fileName);
    // Tested on its own because existsAsFile is false for a folder, which would then go on to
    // performSaveAs as if the name were free.
    if (target.isDirectory())
        return reportSaveFailure("A folder has\nthat name");
    if (target.existsAsFile())
        return confirmOverwriteThen(safe,
                                    [weak = juce::WeakReference<DocumentController>(this), target, safe]
                                    {
                                        if (weak != nullptr)
                                            weak->performSaveAs(target, safe);
                                    });
    performSaveAs(target, safe);
}

// Asks nothing about an existing file of that name; callers settle that first. Only a conflict
// found by saveUnlessConflict is still put to the user.
void DocumentController::performSaveAs(const juce::File& file, const juce::String& name)
{
    if (document().isAutosaving())
        return runWhenAutosaveIdle(
            [weak = juce::WeakReference<DocumentController>(this), file, name]
            {
                if (weak != nullptr)
                    weak->performSaveAs(file, name);
            });
    markProjectSettings();
    saveUnlessConflict(file, [this, file, name](ovra::project::ProjectDocument::Overwrite overwrite)
                       { return document().saveAs(file, name, overwrite); });
}

// onNotStarted is called when the document refuses the copy, after the reason is shown. It is not
// called once the copy has started, nor when the controller goes during the autosave wait.
void DocumentController::saveProjectCopyTo(const juce::File& file, std::function<void()> onNotStarted)
{
    if (document().isAutosaving())
        return runWhenAutosaveIdle(
            [weak = juce::WeakReference<DocumentController>(this), file,
             onNotStarted = std::move(onNotStarted)]
            {
                if (weak != nullptr)
                    weak->saveProjectCopyTo(file, onNotStarted);
            });
    // Set before the copy begins, so the target's path is already in place when the save starts. A
    // refusal clears it again; a started copy leaves it set.
    mState.saveNameOverride = file.getFullPathName();
    const auto result = document().saveCopyAs(file);
    if (result.ok)
        return;
    mState.saveNameOverride.clear();
    reportSaveFailure(result.error);
    runIfSet(onNotStarted);
}

DocumentController::SavePageState DocumentController::savePageState()
{
    auto& doc = document();
    // The values fill SavePageState by position, so their order must follow the order of its
    // fields.
    return {doc.projectName(), doc.getFile() != juce::File(), doc.holdsUnsavedWork(), doc.isSaving(),
            doc.saveProgress()};
}
} // namespace ovra::ui::mainview
