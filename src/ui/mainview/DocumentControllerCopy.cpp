// The main view's Save a Copy: a chooser for the copy's file beside the project (in the projects
// folder while it has none), then the copy; the document keeps its own file and its changes.
#include "ui/mainview/DocumentController.h"

#include "project/ProjectFolders.h"
#include "ui/kit/ShellDialogs.h"

namespace ovra::ui::mainview
{
void DocumentController::requestSaveProjectCopyToDisk()
{
    auto& doc = document();
    if (doc.isSaving())
        return;
    auto folder = doc.getFile().existsAsFile() ? doc.getFile().getParentDirectory()
                                               : ovra::project::projectsFolder();
    if (!folder.isDirectory())
        folder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    const auto name = doc.projectName().isEmpty() ? juce::String("Untitled") : doc.projectName();
    mParts.dialogs->chooseFile(
        {"Save a Copy", folder.getChildFile(name + " copy.ovra"), "*.ovra", true, true},
        [safe = juce::WeakReference<DocumentController>(this)](const juce::File& chosen)
        {
            if (safe == nullptr)
                return;
            if (chosen.getFullPathName().isEmpty())
                return safe->mServices.restoreFocus();
            const auto file = chosen.withFileExtension(".ovra");
            const auto write = [safe, file]
            {
                if (safe != nullptr)
                    safe->saveProjectCopyTo(file, {});
            };
            // The chooser asked about the name as chosen; a changed extension names another file.
            if (file != chosen && file.exists())
                return safe->confirmOverwriteThen(file.getFileNameWithoutExtension(), write);
            write();
            safe->mServices.restoreFocus();
        });
}
} // namespace ovra::ui::mainview
