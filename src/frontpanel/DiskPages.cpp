/*
 * Pure functions that turn document state into display rows, and key presses into choices the
 * caller carries out; nothing here keeps state or touches a file. The save page's rows and
 * chooseSaveOption() read the same state and must agree on what each option means, just as
 * projectListKey() must match the order of the list on screen.
 */
#include "frontpanel/DiskPages.h"

#include "frontpanel/LcdTexts.h"

namespace ovra::frontpanel
{
PageRows savePageRows(const SavePageState& state)
{
    PageRows rows;
    rows[0] = {"Save Project", true};
    // A running save takes over the whole page, whatever option was highlighted.
    if (state.saving)
    {
        rows[1] = {"Saving...", true};
        rows[2] = {formatProgressBar(state.progress), false};
        // The placeholder appears only when there is neither a name nor a file.
        rows[3] = {state.projectName.isNotEmpty() || state.hasFile ? formatProjectName(state.projectName, state.dirty)
                                                                   : juce::String("(untitled)"),
                   true};
        return rows;
    }
    if (state.offersSaveToDisk)
    {
        rows[1] = {juce::String(state.option == 0 ? ">" : " ") + (state.hasFile ? "Save" : "Save As..."), false};
        rows[2] = {juce::String(state.option == 1 ? ">" : " ") + "Save to Disk...", false};
        rows[3] = {"9=Select 0=Exit", false};
        return rows;
    }
    rows[3] = {"Confirm? (yes/no)", true};
    return rows;
}

SaveChoice chooseSaveOption(const SavePageState& state) noexcept
{
    if (state.saving)
        return SaveChoice::none;
    // The option counts only while the disk choice is offered, so a leftover 1 cannot start a save
    // the page does not show.
    if (state.offersSaveToDisk && state.option == 1)
        return SaveChoice::saveToDisk;
    return state.hasFile ? SaveChoice::saveInPlace : SaveChoice::saveAs;
}

juce::StringArray savedLines(const juce::String& savedPath, const juce::File& projectsFolder)
{
    // juce::File expects an absolute path, so anything else becomes an empty File.
    const juce::File file(juce::File::isAbsolutePath(savedPath) ? savedPath : juce::String());
    const auto name = "Saved " + formatProjectName(file.getFileNameWithoutExtension(), false);
    if (savedPath.isEmpty() || file.getParentDirectory() == projectsFolder)
        return {name};
    return {name, shortenPathMessage(savedPath)};
}

ProjectListKey projectListKey(int digit, int selected, int fileCount, bool offersBrowse, bool saving) noexcept
{
    // Closing works even during a save; selecting does not.
    if (digit == 0)
        return {ProjectListKey::Action::close, -1};
    if (digit != 9 || saving)
        return {};
    if (offersBrowse && selected == 0)
        return {ProjectListKey::Action::browse, -1};
    // With browsing offered and 3 files, selections 1 to 3 load files 0 to 2 and selection 4 does
    // nothing. Without it, selection 0 loads file 0.
    const int index = selected - (offersBrowse ? 1 : 0);
    if (index >= 0 && index < fileCount)
        return {ProjectListKey::Action::load, index};
    return {};
}

juce::StringArray loadedLines(const juce::String& name, int repairedCount, const juce::String& note1,
                              const juce::String& note2)
{
    juce::StringArray lines{"Loaded " + formatProjectName(name, false)};
    if (note1.isNotEmpty())
        lines.add(note1);
    if (repairedCount > 0)
        lines.add(juce::String(repairedCount) + " values fixed");
    if (note2.isNotEmpty())
        lines.add(note2);
    // The second note is added last, so it is the first to go if the lines exceed the display; a
    // start beyond the end removes nothing.
    lines.removeRange(lcdRows, lines.size());
    return lines;
}

PageRow exportProgressRow(long long captureState, float progress)
{
    if (captureState == -2)
        return {"Finishing...", true};
    if (captureState == 0)
        return {"Press Play", true};
    if (captureState >= 1)
    {
        // A state of 126 means 125 seconds, shown as 2 minutes and 5 seconds. There is no hours
        // field, so minutes run on past 59.
        const long long seconds = captureState - 1;
        const auto minutes = static_cast<int>(seconds / 60);
        return {"REC " + twoDigits(minutes) + ":" + twoDigits(static_cast<int>(seconds - 60 * minutes)), true};
    }
    return {formatProgressBar(progress), false};
}

PageRows exportProgressRows(const juce::String& title, const juce::String& detail, long long captureState,
                            float progress)
{
    PageRows rows;
    rows[0] = {title, true};
    rows[1] = exportProgressRow(captureState, progress);
    rows[2] = {confirmSubjectRow(detail), true};
    rows[3] = {"0=Cancel", false};
    return rows;
}

juce::StringArray exportedLines(const juce::String& name, const juce::String& detail)
{
    // "Exported " takes 9 characters, so an 11 character name just fills 20, and a longer one is
    // cut to 10 plus "~" for the same width.
    juce::StringArray lines{"Exported " + (name.length() >= 12 ? name.substring(0, 10) + "~" : name)};
    if (detail.isNotEmpty())
        lines.add(detail.substring(0, 20));
    return lines;
}
} // namespace ovra::frontpanel
