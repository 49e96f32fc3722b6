#pragma once

#include "project/ProjectDocument.h"
#include "ui/kit/ShellDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::mainview
{
// What the user chose about a save that would replace work that is not this document's.
enum class SaveConflictAnswer
{
    overwrite,
    saveAs,
    cancel,
};

// "Overwrite ...?" with the conflict's reason and the buttons Overwrite, Save As... and Cancel.
void askAboutSaveConflict(ShellDialogs& dialogs, juce::Component* owner,
                          const project::ProjectDocument::SaveConflict& conflict,
                          std::function<void(SaveConflictAnswer)> answered);

// What the user chose about opening a project another running document holds open.
enum class HeldProjectAnswer
{
    openCopy,
    takeOver,
    cancel,
};

// "Project open elsewhere" naming who holds it, with Open a Copy, Take Over and Cancel.
void askAboutHeldProject(ShellDialogs& dialogs, juce::Component* owner, const juce::File& project,
                         const project::ProjectLockHolder& holder, std::function<void(HeldProjectAnswer)> answered);

// The document's access for an answer that opens the project (cancel gives owner: unused).
project::ProjectDocument::OpenAccess accessFor(HeldProjectAnswer answer);
} // namespace ovra::ui::mainview
