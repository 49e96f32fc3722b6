/*
 * Runs the file side of an export: proposes a name and folder, settles the final file once the
 * user has answered, and words the result afterwards. chooseExportFile builds the request from the
 * verb and returns; the writing starts later, inside the chooser's callback, through the functions
 * the caller passed in. The two text functions work on the finished ExportResult alone and share
 * nothing with the chooser.
 */
#include "ui/mainview/ExportChooser.h"

#include "project/FileNames.h"

namespace ovra::ui::mainview
{
juce::String exportBaseName(const juce::String& projectName)
{
    const auto name = project::sanitiseFileName(projectName);
    return name.isEmpty() ? juce::String("Untitled") : name;
}

// An extension that already matches, in upper or lower case, leaves the name as typed. Otherwise
// the part after the last dot is replaced: with "wav", "Beat" and "Beat.mp3" both become
// "Beat.wav", and "Take 1.5" becomes "Take 1.wav".
juce::File withExportExtension(const juce::File& chosen, const juce::String& extension)
{
    return chosen.hasFileExtension(extension) ? chosen : chosen.withFileExtension(extension);
}

void chooseExportFile(ShellDialogs& dialogs, const ExportVerb& verb,
                      std::function<void(const juce::File&)> write,
                      std::function<void(const juce::File&, std::function<void()>)> confirmReplace,
                      std::function<void()> closed)
{
    auto folder = project::ensureFolder(project::exportFolderFor(verb.kind));
    if (folder.getFullPathName().isEmpty())
        folder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    const ShellDialogs::FileRequest request{verb.title, folder.getChildFile(verb.name + "." + verb.extension),
                                            "*." + verb.extension, true, true};
    // The callbacks are moved into the lambda because the answer can come after this function has
    // returned.
    dialogs.chooseFile(request,
                       [extension = verb.extension, write = std::move(write),
                        confirmReplace = std::move(confirmReplace),
                        closed = std::move(closed)](const juce::File& chosen)
                       {
                           if (chosen.getFullPathName().isNotEmpty())
                           {
                               const auto file = withExportExtension(chosen, extension);
                               // An unchanged name was already covered by the chooser's own
                               // warning. Without a confirmReplace the file is written unasked.
                               // The inner lambda copies write and file, since the reply may come
                               // when this callback is gone.
                               if (file != chosen && file.exists() && confirmReplace)
                                   confirmReplace(file, [write, file] { write(file); });
                               else
                                   write(file);
                           }
                           // Does not wait for the reply to confirmReplace, so it can run before
                           // anything is written.
                           if (closed)
                               closed();
                       });
}

juce::String exportNote(const project::ExportResult& result)
{
    if (!result.ok)
        return {};
    // Matched by the job's literal name, so that text must stay equal to the one the export sets.
    // A stems export shows its count even when it has warnings.
    if (result.jobName == "Export Stems")
        return juce::String(result.stemCount) + " stems";
    // Looked for anywhere in the list, so clipping wins over a warning that was added before it.
    if (result.warnings.contains("Clipped!"))
        return "Clipped!";
    return result.warnings.isEmpty() ? juce::String() : result.warnings[0];
}

juce::String exportNoticeText(const project::ExportResult& result)
{
    if (result.ok)
        return "Exported " +
               (result.files.isEmpty() ? result.detail : juce::File(result.files[0]).getFileName());
    if (result.cancelled)
        return {};
    return result.error;
}
} // namespace ovra::ui::mainview
