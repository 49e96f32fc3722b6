/*
 * Puts two questions to the user through the shell's dialogs: what to do about a save that would
 * replace other work, and how to open a project held elsewhere. Each function passes on its answer
 * through a callback, so the caller continues there and not after the call. For a held project the
 * answer then goes through accessFor, which turns it into the access the document is opened with.
 */
#include "ui/mainview/ProjectHolderQuestions.h"

namespace ovra::ui::mainview
{
void askAboutSaveConflict(ShellDialogs& dialogs, juce::Component* owner,
                          const project::ProjectDocument::SaveConflict& conflict,
                          std::function<void(SaveConflictAnswer)> answered)
{
    // One flag picks both the title and the words for what would be lost, so the two agree.
    const bool elsewhere = conflict.kind == project::ProjectDocument::SaveConflict::Kind::openElsewhere;
    dialogs.ask(ShellDialogs::Icon::warning,
                elsewhere ? "Project open elsewhere" : "Project changed elsewhere",
                conflict.text + "\n\nSaving here replaces " +
                    (elsewhere ? juce::String("what that copy saves") : juce::String("those changes")) +
                    ". Overwrite it, save under another name, or cancel?",
                // Overwriting replaces the other copy's saved work: Return saves under another name.
                {ShellDialogs::Answer::destroying("Overwrite"), ShellDialogs::Answer::byReturn("Save As..."),
                 ShellDialogs::Answer::byEscape("Cancel")},
                owner,
                [answered = std::move(answered)](int choice)
                {
                    // The choice is the button's place in the list above, so reordering the
                    // buttons means changing this mapping too. An index other than 0 or 1 counts
                    // as cancel, so an unexpected value never overwrites.
                    if (answered)
                        answered(choice == 0   ? SaveConflictAnswer::overwrite
                                 : choice == 1 ? SaveConflictAnswer::saveAs
                                               : SaveConflictAnswer::cancel);
                });
}

void askAboutHeldProject(ShellDialogs& dialogs, juce::Component* owner, const juce::File& project,
                         const project::ProjectLockHolder& holder, std::function<void(HeldProjectAnswer)> answered)
{
    // Return is on the copy, the choice that leaves the other copy's file alone; taking over needs
    // a deliberate click.
    dialogs.ask(
        ShellDialogs::Icon::warning, "Project open elsewhere",
        "\"" + project.getFileNameWithoutExtension() + "\" is open in another copy of Ovra (" +
            holder.describe() +
            "). Two copies saving one file overwrite each other's work.\n\nOpen a copy of it here (saving "
            "asks for a name), or take it over (the other copy is asked before it saves again)?",
        {ShellDialogs::Answer::byReturn("Open a Copy"), ShellDialogs::Answer::plain("Take Over"),
         ShellDialogs::Answer::byEscape("Cancel")},
        owner,
        [answered = std::move(answered)](int choice)
        {
            if (answered)
                answered(choice == 0   ? HeldProjectAnswer::openCopy
                         : choice == 1 ? HeldProjectAnswer::takeOver
                                       : HeldProjectAnswer::cancel);
        });
}

project::ProjectDocument::OpenAccess accessFor(HeldProjectAnswer answer)
{
    // With no default case, a compiler can warn when a new answer is left out here. Callers handle
    // cancel before this, as its result looks like an ordinary open.
    switch (answer)
    {
    case HeldProjectAnswer::openCopy:
        return project::ProjectDocument::OpenAccess::copy;
    case HeldProjectAnswer::takeOver:
        return project::ProjectDocument::OpenAccess::takeOver;
    case HeldProjectAnswer::cancel:
        break;
    }
    return project::ProjectDocument::OpenAccess::owner;
}
} // namespace ovra::ui::mainview
