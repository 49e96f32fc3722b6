/*
 * Keeps a chooser's current folder, its sorted rows, the selected row and the typed name, and
 * turns each action into an Outcome for the caller to follow. The constructor picks a starting
 * folder and reads it; after that every move goes through goTo, which calls refresh to rebuild the
 * rows. Row numbers hold only until the next refresh, so selections are carried across by name. In
 * a save chooser, accept and activate both end in chooseTyped, which decides between entering a
 * folder, asking about an overwrite and answering.
 */
#include "ui/kit/FileChooserModel.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
// The folder a chooser starts in for the file or folder it was given: that folder, or the
// nearest one above the file that exists; the home folder when there is none.
juce::File startingFolder(const juce::File& initial)
{
    auto folder = initial;
    while (folder != juce::File() && !folder.isDirectory())
    {
        const auto parent = folder.getParentDirectory();
        // The root is its own parent, so without this a path whose root does not exist would loop
        // forever.
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder != juce::File() && folder.isDirectory()
               ? folder
               : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

// Entries dropped here are not added to mNamesLeftOut, so the notice does not count them.
bool shownInChooser(const platform::ListedEntry& entry)
{
    return entry.reachable && !entry.isHidden();
}

bool listedBefore(const platform::ListedEntry& a, const platform::ListedEntry& b)
{
    if (a.isFolder != b.isFolder)
        return a.isFolder;
    // Natural order ignoring case: "track2" comes before "Track10".
    return a.name.compareNatural(b.name, false) < 0;
}
} // namespace

FileChooserModel::FileChooserModel(const ShellDialogs::FileRequest& request)
    : mRequest(request)
{
    const auto& initial = mRequest.initial;
    mFolder = startingFolder(initial);
    const bool namesAFile = initial != juce::File() && initial != mFolder && !initial.isDirectory();
    if (naming() && namesAFile)
        mTypedName = initial.getFileName();
    refresh();
    // Must follow refresh, since rowNamed searches mEntries; a file that is hidden or outside the
    // patterns gives -1.
    if (namesAFile && !naming())
        mSelected = rowNamed(initial.getFileName());
}

juce::String FileChooserModel::actionText() const
{
    if (mRequest.folders)
        return "Choose";
    return mRequest.save ? "Save" : "Open";
}

juce::String FileChooserModel::notice() const
{
    // Comes before the count, so an unreadable folder never reports left-out names.
    if (!mReadable)
        return "This folder cannot be read";
    if (mNamesLeftOut == 0)
        return {};
    return juce::String(mNamesLeftOut) + (mNamesLeftOut == 1 ? " name cannot be shown" : " names cannot be shown");
}

void FileChooserModel::refresh()
{
    // Taken before the entries are cleared, because the row may hold another entry after the new
    // sort.
    const auto selectedName = mSelected >= 0 ? mEntries[(size_t)mSelected].name : juce::String();
    mEntries.clear();
    // Folders of every name, files of the patterns asked for (matched on the names' bytes).
    const auto folders = platform::listFolder(mFolder, platform::ListedKinds::folders);
    mReadable = folders.readable;
    mNamesLeftOut = folders.namesNotText;
    for (const auto& entry : folders.entries)
        if (shownInChooser(entry))
            mEntries.push_back(entry);
    if (!mRequest.folders)
    {
        const auto files = platform::listFolder(mFolder, platform::ListedKinds::files,
                                                mRequest.patterns.isEmpty() ? juce::String("*") : mRequest.patterns);
        mNamesLeftOut += files.namesNotText;
        for (const auto& entry : files.entries)
            if (shownInChooser(entry))
                mEntries.push_back(entry);
    }
    std::sort(mEntries.begin(), mEntries.end(), listedBefore);
    mSelected = selectedName.isEmpty() ? -1 : rowNamed(selectedName);
}

bool FileChooserModel::goTo(const juce::File& folder)
{
    if (!folder.isDirectory())
        return false;
    mFolder = folder;
    // Cleared before refresh, which would otherwise select an entry of the same name in the new
    // folder.
    mSelected = -1;
    refresh();
    return true;
}

bool FileChooserModel::canGoUp() const
{
    return mFolder.getParentDirectory() != mFolder;
}

bool FileChooserModel::goUp()
{
    if (!canGoUp())
        return false;
    // Saved before goTo changes mFolder: going up from /music/live selects "live" in /music.
    const auto cameFrom = mFolder.getFileName();
    if (!goTo(mFolder.getParentDirectory()))
        return false;
    mSelected = rowNamed(cameFrom);
    return true;
}

void FileChooserModel::select(int row)
{
    // A row out of range clears the selection but leaves the typed name alone.
    mSelected = row >= 0 && row < (int)mEntries.size() ? row : -1;
    if (mSelected >= 0 && naming() && !mEntries[(size_t)mSelected].isFolder)
        mTypedName = mEntries[(size_t)mSelected].name;
}

int FileChooserModel::rowNamed(const juce::String& name) const
{
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].name == name)
            return (int)i;
    return -1;
}

FileChooserModel::Outcome FileChooserModel::activate(int row)
{
    if (row < 0 || row >= (int)mEntries.size())
        return {};
    // A copy, because goTo refills mEntries and would leave a reference dangling.
    const auto entry = mEntries[(size_t)row];
    if (entry.isFolder)
        return goTo(entry.file) ? Outcome{Step::wentIn, mFolder} : Outcome{};
    if (naming())
    {
        mTypedName = entry.name;
        return chooseTyped(entry.name);
    }
    return {Step::chosen, entry.file};
}

bool FileChooserModel::canAccept() const
{
    // With no row selected, accept answers with the current folder.
    if (mRequest.folders)
        return true;
    if (naming())
        return mTypedName.trim().isNotEmpty() || (mSelected >= 0 && mEntries[(size_t)mSelected].isFolder);
    return mSelected >= 0;
}

FileChooserModel::Outcome FileChooserModel::accept()
{
    const auto* selected = mSelected >= 0 ? &mEntries[(size_t)mSelected] : nullptr;
    if (mRequest.folders)
        return {Step::chosen, selected != nullptr ? selected->file : mFolder};
    if (naming())
    {
        // A typed name wins over a selected folder; the folder is entered only when the name is
        // blank.
        if (mTypedName.trim().isEmpty())
            return selected != nullptr && selected->isFolder ? activate(mSelected) : Outcome{};
        return chooseTyped(mTypedName.trim());
    }
    return selected != nullptr ? activate(mSelected) : Outcome{};
}

FileChooserModel::Outcome FileChooserModel::chooseTyped(const juce::String& name)
{
    if (name == "..")
    {
        mTypedName = {};
        return goUp() ? Outcome{Step::wentIn, mFolder} : Outcome{};
    }
    // A name from the root or the home folder ("~") names its file; any other lies in this folder.
    const bool fromHome = name == "~" || name.startsWith("~/");
    const auto target = juce::File::isAbsolutePath(name) || fromHome ? juce::File(name) : mFolder.getChildFile(name);
    if (target.isDirectory())
    {
        // Cleared so the next accept does not apply the name again: "live" typed in /music enters
        // /music/live, and keeping it would then name /music/live/live.
        mTypedName = {};
        return goTo(target) ? Outcome{Step::wentIn, mFolder} : Outcome{};
    }
    if (target.existsAsFile() && mRequest.warnAboutOverwriting)
    {
        // Kept for confirmOverwrite, which answers with this file whatever is typed or selected in
        // the meantime.
        mToReplace = target;
        return {Step::confirmOverwrite, target};
    }
    return {Step::chosen, target};
}

FileChooserModel::Outcome FileChooserModel::confirmOverwrite() const
{
    // Gives no answer until chooseTyped has asked about a file.
    return mToReplace != juce::File() ? Outcome{Step::chosen, mToReplace} : Outcome{};
}
} // namespace ovra::ui
