// The import side of the panel: Add Folder, Rescan and Cancel, folders dropped from the desktop,
// the progress poll while an import runs, and the summary and refresh when a run has finished.
#include "ui/library/LibraryBrowserComponent.h"

#include "library/LibraryImportService.h"
#include "platform/FolderLinks.h"
#include "platform/Utf8Text.h"
#include "ui/kit/ShellDialogs.h"

#include <sys/stat.h>

#include <algorithm>

namespace ovra::ui
{
// Follows a running import by polling, from the start of a run to its last status update.
// startImportPoll() sets mImportActive and, on a visible panel, starts the timer; each tick then
// refreshes the count and the layout. When the importer has stopped, the flag allows one closing
// update before the timer ends itself. The run's result comes separately through importFinished(),
// which stores the summary that statusText() shows. Add Folder and dropped folders meet in
// importFolder(), while a rescan goes to the importer directly.
void LibraryBrowserComponent::timerCallback()
{
    const auto* service = mServices.importer;
    if (service != nullptr && service->isImporting())
    {
        // Also set here, so a run that was not begun through startImportPoll() still gets its
        // closing update.
        mImportActive = true;
        mStatusLabel->setText(statusText(), juce::dontSendNotification);
        resized();
        return;
    }
    // The flag was set when the run began, so an import that ends before the first tick is still
    // closed properly.
    if (mImportActive)
    {
        mImportActive = false;
        mStatusLabel->setText(statusText(), juce::dontSendNotification);
        resized();
    }
    stopTimer();
}

juce::String LibraryBrowserComponent::importSummaryText(const library::LibraryImportService::Summary& summary)
{
    // One cancelled or purged item is enough to replace the whole text, counts included.
    if (summary.cancelled > 0 || summary.purged > 0)
        return "Import cancelled.";
    // The imported count is shown even at zero, the others only when above zero. With 12 analysed,
    // 1 duplicate and 3 skipped the text is "Imported 12, 1 duplicate, 3 skipped."
    juce::String text = "Imported " + juce::String(summary.analysed);
    if (summary.relocated > 0)
        text << ", " << summary.relocated << " relinked";
    if (summary.duplicates > 0)
        text << ", " << summary.duplicates << (summary.duplicates == 1 ? " duplicate" : " duplicates");
    if (summary.failed > 0)
        text << ", " << summary.failed << " failed";
    if (summary.skipped > 0)
        text << ", " << summary.skipped << " skipped";
    // Joined in brackets without a comma, so it reads as a remark on the part before it; it must
    // stay directly after the skipped count.
    if (summary.namesNotText > 0)
        text << " (" << summary.namesNotText << (summary.namesNotText == 1 ? " name" : " names")
             << " not UTF-8 text)";
    if (summary.missingFolders > 0)
        text << ", " << summary.missingFolders
             << (summary.missingFolders == 1 ? " folder not found" : " folders not found");
    return text + ".";
}

void LibraryBrowserComponent::importFinished(const library::LibraryImportService::Summary& summary)
{
    // Stored before the label is set below, because statusText() reads it.
    mStatusText = importSummaryText(summary);
    mThumbnailCache.missing.clear();
    // The rows must be fresh before statusText() is asked, since it tests whether the list is
    // empty.
    mViewModel.refresh();
    mStatusLabel->setText(statusText(), juce::dontSendNotification);
    syncPendingPadHashes();
    // Passes on the summary itself, not the label's text, which may be "No matches." under an
    // active filter.
    if (onImportSummary)
        onImportSummary(mStatusText);
}

void LibraryBrowserComponent::startImportPoll()
{
    mImportActive = true;
    // A hidden panel starts no timer here; the flag is set either way, so a later tick can still
    // finish the run.
    if (isVisible())
        startTimer(importPollMs);
    mStatusLabel->setText(statusText(), juce::dontSendNotification);
    resized();
}

void LibraryBrowserComponent::beginAddFolder()
{
    // One chooser at a time: the flag stays set until folderChosen() clears it, so a chooser must
    // call back even when the user cancels.
    if (!libraryAvailable() || mFolderChooserOpen)
        return;
    mFolderChooserOpen = true;
    // The answer may come after the panel has been destroyed. The weak reference then reads as
    // null and the answer is dropped.
    const juce::WeakReference<LibraryBrowserComponent> weak(this);
    auto chosen = [weak](const juce::File& folder)
    {
        if (weak != nullptr)
            weak->folderChosen(folder);
    };
    // A launcher set from outside takes the place of the native dialog and is given the same
    // callback.
    if (launchFolderChooser)
    {
        launchFolderChooser(std::move(chosen));
        return;
    }
    ShellDialogs::makeNative()->chooseFile({"Add Folder to Library", juce::File(), juce::String(), false, false, true},
                                           std::move(chosen));
}

void LibraryBrowserComponent::folderChosen(const juce::File& chosen)
{
    // Cleared before the checks, so an early return cannot leave Add Folder blocked.
    mFolderChooserOpen = false;
    // A folder of any name: one whose name is not text is reached through a folder link.
    const auto usable = platform::usablePathOf(chosen);
    // An empty file means that nothing was chosen, so it ends quietly instead of putting an error
    // in the status line.
    if (!usable.usable() && chosen != juce::File())
    {
        mStatusText = "Cannot add \"" + platform::wellFormedText(chosen.getFullPathName()) + "\": " + usable.problem + ".";
        mStatusLabel->setText(statusText(), juce::dontSendNotification);
        return;
    }
    // From here on the usable path counts, which may differ from the chosen one.
    const auto& folder = usable.file;
    const auto path = folder.getFullPathName();
    if (path.isNotEmpty() && folder.isDirectory())
        importFolder(path);
}

void LibraryBrowserComponent::importFolder(const juce::String& folderPath)
{
    // The path is checked as text before a juce::File is made from it, because that class expects
    // an absolute path. An unfit path is ignored without a message.
    if (!libraryAvailable() || folderPath.isEmpty() || !juce::File::isAbsolutePath(folderPath))
        return;
    const juce::File folder(folderPath);
    if (!folder.isDirectory())
        return;
    mServices.importer->importFolderAsRoot(folder);
    // Called after the importer has its folder, so the status text set there can already show the
    // running import.
    startImportPoll();
}

std::vector<juce::String> LibraryBrowserComponent::droppedFolders(const juce::StringArray& paths)
{
    std::vector<juce::String> folders;
    for (const auto& given : paths)
    {
        // A dropped path is bytes the framework did not check.
        const auto path = platform::usablePathOfText(given).file.getFullPathName();
        // Loose files and paths that could not be made usable are left out, so a mixed drop yields
        // just its folders, in the order given.
        if (path.isNotEmpty() && juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
            folders.push_back(path);
    }
    return folders;
}

void LibraryBrowserComponent::requestRescan()
{
    if (!libraryAvailable())
        return;
    auto* service = mServices.importer;
    // A rescan asked for during an import is ignored, not remembered for later.
    if (service->isImporting())
        return;
    service->requestReconcile();
    startImportPoll();
}

void LibraryBrowserComponent::cancelImport()
{
    // Only passes the request on. The label and the layout change when the timer sees that the
    // importer has stopped.
    if (auto* service = mServices.importer)
        service->cancelImport();
}

bool LibraryBrowserComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Asked again and again while a drag hovers: the paths' bytes are looked at, no link is made.
    return libraryAvailable() && std::any_of(files.begin(), files.end(),
                                             [](const juce::String& path)
                                             {
                                                 struct stat info
                                                 {
                                                 };
                                                 // The leading slash is tested first, so stat() is
                                                 // not called for a relative path. stat() follows
                                                 // symbolic links, so a link to a folder counts as
                                                 // one. One folder among the paths is enough to
                                                 // accept the drag.
                                                 return path.startsWithChar('/') &&
                                                        ::stat(path.toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode);
                                             });
}

void LibraryBrowserComponent::fileDragEnter(const juce::StringArray& files, int, int)
{
    // The flag is tested before the paths, which saves the file system calls when the highlight is
    // already on.
    if (!mFileDragOver && isInterestedInFileDrag(files))
    {
        mFileDragOver = true;
        repaint();
    }
}

void LibraryBrowserComponent::fileDragExit(const juce::StringArray&)
{
    if (mFileDragOver)
    {
        mFileDragOver = false;
        repaint();
    }
}

void LibraryBrowserComponent::filesDropped(const juce::StringArray& files, int, int)
{
    // The drop ends the drag, so the highlight is cleared here as well; exchange() reads and
    // resets the flag in one step, and a repaint follows only if it was set.
    if (std::exchange(mFileDragOver, false))
        repaint();
    for (const auto& folder : droppedFolders(files))
        importFolder(folder);
}
} // namespace ovra::ui
