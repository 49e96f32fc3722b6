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
    chooseProjectFile("Save a Copy", folder.getChildFile(name + " copy.ovra"),
                      [this](const juce::File& file, const juce::File& chosen)
                      {
                          saveAskingIfRenamed(file, chosen, file.getFileNameWithoutExtension(),
                                              [safe = juce::WeakReference<DocumentController>(this), file]
                                              {
                                                  if (safe != nullptr)
                                                      safe->saveProjectCopyTo(file, {});
                                              });
                      });
}
} // namespace ovra::ui::mainview
