#pragma once

#include "frontpanel/PageRows.h"

#include <juce_core/juce_core.h>

// The disk pages of the programming panel without a window: the rows of the save page and the
// export progress page, which save the save page's choice starts, what a key does on the
// project list and the lines that report a finished save, load or export. The panel asks the
// project document for the numbers and performs what these answer.
namespace ovra::frontpanel
{
// What the save page shows: the document's state and the highlighted option (0 save, 1 save to
// disk, offered only when the document can write to a chosen disk).
struct SavePageState
{
    bool saving = false;
    float progress = 0.0f;
    juce::String projectName;
    bool hasFile = false;
    bool dirty = false;
    bool offersSaveToDisk = false;
    int option = 0;
};
PageRows savePageRows(const SavePageState& state);

// What 9 (select) on the save page starts.
enum class SaveChoice
{
    // A save is running: the key does nothing.
    none,
    // The page closes and the chooser of a disk location opens.
    saveToDisk,
    // The project is written over its file.
    saveInPlace,
    // The project has no file yet: it is saved under its name in the projects folder.
    saveAs,
};
SaveChoice chooseSaveOption(const SavePageState& state) noexcept;

// The lines of a finished save: "Saved <name>" alone when the file is in the projects folder
// (or no path came back), else followed by its shortened path.
juce::StringArray savedLines(const juce::String& savedPath, const juce::File& projectsFolder);

// What a key does on the project list: the list holds the "From Disk" row first when browsing
// is offered, then the project files.
struct ProjectListKey
{
    enum class Action
    {
        none,
        // The list closes and the disk browser opens.
        browse,
        // The file at fileIndex is loaded (after the question about unsaved changes).
        load,
        close,
    };
    Action action = Action::none;
    int fileIndex = -1;
};
ProjectListKey projectListKey(int digit, int selected, int fileCount, bool offersBrowse, bool saving) noexcept;

// The lines of a finished load: "Loaded <name>", then the first note, the count of repaired
// values and the second note when there are any, at most four lines.
juce::StringArray loadedLines(const juce::String& name, int repairedCount, const juce::String& note1,
                              const juce::String& note2);

// Row 1 of the export progress page for the capture state the document reports: -2 finishing,
// 0 waiting for play, n >= 1 recording for n - 1 seconds, otherwise (-1) the rendering's progress bar.
PageRow exportProgressRow(long long captureState, float progress);
PageRows exportProgressRows(const juce::String& title, const juce::String& detail, long long captureState,
                            float progress);

// The lines of a finished export: "Exported <name>" (a name of 12 characters or more cut to its
// first 10 and "~") and the detail's first 20 characters when there is a detail.
juce::StringArray exportedLines(const juce::String& name, const juce::String& detail);
} // namespace ovra::frontpanel
