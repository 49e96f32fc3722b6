#pragma once

#include "ui/kit/ShellDialogs.h"

#include "platform/FolderListing.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::ui
{
// What the program's file chooser shows and does, without a window: the folder it is in, that
// folder's entries (folders first, then the files the request's patterns match, each group by
// name; hidden ones never), how many names it had to leave out because they are not text, going
// into a folder and up, the name typed in a save chooser and the answer. Folders are read only
// through platform::listFolder, so a name from another system (a Latin-1 byte, say) is counted,
// never made into text. Message thread only.
class FileChooserModel
{
public:
    // What an action of the chooser came to.
    enum class Step
    {
        none,             // nothing to do (no name, no entry)
        wentIn,           // it went into a folder
        chosen,           // the answer is `file`
        confirmOverwrite, // `file` exists: the user is asked whether to replace it
    };

    struct Outcome
    {
        Step step = Step::none;
        juce::File file;
    };

    explicit FileChooserModel(const ShellDialogs::FileRequest& request);

    const ShellDialogs::FileRequest& request() const noexcept { return mRequest; }
    bool naming() const noexcept { return mRequest.save && !mRequest.folders; }
    // "Open", "Save" or "Choose".
    juce::String actionText() const;

    const juce::File& folder() const noexcept { return mFolder; }
    const std::vector<platform::ListedEntry>& entries() const noexcept { return mEntries; }
    int namesLeftOut() const noexcept { return mNamesLeftOut; }
    bool folderReadable() const noexcept { return mReadable; }
    // What the box says under its list: the names it cannot show, or that the folder cannot be
    // read; empty when there is nothing to say.
    juce::String notice() const;

    // Reads the folder again (the selection is kept on the same name when it is still there).
    void refresh();
    // Goes to that folder (false when it is no folder).
    bool goTo(const juce::File& folder);
    // Goes to the folder above, with the one it came from selected; false at the top.
    bool goUp();
    bool canGoUp() const;

    // The selected row, or -1. In a save chooser selecting a file types its name.
    int selectedRow() const noexcept { return mSelected; }
    void select(int row);

    const juce::String& typedName() const noexcept { return mTypedName; }
    void setTypedName(const juce::String& name) { mTypedName = name; }

    // A double-click or Return on a row: a folder is gone into (in every mode), a file chosen
    // (in a save chooser: as though its name had been typed and Save pressed).
    Outcome activate(int row);
    // The action button: the selected file (or folder, in a folder chooser: else the current
    // one), or the typed name in a save chooser, where a name that is a folder's goes into it.
    Outcome accept();
    // The answer after the user agreed to replace the file `accept` named.
    Outcome confirmOverwrite() const;
    // Whether the action button does anything now.
    bool canAccept() const;

private:
    Outcome chooseTyped(const juce::String& name);
    int rowNamed(const juce::String& name) const;

    ShellDialogs::FileRequest mRequest;
    juce::File mFolder;
    std::vector<platform::ListedEntry> mEntries;
    int mNamesLeftOut = 0;
    bool mReadable = false;
    int mSelected = -1;
    juce::String mTypedName;
    juce::File mToReplace;
};
} // namespace ovra::ui
