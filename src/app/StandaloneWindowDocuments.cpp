// The window's document verbs: the unsaved-changes flow, new, open, save, imports, exports,
// loading a chosen file and restoring an autosave snapshot.
#include "app/StandaloneWindow.h"

#include "disk/Sp12Import.h"
#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "project/AutosaveController.h"
#include "project/FileNames.h"
#include "project/LegacyImport.h"
#include "project/ProjectBundle.h"
#include "project/ProjectFolders.h"
#include "ui/editor/PluginEditor.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/ExportChooser.h"
#include "ui/mainview/ExportStatus.h"
#include "ui/mainview/OpenedFileKind.h"
#include "ui/mainview/ProjectHolderQuestions.h"

#include <algorithm>
#include <iostream>

namespace ovra::app
{
namespace
{
using Verb = ovra::project::UnsavedChangesFlow::Verb;
using Icon = ovra::ui::ShellDialogs::Icon;

// Used only to choose the wording when a file named .hfe fails the image test. At exactly 2540544
// bytes the size is not the problem, so the header gets the blame; at any other size, 1000 bytes
// for example, the message speaks of the size.
constexpr juce::int64 hfeImageBytes = 2540544;
// Shared by the open chooser and by Save As. Because Save As lists the two disk image types as
// well, its callback has to expect a chosen name that ends in .sp12 or .hfe.
constexpr const char* projectPatterns = "*.ovra;*.sp12;*.hfe";

// Continuations are optional throughout this class and callers often pass {}. Calling an empty
// std::function throws std::bad_function_call, so a continuation that may be empty is called
// through here.
void run(const std::function<void()>& continuation)
{
    if (continuation)
        continuation();
}

// A memory image by its size, or an HFE floppy image by its header. A project container that
// happens to have the image's size is never taken for a memory image.
bool passesSp12ImageTest(const juce::File& file)
{
    return ovra::ui::mainview::isSp12MemoryImage(file) || ovra::disk::isHfeImageFile(file);
}
} // namespace

// The empty last argument means that nothing follows the box. A caller with more to do goes on at
// once and does not wait for it to be closed.
void StandaloneWindow::warn(const juce::String& title, const juce::String& text)
{
    mDialogs->showMessage(Icon::warning, title, text, this, {});
}

// Asks before `file` is replaced: the dialog's own question was about another name.
void StandaloneWindow::confirmReplaceThen(const juce::String& title, const juce::File& file,
                                          std::function<void()> replace, std::function<void()> keep)
{
    // The answer arrives later, when the window may have been destroyed, so the callback holds a
    // SafePointer, which turns null with the component. The dialogs in this class are all answered
    // this way.
    juce::Component::SafePointer<StandaloneWindow> self(this);
    mDialogs->ask(Icon::warning, title, "\"" + file.getFileName() + "\" already exists. Replace it?",
                  {ovra::ui::ShellDialogs::Answer::destroying("Replace"),
                   ovra::ui::ShellDialogs::Answer::only("Cancel")},
                  this,
                  [self, replace = std::move(replace), keep = std::move(keep)](int choice)
                  {
                      if (self == nullptr)
                          return;
                      // Answer 0 is Replace. Every other value counts as keeping the file, so an
                      // unexpected answer never overwrites anything. Either function may be empty.
                      run(choice == 0 ? replace : keep);
                  });
}

juce::File StandaloneWindow::chooserFolder() const
{
    // An empty path from ensureFolder means there is no projects folder to offer, and the user's
    // documents folder stands in, so the choosers never start from an empty path.
    auto folder = ovra::project::ensureFolder(ovra::project::projectsFolder());
    return folder.getFullPathName().isEmpty() ? juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                                              : folder;
}

//==============================================================================
void StandaloneWindow::confirmDiscardThen(Verb verb, const juce::String& verbText, std::function<void()> continuation)
{
    if (mDocument == nullptr)
    {
        run(continuation);
        return;
    }
    // A quit is let past a running export; other verbs are held back by the export box. If the
    // user cancels the export there, the retry enters this method again from the top, so the
    // checks for unsaved changes are still made.
    if (verb != Verb::Quit && mDocument->isExporting())
    {
        tellExportRunning(verbText, [this, verb, verbText, continuation]
                          { confirmDiscardThen(verb, verbText, continuation); });
        return;
    }
    // Only one request is in flight at a time. While a save is awaited, a different verb takes the
    // place of the waiting one: an Open waiting on the save gives way to a later New, and the same
    // save then serves New.
    if (mDiscardFlowState != DiscardFlowState::Idle)
    {
        if (mDiscardFlowState == DiscardFlowState::AwaitingSave && verb != mPendingVerb)
        {
            mPendingVerb = verb;
            mPendingContinuation = std::move(continuation);
            // If a quit was the verb replaced, the window is no longer quitting.
            if (verb != Verb::Quit)
                mQuitting = false;
            return;
        }
        // Either the question is still on screen or the same verb already waits. The new
        // continuation is dropped and the earlier request stays as it was.
        mQuitting = false;
        return;
    }
    mPendingVerb = verb;

    if (mDocument->isDirty())
    {
        // Set before the question is asked, because the answer callback accepts a choice only in
        // this state, and because a second verb arriving meanwhile must find the flow occupied.
        mDiscardFlowState = DiscardFlowState::Prompting;
        std::cerr << "[Ovra:Window] unsaved changes: asking before " << verbText << std::endl;
        const auto name = projectName().isEmpty() ? juce::String("Untitled") : projectName();
        juce::Component::SafePointer<StandaloneWindow> self(this);
        // The order of the answers fixes the numbers tested below: 0 saves, 1 discards, and
        // anything else is a cancel.
        mDialogs->ask(Icon::question, "Unsaved changes",
                      "Save changes to \"" + name + "\" before " + verbText + "?",
                      {ovra::ui::ShellDialogs::Answer::byReturn("Save"),
                       ovra::ui::ShellDialogs::Answer::destroying("Don't Save"),
                       ovra::ui::ShellDialogs::Answer::byEscape("Cancel")},
                      this,
                      [self, continuation = std::move(continuation)](int choice) mutable
                      {
                          if (self == nullptr)
                              return;
                          // The flow was ended or moved on while the box was open, so this answer
                          // no longer belongs to anything and must start neither a save nor the
                          // verb.
                          if (self->mDiscardFlowState != DiscardFlowState::Prompting)
                          {
                              self->mQuitting = false;
                              return;
                          }
                          if (choice == 0)
                          {
                              // State and continuation are both stored before the save is
                              // requested. The save can be refused within that very call, and
                              // abandonWaitingRequest does nothing unless it finds a stored
                              // continuation; the state would then stay at AwaitingSave and block
                              // later verbs.
                              self->mDiscardFlowState = DiscardFlowState::AwaitingSave;
                              self->mPendingContinuation = std::move(continuation);
                              self->saveProjectRequested();
                              return;
                          }
                          // Back to Idle before the continuation runs, so that a continuation
                          // which itself asks for a verb is not turned away as a second request.
                          self->mDiscardFlowState = DiscardFlowState::Idle;
                          if (choice == 1)
                          {
                              self->mDocument->notifyChangesDiscarded();
                              run(continuation);
                              return;
                          }
                          // Cancel: the continuation dies with this callback, and a quit that led
                          // here is called off.
                          self->mQuitting = false;
                      });
        return;
    }

    // The project is no longer dirty but its save is still being written. Quitting waits for
    // saveFinished here, without a question; other verbs go straight on.
    if (verb == Verb::Quit && mDocument->isSaving())
    {
        mDiscardFlowState = DiscardFlowState::AwaitingSave;
        mPendingContinuation = std::move(continuation);
        return;
    }
    run(continuation);
}

// Second half of the unsaved-changes flow: it either releases the continuation that
// confirmDiscardThen stored or drops it. A save that nobody waits for leaves at the second test,
// having only offered a recovery that was put off.
void StandaloneWindow::saveFinished(const ovra::LoadResult& result)
{
    if (result.ok)
        offerPutOffRecovery();
    if (!mPendingContinuation)
        return;
    // Both conditions count. A failed save must not lead on to a verb that would replace the
    // unsaved project.
    if (mDiscardFlowState == DiscardFlowState::AwaitingSave && result.ok)
    {
        // State and member are cleared before the call, since the continuation may start a new
        // flow and store its own. A moved-from std::function has an unspecified value, so the
        // member is set to nullptr explicitly; the test for a waiting request relies on it being
        // empty.
        mDiscardFlowState = DiscardFlowState::Idle;
        auto continuation = std::move(mPendingContinuation);
        mPendingContinuation = nullptr;
        run(continuation);
        return;
    }
    if (mDiscardFlowState == DiscardFlowState::AwaitingSave)
        mDiscardFlowState = DiscardFlowState::Idle;
    // The save failed, or the flow was not waiting for one. The request is forgotten, so the user
    // has to choose the verb again.
    mPendingContinuation = nullptr;
    mQuitting = false;
}

// Lets go of a verb or quit that waits for a save which will not happen: the chooser was
// cancelled, the name was unusable, the conflict was declined or the save was refused. Without it
// the flow would stay in AwaitingSave. With nothing waiting it changes nothing, so the save paths
// call it without checking first.
void StandaloneWindow::abandonWaitingRequest()
{
    if (!mPendingContinuation)
        return;
    mDiscardFlowState = DiscardFlowState::Idle;
    mPendingContinuation = nullptr;
    mQuitting = false;
}

//==============================================================================
void StandaloneWindow::newProjectRequested()
{
    confirmDiscardThen(Verb::NewProject, "creating a new project", [this] {
        if (mDocument != nullptr)
            mDocument->newProject(true);
    });
}

void StandaloneWindow::newSp1200ProjectRequested(int mode)
{
    // The pads' machine assignment is the main view's; without it nothing happens.
    confirmDiscardThen(Verb::NewProject, "creating a new project",
                       [self = juce::Component::SafePointer<StandaloneWindow>(this), mode]
                       {
                           if (self == nullptr)
                               return;
                           if (auto* view = self->mainView())
                               view->documents().applySp1200ModeToPads(mode);
                       });
}

void StandaloneWindow::openProjectRequested()
{
    confirmDiscardThen(Verb::Open, "opening a project", [this] { launchOpenChooser(); });
}

// Called only once unsaved changes have been dealt with; it does not ask again. An empty file from
// the chooser means it was cancelled, and then the focus goes back to the main view.
void StandaloneWindow::launchOpenChooser()
{
    juce::Component::SafePointer<StandaloneWindow> self(this);
    mDialogs->chooseFile({"Open Project", chooserFolder(), projectPatterns, false, false},
                         [self](const juce::File& file) {
                             if (self == nullptr)
                                 return;
                             if (file.getFullPathName().isNotEmpty())
                                 self->loadAndReport(file, {});
                             else
                                 self->focusMainView();
                         });
}

void StandaloneWindow::openRecentProjectRequested(const juce::File& file)
{
    openDocumentFromOS(file);
}

void StandaloneWindow::openDocumentFromOS(const juce::File& file)
{
    // The file is captured by value because the question about unsaved changes can outlast the
    // caller's reference.
    confirmDiscardThen(Verb::Open, "opening a project", [this, file] { loadAndReport(file, {}); });
}

//==============================================================================
// From the first explicit save on, the machine settings travel with the project; turning the mark
// on is itself a change to save.
void StandaloneWindow::embedSettings()
{
    if (mDocument != nullptr)
        mDocument->embedSettingsForSave();
}

void StandaloneWindow::saveProjectRequested()
{
    if (mDocument == nullptr || mDocument->isSaving())
        return;
    // A project that has never been saved has no path yet, so the save becomes a Save As. A
    // waiting continuation stays stored meanwhile and is served or dropped by that path.
    if (mDocument->getFile().getFullPathName().isEmpty())
    {
        saveProjectAsRequested();
        return;
    }
    // Comes before the save starts, so that the mark is part of what gets written.
    embedSettings();
    // The lambda may run only after the conflict question is answered. It keeps the target that
    // was checked, not whatever file the document has by then.
    const auto file = mDocument->getFile();
    saveUnlessConflict(file, [this, file](ovra::project::ProjectDocument::Overwrite overwrite)
                       { return mDocument->saveTo(file, overwrite); });
}

// A save whose target holds another program's work asks first (Overwrite, Save As..., Cancel).
// A refused save (an autosave runs, a load or an export job is busy) is told: the file and the
// change mark staying as they were must not look like a save. A waiting quit or verb would
// otherwise wait for ever: it is let go.
void StandaloneWindow::saveUnlessConflict(
    const juce::File& target, std::function<ovra::LoadResult(ovra::project::ProjectDocument::Overwrite)> save)
{
    using Overwrite = ovra::project::ProjectDocument::Overwrite;
    // Deals only with a save that was turned away. An accepted one leaves the waiting continuation
    // in place for saveFinished. The lambda captures this, so the conflict callback below must
    // check its SafePointer before using it.
    const auto tellRefusal = [this](const ovra::LoadResult& result)
    {
        if (result.ok)
            return;
        warn("Could not save project", result.error);
        abandonWaitingRequest();
    };
    const auto conflict = mDocument->saveConflictFor(target);
    // Even with no conflict found, the save is started with ask rather than confirmed: only an
    // explicit answer from the user passes on the permission to overwrite.
    if (!conflict)
        return tellRefusal(save(Overwrite::ask));
    juce::Component::SafePointer<StandaloneWindow> self(this);
    ovra::ui::mainview::askAboutSaveConflict(
        *mDialogs, this, conflict,
        [self, save, tellRefusal](ovra::ui::mainview::SaveConflictAnswer answer)
        {
            if (self == nullptr || self->mDocument == nullptr)
                return;
            using Answer = ovra::ui::mainview::SaveConflictAnswer;
            if (answer == Answer::overwrite)
                return tellRefusal(save(Overwrite::confirmed));
            // The waiting request is kept on purpose: Save As is still an attempt at the same
            // save, and a quit or verb goes on once it succeeds.
            if (answer == Answer::saveAs)
                return self->saveProjectAsRequested();
            self->abandonWaitingRequest();
            self->focusMainView();
        });
}

void StandaloneWindow::saveProjectAsRequested()
{
    if (mDocument == nullptr || mDocument->isSaving())
        return;
    // A project with a file proposes that same file; an untitled one proposes its name, or
    // "Untitled.ovra", in the projects folder.
    auto proposed = mDocument->getFile();
    if (proposed.getFullPathName().isEmpty())
    {
        const auto name = projectName().isEmpty() ? juce::String("Untitled") : projectName();
        proposed = chooserFolder().getChildFile(name + ".ovra");
    }
    juce::Component::SafePointer<StandaloneWindow> self(this);
    mDialogs->chooseFile({"Save Project", proposed, projectPatterns, true, true}, [self](const juce::File& chosen) {
        if (self == nullptr || self->mDocument == nullptr)
            return;
        // Cancelling the chooser also cancels whatever verb was waiting for this save.
        if (chosen.getFullPathName().isEmpty())
        {
            self->abandonWaitingRequest();
            return;
        }
        const auto extension = chosen.getFileExtension().toLowerCase();
        // Writing an image does not save the project, so a verb waiting for that save must not go
        // ahead. The test is on the lower-case extension, so "SONG.HFE" is taken as an image too.
        if (extension == ".sp12" || extension == ".hfe")
        {
            // A disk image is written as chosen; the project keeps its own file and name.
            self->abandonWaitingRequest();
            const auto result = extension == ".hfe" ? self->mDocument->exportHfe(chosen)
                                                    : self->mDocument->exportSp12(chosen);
            if (!result.ok)
                self->warn("Could not export", result.error);
            self->focusMainView();
            return;
        }
        // The project extension is forced: "Song" and "Song.wav" both become "Song.ovra". The file
        // can thus differ from the one the chooser asked about, which is what the replace question
        // further down is for.
        const auto file = chosen.withFileExtension(".ovra");
        const auto name = ovra::project::sanitiseFileName(file.getFileNameWithoutExtension());
        if (name.isEmpty())
        {
            // Only a name of dots, blanks and characters no file name can hold comes to nothing.
            self->warn("Name required", "Please choose a project name: dots, blanks and / \\ : * ? \" < > | "
                                        "alone cannot name a file.");
            self->abandonWaitingRequest();
            return;
        }
        self->embedSettings();
        // If the name was changed above, the chooser has not asked about this file. With "Song"
        // chosen and "Song.ovra" on disk the question is put here; with "Song.ovra" chosen
        // outright it is not put a second time.
        if (file != chosen && file.exists())
        {
            self->confirmReplaceThen(
                "Replace project?", file,
                [self, file, name] {
                    if (self != nullptr)
                        self->saveAsToFile(file, name);
                },
                [self] {
                    // Keeping the old file means no save takes place, so the waiting verb is
                    // released as well.
                    if (self != nullptr)
                        self->abandonWaitingRequest();
                });
            return;
        }
        self->saveAsToFile(file, name);
    });
}

// A copy goes through the main view when there is one, so that its result shows on the LCD; the
// document keeps its own file and dirty state.
void StandaloneWindow::saveProjectCopyRequested()
{
    if (mDocument == nullptr || mDocument->isSaving())
        return;
    const auto name = projectName().isEmpty() ? juce::String("Untitled") : projectName();
    // The copy is proposed beside the project's own file if that still exists on disk, otherwise
    // in the projects folder.
    const auto folder =
        mDocument->getFile().existsAsFile() ? mDocument->getFile().getParentDirectory() : chooserFolder();
    juce::Component::SafePointer<StandaloneWindow> self(this);
    mDialogs->chooseFile({"Save a Copy", folder.getChildFile(name + " copy.ovra"), "*.ovra", true, true},
                         [self](const juce::File& chosen)
                         {
                             if (self == nullptr || self->mDocument == nullptr ||
                                 chosen.getFullPathName().isEmpty())
                                 return;
                             auto file = chosen.withFileExtension(".ovra");
                             // Used directly or as the answer to the replace question, so it
                             // checks the window and the document again: either may have gone
                             // while that question was open.
                             const auto write = [self, file]
                             {
                                 if (self == nullptr || self->mDocument == nullptr)
                                     return;
                                 if (auto* view = self->mainView())
                                     return view->documents().saveProjectCopyTo(file, {});
                                 const auto result = self->mDocument->saveCopyAs(file);
                                 if (!result.ok)
                                     self->warn("Save failed", result.error);
                             };
                             if (file != chosen && file.exists())
                                 return self->confirmReplaceThen("Replace project?", file, write, {});
                             write();
                         });
}

// Shared end of Save As. The target is still checked for a conflict, because a file the user
// agreed to replace may also hold work from another program.
void StandaloneWindow::saveAsToFile(const juce::File& file, const juce::String& name)
{
    if (mDocument == nullptr)
        return;
    saveUnlessConflict(file, [this, file, name](ovra::project::ProjectDocument::Overwrite overwrite)
                       { return mDocument->saveAs(file, name, overwrite); });
}

//==============================================================================
void StandaloneWindow::loadAndReport(const juce::File& file, std::function<void()> continuation)
{
    if (mDocument == nullptr)
    {
        run(continuation);
        return;
    }
    // Tested before the main view is looked up, since importLegacyFileThen makes its own choice
    // between the view and the document.
    if (ovra::project::isLegacyProjectFile(file))
    {
        importLegacyFileThen(file, std::move(continuation));
        return;
    }
    // With a main view the view loads or imports, reports in its load dialog, and the
    // continuation waits until that report is closed.
    if (auto* view = mainView())
    {
        if (passesSp12ImageTest(file))
            view->documents().beginSp12Import(file);
        else
            view->documents().openFileFromShell(file.getFullPathName());
        // From here the view owns the continuation. It must not be run here too, or the caller
        // would go on twice.
        view->documents().setOnLoadReportDismissedOnce(std::move(continuation));
        return;
    }
    if (passesSp12ImageTest(file))
    {
        importDiskImageThen(file, std::move(continuation));
        return;
    }
    // Reached without a main view, by files whose content failed the image test. Those with an
    // image extension are stopped here, so the user is told about a bad image and not about an
    // unreadable project.
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".sp12" || extension == ".hfe")
    {
        // An .hfe file of 2540544 bytes gives the header message. An .hfe of another size, or any
        // .sp12 file, gives the size message.
        const bool badHeader = extension == ".hfe" && file.getSize() == hfeImageBytes;
        mDialogs->showMessage(Icon::warning, "Could not import project",
                              badHeader ? "Not an SP-1200 image (bad HFE header)" : "Not an SP-1200 image (wrong size)",
                              this, {});
        run(continuation);
        return;
    }
    // The result is back when this call returns, so the error and the read report can be looked at
    // straight away.
    const auto result = mDocument->openNow(file);
    if (!result.ok)
    {
        warn("Could not open project", result.error);
        run(continuation);
        return;
    }
    const auto& report = mDocument->readReport();
    // The load succeeded, but the file came from a newer version. The continuation is handed to
    // the box, so it waits until the user has seen the notice.
    if (report.newerFormat)
    {
        mDialogs->showMessage(Icon::info, "Newer project format",
                              "\"" + file.getFileNameWithoutExtension() + "\" was saved by Ovra "
                                  + report.appVersion
                                  + ". Features from that newer version were kept in the file but not applied by "
                                    "this build. " + ovra::project::newerFormatSavingText(),
                              this, std::move(continuation));
        return;
    }
    run(continuation);
}

void StandaloneWindow::importLegacyProjectRequested()
{
    importLegacyWithContinuation({});
}

// Unsaved changes are settled first, and only then does the file chooser open. If the user cancels
// that first question, neither the chooser nor the continuation follows.
void StandaloneWindow::importLegacyWithContinuation(std::function<void()> continuation)
{
    confirmDiscardThen(Verb::Open, "importing a project",
                       [this, continuation = std::move(continuation)] { launchImportChooser(continuation); });
}

void StandaloneWindow::launchImportChooser(std::function<void()> continuation)
{
    juce::Component::SafePointer<StandaloneWindow> self(this);
    mDialogs->chooseFile({"Import Legacy Project", chooserFolder(), "*.ovra", false, false},
                         [self, continuation](const juce::File& file) {
                             // A cancelled chooser still runs the continuation, and so does a
                             // window that has gone. A continuation passed in here therefore must
                             // not count on the window being alive.
                             if (self != nullptr && file.getFullPathName().isNotEmpty())
                             {
                                 self->importLegacyFileThen(file, continuation);
                                 return;
                             }
                             if (self != nullptr)
                                 self->focusMainView();
                             run(continuation);
                         });
}

void StandaloneWindow::importLegacyFileThen(const juce::File& file, std::function<void()> continuation)
{
    // The view is used only when there is a document as well. Without a document the import is
    // skipped and just the continuation runs.
    if (auto* view = mDocument != nullptr ? mainView() : nullptr)
    {
        view->documents().requestLegacyImport(file.getFullPathName());
        view->documents().setOnLoadReportDismissedOnce(std::move(continuation));
        return;
    }
    if (mDocument != nullptr)
    {
        juce::StringArray notes;
        const auto result = mDocument->importLegacy(file, &notes);
        if (!result.ok)
            warn("Could not import project", result.error);
    }
    run(continuation);
}

// The image becomes the running project, untitled and with unsaved changes.
void StandaloneWindow::importDiskImageThen(const juce::File& file, std::function<void()> continuation)
{
    if (mDocument != nullptr)
    {
        juce::StringArray notes;
        const auto result = mDocument->importSamplerFile(file, &notes);
        // Line breaks in the error become blanks, so the message reads as one line in the box.
        if (!result.ok)
            warn("Could not import project", result.error.replace("\n", " "));
    }
    run(continuation);
}

void StandaloneWindow::importSp12ProjectRequested()
{
    confirmDiscardThen(Verb::Open, "importing an SP-1200 disk", [this] { launchImportSp12Chooser({}); });
}

// Once this chooser has been shown, the continuation follows each outcome: window gone, chooser
// cancelled, import by the view once its report is closed, or import by the document.
void StandaloneWindow::launchImportSp12Chooser(std::function<void()> continuation)
{
    juce::Component::SafePointer<StandaloneWindow> self(this);
    mDialogs->chooseFile({"Import SP-1200 Disk", chooserFolder(), "*.sp12;*.hfe", false, false},
                         [self, continuation](const juce::File& file)
                         {
                             if (self == nullptr)
                                 return run(continuation);
                             if (file.getFullPathName().isEmpty())
                             {
                                 self->focusMainView();
                                 return run(continuation);
                             }
                             if (auto* view = self->mainView())
                             {
                                 view->documents().beginSp12Import(file);
                                 view->documents().setOnLoadReportDismissedOnce(continuation);
                                 return;
                             }
                             self->importDiskImageThen(file, continuation);
                         });
}

// Restores a snapshot into the document. On success the snapshot is taken over by the running
// autosave and claimed through its owner file; on failure it is taken out of the way. The
// continuation runs in both cases. No question about unsaved work is asked here, so the caller has
// to make sure there is none.
void StandaloneWindow::recoverAndReport(const juce::File& snapshot, const juce::File& projectFile,
                                        const juce::String& displayName, std::function<void()> continuation)
{
    if (mDocument == nullptr)
    {
        run(continuation);
        return;
    }
    const auto result = mDocument->recoverSnapshot(snapshot, projectFile);
    if (result.ok)
    {
        // There may be no autosave controller. The owner file is written all the same, since that
        // call is static and needs no instance.
        if (mParts.autosave != nullptr)
            mParts.autosave->adoptRecoveredSnapshot(snapshot);
        ovra::project::AutosaveController::writeOwnerFile(snapshot, projectFile);
        if (auto* view = mainView())
        {
            view->documents().reportRecoveredWork(displayName);
            view->toast().show("Recovered " + displayName);
        }
    }
    else
    {
        // Offered at every start, an unreadable snapshot would ask the same question for ever.
        const auto aside = ovra::project::AutosaveController::setSnapshotAside(snapshot);
        warn("Could not recover project",
             result.error + "\n\n" +
                 (aside != juce::File() ? "The snapshot was set aside as " + aside.getFullPathName() +
                                              " and is not offered again."
                                        : juce::String("The snapshot was removed; it is not offered again.")));
    }
    run(continuation);
}

void StandaloneWindow::loadFinished(const ovra::LoadResult& result)
{
    // A step back through the history is no other project.
    if (result.ok && !(mDocument != nullptr && mDocument->isRestoring()))
        offerPutOffRecovery();
}

// The answer arrives as 0 for Recover, 1 for Discard and 2 for Later. offerPutOffRecovery depends
// on this order, so the answers must not be rearranged here alone.
void StandaloneWindow::askToRecover(const ovra::project::RecoverableSnapshot& snapshot, std::function<void(int)> answer)
{
    // A project with a file is named with its file: two projects may share a name.
    const auto where = snapshot.untitled || snapshot.projectFile == juce::File()
                           ? juce::String()
                           : " (" + snapshot.projectFile.getFullPathName() + ")";
    mDialogs->ask(ovra::ui::ShellDialogs::Icon::question, "Recover unsaved project",
                  "Recover unsaved project \"" + snapshot.displayName + "\"" + where + "?",
                  {ovra::ui::ShellDialogs::Answer::byReturn("Recover"),
                   ovra::ui::ShellDialogs::Answer::destroying("Discard"),
                   ovra::ui::ShellDialogs::Answer::byEscape("Later")},
                  this, std::move(answer));
}

void StandaloneWindow::putOffRecovery(const ovra::project::RecoverableSnapshot& snapshot)
{
    // Remembered for this session, so that offerPutOffRecovery can ask again after the next save
    // or load that succeeds.
    mPutOffRecovery = snapshot;
    // A snapshot older than the project file it belongs to is not offered at the next start:
    // put off, it is dated now, so that it is.
    if (snapshot.untitled || !snapshot.projectFile.existsAsFile() || !snapshot.snapshot.existsAsFile())
        return;
    // (File times are set in whole seconds.)
    const auto saved = snapshot.projectFile.getLastModificationTime();
    // Example: with the project saved at 12:00:00 and a snapshot from 11:50, putting it off at
    // 12:05 dates the snapshot 12:05. If the clock now reads 11:58, it becomes 12:00:01, still one
    // second newer than the project. Equal times count as too old.
    if (saved >= snapshot.snapshot.getLastModificationTime())
        snapshot.snapshot.setLastModificationTime(
            std::max(juce::Time::getCurrentTime(), saved + juce::RelativeTime::seconds(1)));
}

// Called after each successful save, and after each successful load that is not a step through the
// history. The flag keeps the calls from piling up: while a question is scheduled or on screen,
// further calls do nothing.
void StandaloneWindow::offerPutOffRecovery()
{
    if (!mPutOffRecovery || mPutOffRecoveryAsked)
        return;
    // Asked after the verb that saved or loaded has had its say (a save before another verb
    // goes on to that verb first).
    mPutOffRecoveryAsked = true;
    // Posted to the message loop, so the callback looks at the state as it is then and not as it
    // was when the save or load ended.
    juce::MessageManager::callAsync(
        [self = juce::Component::SafePointer<StandaloneWindow>(this)]
        {
            if (self == nullptr || !self->mPutOffRecovery)
                return;
            // Cleared first, so that the early returns below leave the offer open for the next
            // save or load. It is set again only when a question is really shown.
            self->mPutOffRecoveryAsked = false;
            // A copy, because mPutOffRecovery is reset before the snapshot's paths are last used.
            const auto snapshot = *self->mPutOffRecovery;
            auto* document = self->mDocument;
            if (!snapshot.snapshot.existsAsFile()
                || ovra::project::AutosaveController::isSnapshotInUse(snapshot.snapshot))
            {
                // The snapshot has disappeared or is in use elsewhere, so there is nothing left to
                // offer and the reminder is dropped for good.
                self->mPutOffRecovery.reset();
                return;
            }
            // Recovering replaces the open project: never over unsaved work, nor while the
            // window waits on a verb or a quit.
            if (document == nullptr || document->isDirty() || document->isSaving() || document->isLoading()
                || self->mPendingContinuation || self->mQuitting)
                return;
            self->mPutOffRecoveryAsked = true;
            self->askToRecover(snapshot,
                               [self, snapshot](int choice)
                               {
                                   if (self == nullptr)
                                       return;
                                   self->mPutOffRecoveryAsked = false;
                                   // Work changed while the box was open stays; the question
                                   // comes again once it is saved. A box closed unanswered is
                                   // "Later" too.
                                   const bool unsaved = self->mDocument == nullptr || self->mDocument->isDirty();
                                   // Discard is tested before the unsaved work, since deleting the
                                   // snapshot does not touch the open project.
                                   if (choice == 1)
                                   {
                                       self->mPutOffRecovery.reset();
                                       ovra::project::AutosaveController::deleteSnapshotIfUnused(snapshot.snapshot);
                                   }
                                   else if (choice == 0 && !unsaved)
                                   {
                                       // Reset before recovering, so that a load which ends during
                                       // the recovery finds no offer to repeat.
                                       self->mPutOffRecovery.reset();
                                       self->recoverAndReport(snapshot.snapshot, snapshot.projectFile,
                                                              snapshot.displayName, {});
                                   }
                                   else
                                   {
                                       // Covers Later, an unanswered box, and Recover chosen while
                                       // there is unsaved work. Going through putOffRecovery also
                                       // renews the snapshot's date where that is needed.
                                       self->putOffRecovery(snapshot);
                                   }
                               });
        });
}

//==============================================================================
// Export verbs. Each proposes a file in its kind's export folder, enforces its extension and
// hands the chosen file to the document, which renders and writes it and tells its listeners
// about progress and success; the window only reports a refusal.
struct StandaloneWindow::ExportCommand
{
    ovra::project::ExportKind kind = ovra::project::exportKindBeats;
    juce::String title;
    juce::String extension; // without the dot
    juce::String name;      // the proposed file name without extension
    // The document is passed in when the file has been chosen, not captured when the command is
    // built, so the command holds no pointer that could go stale while the chooser is open.
    std::function<ovra::LoadResult(ovra::project::ProjectDocument&, const juce::File&)> write;
};

// An export job greys the export items (its status heads the File menu); a real-time capture
// leaves them on, and they answer with its state.
bool StandaloneWindow::captureRuns() const
{
    return mDocument != nullptr && mDocument->isExporting() && !mDocument->exportHoldsDocument();
}

// Together with captureRuns this gives three cases. With nothing running, the export starts.
// During a capture, the verb has already answered with the box. During an export that holds the
// document, or during a save, the verb returns without a word.
bool StandaloneWindow::canStartExport() const
{
    return mDocument != nullptr && !mDocument->isExporting() && !mDocument->isSaving();
}

// Needs a document, since the status text is read from it at once; the callers have checked that.
// The retry runs only if the user chooses Cancel Export and the export then really ends.
void StandaloneWindow::tellExportRunning(const juce::String& verbText, std::function<void()> retry)
{
    juce::Component::SafePointer<StandaloneWindow> self(this);
    // A capture that waits for Play never finishes by waiting: the box says what it does and
    // offers the way out.
    mDialogs->ask(Icon::info, "Export in progress",
                  "Wait for the export to finish before " + verbText + ".\n\n" +
                      ovra::ui::mainview::exportStatusText(*mDocument) + ": Cancel Export stops it.",
                  {ovra::ui::ShellDialogs::Answer::only("OK"),
                   ovra::ui::ShellDialogs::Answer::destroying("Cancel Export")},
                  this,
                  [self, retry = std::move(retry)](int choice)
                  {
                      if (self == nullptr || self->mDocument == nullptr)
                          return;
                      if (choice != 1)
                          return self->focusMainView();
                      self->mDocument->cancelExport();
                      // The number of polls is the whole patience divided by the length of one
                      // poll, so the wait for the export to end has a limit.
                      self->runOnceExportEnded(retry, quitPatienceMs / quitPollMs);
                  });
}

// A cancelled capture ends within a poll of its writer; the verb then runs as if it had just
// been chosen.
void StandaloneWindow::runOnceExportEnded(std::function<void()> action, int pollsLeft)
{
    if (mDocument == nullptr)
        return;
    if (!mDocument->isExporting())
        return run(action);
    if (pollsLeft <= 0)
        return;
    juce::Timer::callAfterDelay(quitPollMs,
                                [self = juce::Component::SafePointer<StandaloneWindow>(this), action, pollsLeft]
                                {
                                    if (self != nullptr)
                                        self->runOnceExportEnded(action, pollsLeft - 1);
                                });
}

void StandaloneWindow::cancelExportRequested()
{
    if (mDocument != nullptr)
        mDocument->cancelExport();
}

juce::String StandaloneWindow::exportProjectName() const
{
    return ovra::ui::mainview::exportBaseName(projectName());
}

// Common path of the export verbs. chooseExportFile gets one function that writes and one that
// asks before another file is replaced. Both check the window again, as they run after the dialog.
void StandaloneWindow::launchExport(ExportCommand command)
{
    juce::Component::SafePointer<StandaloneWindow> self(this);
    ovra::ui::mainview::chooseExportFile(
        *mDialogs, {command.kind, command.title, command.extension, command.name},
        [self, writer = command.write](const juce::File& file)
        {
            if (self == nullptr || self->mDocument == nullptr)
                return;
            const auto result = writer(*self->mDocument, file);
            if (!result.ok)
                self->warn("Could not export", result.error);
        },
        [self](const juce::File& file, std::function<void()> replace)
        {
            if (self != nullptr)
                self->confirmReplaceThen("Replace file?", file, std::move(replace), {});
        },
        {});
}

void StandaloneWindow::exportMixdownRequested()
{
    // The capture test comes before canStartExport, which is false during a capture too and would
    // end the verb silently. The retry calls this same method, so every check is made afresh once
    // the capture has stopped.
    if (captureRuns())
        return tellExportRunning("starting another export", [this] { exportMixdownRequested(); });
    if (!canStartExport())
        return;
    launchExport({ovra::project::exportKindBeats, "Export Mixdown", "wav", exportProjectName(),
                  [](ovra::project::ProjectDocument& document, const juce::File& file) {
                      return document.startCapture(file);
                  }});
}

void StandaloneWindow::exportStemsRequested()
{
    if (captureRuns())
        return tellExportRunning("starting another export", [this] { exportStemsRequested(); });
    if (!canStartExport())
        return;
    // The archive name comes from the document, unlike the mixdown and disk exports, which propose
    // the project's name.
    launchExport({ovra::project::exportKindStems, "Export Stems", "zip", mDocument->defaultStemsArchiveName(),
                  [](ovra::project::ProjectDocument& document, const juce::File& file) {
                      return document.exportStems(file);
                  }});
}

void StandaloneWindow::exportPadRequested()
{
    if (captureRuns())
        return tellExportRunning("starting another export", [this] { exportPadRequested(); });
    if (!canStartExport() || mParts.pads == nullptr)
        return;
    // The pad selected now is the one exported, whatever is selected when the dialog closes.
    const int pad = mParts.pads->getSelectedPad();
    const auto& parameters = mParts.pads->padParameters(pad);
    // An empty sample id means the pad has nothing to write. This is told before the chooser
    // opens, so the user does not pick a file for nothing.
    if (parameters.sampleIdSnapshot().isEmpty())
    {
        mDialogs->showMessage(Icon::info, "Could not export", "No sample on pad", this, {});
        return;
    }
    // Pad names are free text and may hold characters that no file name can. If nothing is left
    // after cleaning, the pad's label is proposed.
    auto name = ovra::project::sanitiseFileName(parameters.getPadName());
    if (name.isEmpty())
        name = ovra::project::padLabel(pad);
    launchExport({ovra::project::exportKindPads, "Export Pad", "wav", name,
                  [pad](ovra::project::ProjectDocument& document, const juce::File& file) {
                      return document.exportPad(pad, file);
                  }});
}

void StandaloneWindow::exportSp12Requested()
{
    if (captureRuns())
        return tellExportRunning("starting another export", [this] { exportSp12Requested(); });
    if (!canStartExport())
        return;
    // The write goes through the same document call as Save As with an .sp12 name. This path adds
    // the export folder, the forced extension and the replace question.
    launchExport({ovra::project::exportKindSp12, "Save as SP1200 Disk (.sp12)", "sp12", exportProjectName(),
                  [](ovra::project::ProjectDocument& document, const juce::File& file) {
                      return document.exportSp12(file);
                  }});
}

void StandaloneWindow::exportHfeRequested()
{
    if (captureRuns())
        return tellExportRunning("starting another export", [this] { exportHfeRequested(); });
    if (!canStartExport())
        return;
    launchExport({ovra::project::exportKindHfe, "Save as SP1200 Disk (.HFE)", "hfe", exportProjectName(),
                  [](ovra::project::ProjectDocument& document, const juce::File& file) {
                      return document.exportHfe(file);
                  }});
}
} // namespace ovra::app
