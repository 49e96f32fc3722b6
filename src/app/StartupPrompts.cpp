/*
 * Leads the user through the start-up questions as a chain of static steps, in which a dialog's
 * callback calls the next step. Nothing is kept between steps except the Context, passed by value
 * and captured in the lambdas, so the window and the settings and scan getters are tested again
 * after each wait. The usual path is notices, recovery or reopening, legacy import, then the
 * plug-in scan offer. Loading, recovering and importing are left to the window, which gets the
 * next step as a continuation. The application is marked ready for documents only once the
 * recovery or reopen question is settled.
 */
#include "app/StartupPrompts.h"

#include "hosting/ScanController.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "project/AutosaveController.h"
#include "project/LegacyImport.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "ui/mainview/MachineView.h"

namespace ovra::app
{
namespace
{
using Icon = ui::ShellDialogs::Icon;

// Queues a step on the message thread, behind the current event. Steps run in the order they were
// posted, which start() relies on to put its notices ahead of the questions.
void post(std::function<void()> step)
{
    juce::MessageManager::callAsync(std::move(step));
}
} // namespace

// Tested again when a posted step or a continuation runs, since the window or the processor may
// have gone in between. The window is a SafePointer, which turns null when the window is deleted.
bool StartupPrompts::targetsAlive(const Context& context)
{
    return context.settings() != nullptr && context.window != nullptr;
}

// A count of 1 gives "1 legacy project found." with "Import it?"; a count of 3 gives "3 legacy
// projects found." with "Import one?".
juce::String StartupPrompts::legacyQuestionText(int count)
{
    return juce::String(count)
           + (count == 1 ? " legacy project found.\nImport it?" : " legacy projects found.\nImport one?");
}

juce::String StartupPrompts::unfinishedExportsText(const std::vector<project::UnfinishedWrite>& writes)
{
    juce::StringArray names;
    // Writes of other kinds are passed over. Two unfinished exports to the same path count as one
    // name, so they still get the singular wording below.
    for (const auto& write : writes)
        if (write.kind == project::WriteKind::audioExport)
            names.addIfNotAlreadyThere(write.target.getFullPathName());
    // start() shows no box for an empty text.
    if (names.isEmpty())
        return {};
    const auto what = names.size() == 1 ? "The export of \"" + juce::File(names[0]).getFileName() + "\" did not finish"
                                        : juce::String("These exports did not finish");
    juce::String text = what + ": Ovra ended while it was being written, and what it had written was removed.";
    for (const auto& name : names)
        text << "\n" << name;
    return text;
}

void StartupPrompts::start(Context context, std::optional<project::RecoverableSnapshot> snapshot)
{
    // An export the last run was writing when it ended left nothing the user can use: say so,
    // once, with its file.
    if (const auto unfinished = unfinishedExportsText(context.unfinishedWrites); unfinished.isNotEmpty())
        post([context, unfinished]
             {
                 if (targetsAlive(context))
                     context.window->dialogs().showMessage(Icon::warning, "Export did not finish", unfinished,
                                                           context.window, {});
             });
    // A settings file that could not be read cost the user settings: say so first. The boxes
    // wait for each other, so the chain goes on behind it.
    if (auto* settings = context.settings ? context.settings() : nullptr)
        if (const auto damage = settings->takeDamageNotice(); damage.isNotEmpty())
            post([context, damage]
                 {
                     if (targetsAlive(context))
                         context.window->dialogs().showMessage(Icon::warning, "Settings", damage, context.window,
                                                               {});
                 });
    // The notice is given only once, so it is taken here and carried by value to the step that
    // shows it.
    const auto notice = context.takeLibraryNotice ? context.takeLibraryNotice() : juce::String();
    if (notice.isNotEmpty())
    {
        post([context, snapshot, notice] { libraryNoticeStep(context, snapshot, notice); });
        // The questions are not started here: libraryNoticeStep starts them when its box is
        // closed.
        return;
    }
    startQuestions(context, snapshot);
}

void StartupPrompts::libraryNoticeStep(Context context, std::optional<project::RecoverableSnapshot> snapshot,
                                       juce::String notice)
{
    if (!targetsAlive(context))
        return;
    context.window->dialogs().showMessage(Icon::warning, "Sample library", notice, context.window,
                                          [context, snapshot]
                                          {
                                              // Only the window is tested, because the steps that
                                              // follow look up the settings themselves.
                                              if (context.window != nullptr)
                                                  startQuestions(context, snapshot);
                                          });
}

void StartupPrompts::startQuestions(Context context, std::optional<project::RecoverableSnapshot> snapshot)
{
    // Recovery comes before reopening: a found snapshot holds back the reopen step until the user
    // has decided about it.
    if (snapshot.has_value())
        post([context, found = *snapshot] { recoverStep(context, found); });
    else
        reopenStep(context);
}

void StartupPrompts::recoverStep(Context context, project::RecoverableSnapshot snapshot)
{
    if (!targetsAlive(context))
        return;
    context.window->askToRecover(
        snapshot, [context, snapshot](int choice) {
            if (context.window == nullptr)
                return;
            // Choice 0 recovers, 1 deletes the snapshot unless it is in use, and any other value
            // puts the recovery off, so an unexpected answer never deletes anything.
            if (choice == 0)
            {
                context.window->recoverAndReport(snapshot.snapshot, snapshot.projectFile, snapshot.displayName,
                                                 [context] { afterRecovery(context); });
                // The recovered project takes the place of the last one, so the reopen step is
                // skipped and the chain goes on in afterRecovery.
                return;
            }
            if (choice == 1)
                project::AutosaveController::deleteSnapshotIfUnused(snapshot.snapshot);
            else
                context.window->putOffRecovery(snapshot);
            reopenStep(context);
        });
}

// Ends the chain's hold on documents after a recovery. The legacy question is skipped on this path
// and its setting is left untouched, so a later start can still ask it.
void StartupPrompts::afterRecovery(Context context)
{
    context.markReadyForDocuments();
    const auto pending = context.takePendingDocument();
    if (pending.isNotEmpty())
    {
        if (context.window != nullptr)
            context.window->openDocumentFromOS(juce::File(pending));
        // A parked document ends the chain here, without the plug-in scan offer.
        return;
    }
    scanOfferStep(context);
}

void StartupPrompts::reopenStep(Context context)
{
    auto* settings = context.settings();
    if (settings == nullptr)
        return;
    // Filled in by lastProjectToReopen when the stored project is missing; a default File means
    // there is nothing to report.
    juce::File gone;
    const auto candidate = project::lastProjectToReopen(*settings, &gone);
    // The last project whose file is not there any more (its drive or folder gone) is told,
    // once: the setting forgets it.
    if (gone != juce::File())
        return post([context, gone] { lastProjectGoneStep(context, gone); });
    // Posted even when there is no candidate, because reopenQuestionStep also marks the
    // application ready and takes the parked document.
    post([context, candidate] { reopenQuestionStep(context, candidate); });
}

void StartupPrompts::lastProjectGoneStep(Context context, juce::File gone)
{
    if (!targetsAlive(context))
        return;
    // The empty candidate passed on makes the next step skip its question but still do the rest of
    // its work.
    context.window->dialogs().showMessage(
        Icon::warning, "Last project not found",
        "\"" + gone.getFileNameWithoutExtension() + "\" was not reopened: " + gone.getFullPathName() +
            " is not there (its drive or folder may be gone).",
        context.window, [context] { reopenQuestionStep(context, {}); });
}

void StartupPrompts::reopenQuestionStep(Context context, juce::File candidate)
{
    if (!targetsAlive(context))
        return;
    // Shared by the paths that open a project, so that the legacy step follows the load in each
    // case.
    const auto loadThenLegacy = [context](const juce::File& file) {
        if (context.window != nullptr)
            context.window->loadAndReport(file, [context] { legacyStep(context); });
    };

    // A document already parked answers the question in advance: it is loaded instead of the
    // candidate and no box is shown.
    const auto pendingNow = context.takePendingDocument();
    if (candidate.getFullPathName().isEmpty() || pendingNow.isNotEmpty())
    {
        context.markReadyForDocuments();
        if (pendingNow.isNotEmpty())
            loadThenLegacy(juce::File(pendingNow));
        else
            legacyStep(context);
        return;
    }

    context.window->dialogs().ask(
        Icon::question, "Reopen last project?", "Reopen \"" + candidate.getFileNameWithoutExtension() + "\"?",
        {ovra::ui::ShellDialogs::Answer::byReturn("Yes"), ovra::ui::ShellDialogs::Answer::byEscape("No")},
        context.window,
        [context, candidate, loadThenLegacy](int choice)
        {
            if (context.window == nullptr)
                return;
            // Marked ready only now, so a document that arrived while the question stood is still
            // parked and can be taken next.
            context.markReadyForDocuments();
            // Taken a second time for such a late document. It wins over both answers: even after
            // "No" it is loaded, and after "Yes" the candidate is not.
            const auto pending = context.takePendingDocument();
            if (pending.isNotEmpty())
                loadThenLegacy(juce::File(pending));
            else if (choice == 0)
                loadThenLegacy(candidate);
            else
                legacyStep(context);
        });
}

void StartupPrompts::legacyStep(Context context)
{
    auto* settings = context.settings();
    if (settings == nullptr)
        return;
    // Once this is set, the projects folder is no longer searched at start-up.
    if ((bool) settings->get(ids::legacyScanDone))
    {
        scanOfferStep(context);
        return;
    }
    const int count = project::findLegacyProjects(project::projectsFolder()).size();
    // Finding nothing also counts as done, so the search is not repeated at the next start.
    if (count == 0)
    {
        settings->set(ids::legacyScanDone, true);
        scanOfferStep(context);
        return;
    }
    post([context, count] { legacyQuestionStep(context, count); });
}

void StartupPrompts::legacyQuestionStep(Context context, int count)
{
    if (!targetsAlive(context))
        return;
    context.window->dialogs().ask(
        Icon::question, "Import legacy projects?", legacyQuestionText(count),
        {ovra::ui::ShellDialogs::Answer::byReturn("Yes"), ovra::ui::ShellDialogs::Answer::byEscape("No")},
        context.window,
        [context](int choice)
        {
            // Set for either answer and before the import begins, so the question is not repeated
            // whatever the import's outcome.
            if (auto* settings = context.settings())
                settings->set(ids::legacyScanDone, true);
            if (choice == 0 && context.window != nullptr)
            {
                context.window->importLegacyWithContinuation([context] { scanOfferStep(context); });
                return;
            }
            // Reached on "No", and also when the window has gone, in which case scanOfferStep
            // returns at once.
            scanOfferStep(context);
        });
}

void StartupPrompts::scanOfferStep(Context context)
{
    // The last question: the first-run plug-in scan, once, while no plug-in is known.
    auto* scans = context.scans ? context.scans() : nullptr;
    if (scans == nullptr || context.window == nullptr)
        return;
    // Asked through the window's dialogs, in the machine's look like every other question.
    scans->setOfferPrompt(
        [window = context.window](juce::Component* parent, std::function<void(bool)> answer)
        {
            // Without a window nobody can be asked, but the caller still gets its answer: a
            // refusal.
            if (window == nullptr)
            {
                answer(false);
                return;
            }
            // A scan the answer starts is followed on the main view: it runs, how far, what it found.
            window->dialogs().ask(Icon::question, ScanController::offerTitle, ScanController::offerMessage,
                                  {ovra::ui::ShellDialogs::Answer::byReturn("OK"),
                                   ovra::ui::ShellDialogs::Answer::byEscape("Cancel")},
                                  parent,
                                  [answer, window](int choice)
                                  {
                                      // The answer goes first, so that a scan it starts is under
                                      // way before the view is told to follow it. The window is
                                      // tested again afterwards.
                                      answer(choice == 0);
                                      if (choice == 0 && window != nullptr)
                                          if (auto* view = window->mainView())
                                              view->followPluginScan();
                                  });
        });
    scans->offerFirstRunScanIfNeeded(context.window.getComponent());
}
} // namespace ovra::app
