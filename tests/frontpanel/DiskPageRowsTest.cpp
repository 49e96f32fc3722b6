/*
 * Checks the text of the front panel's disk pages as tables of state in and rows out. The
 * functions under test take plain values and return rows, lines or a choice, so no panel or
 * project is needed. Save and export pages go through pageRowsText, while the closing messages are
 * plain line lists turned into strings. Many cases pin the cutting of long names and the borders
 * of a list, where an error of one would show.
 */
#include "frontpanel/DiskPages.h"

#include "frontpanel/PageRowsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ovra::frontpanel::PageRows;

namespace
{
// Converts to standard strings so that whole lists can be compared at once and printed when they
// differ.
std::vector<std::string> diskLinesAsText(const juce::StringArray& lines)
{
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(line.toStdString());
    return out;
}

// One state checked twice: for the rows it shows and for the save it would start.
struct SavePageCase
{
    const char* what;
    ovra::frontpanel::SavePageState state;
    std::vector<std::string> rows;
    ovra::frontpanel::SaveChoice choice;
};
} // namespace

TEST(DiskPagesSave, TheSavePageShowsItsOptionsOrTheRunningSaveAndNineStartsTheChosenSave)
{
    using ovra::frontpanel::SaveChoice;
    // The bar has 18 places, so progress 0.5 fills 9 of them. A long project name keeps 11
    // characters and gets "~", 12 in all. While a save is running the choice is none, whatever is
    // highlighted. Without a disk chooser the highlight has no effect: position 1 still saves in
    // place for a filed project.
    const SavePageCase cases[] = {
        {"saving a named project",
         {true, 0.5f, "Groove", true, true, true, 0},
         {"C:Save Project", "C:Saving...", "L:[#########.........]", "C:Groove*"},
         SaveChoice::none},
        {"saving an untitled project", {true, 0.0f, "", false, false, true, 1},
         {"C:Save Project", "C:Saving...", "L:[..................]", "C:(untitled)"}, SaveChoice::none},
        {"a long name is cut", {true, 1.0f, "AVeryLongProjectName", true, false, false, 0},
         {"C:Save Project", "C:Saving...", "L:[##################]", "C:AVeryLongPr~"}, SaveChoice::none},
        {"a filed project, save highlighted", {false, 0.0f, "Groove", true, false, true, 0},
         {"C:Save Project", "L:>Save", "L: Save to Disk...", "L:9=Select 0=Exit"}, SaveChoice::saveInPlace},
        {"an unfiled project, save highlighted", {false, 0.0f, "Groove", false, false, true, 0},
         {"C:Save Project", "L:>Save As...", "L: Save to Disk...", "L:9=Select 0=Exit"}, SaveChoice::saveAs},
        {"save to disk highlighted", {false, 0.0f, "Groove", true, false, true, 1},
         {"C:Save Project", "L: Save", "L:>Save to Disk...", "L:9=Select 0=Exit"}, SaveChoice::saveToDisk},
        {"no disk chooser, filed", {false, 0.0f, "Groove", true, false, false, 1},
         {"C:Save Project", "", "", "C:Confirm? (yes/no)"}, SaveChoice::saveInPlace},
        {"no disk chooser, unfiled", {false, 0.0f, "", false, false, false, 0},
         {"C:Save Project", "", "", "C:Confirm? (yes/no)"}, SaveChoice::saveAs},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::savePageRows(c.state)), c.rows);
        EXPECT_EQ(ovra::frontpanel::chooseSaveOption(c.state), c.choice);
    }
}

TEST(DiskPagesSave, AFinishedSaveNamesTheFileAndItsPathWhenOutsideTheProjectsFolder)
{
    // Only paths are compared, so neither the folders nor the files need to exist.
    const auto projects = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Projects");
    const auto inside = projects.getChildFile("Groove.ovra").getFullPathName();
    const auto outside = juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .getChildFile("elsewhere")
                             .getChildFile("Groove.ovra")
                             .getFullPathName();
    EXPECT_EQ(diskLinesAsText(ovra::frontpanel::savedLines(inside, projects)), std::vector<std::string>{"Saved Groove"});
    // An empty path still gives one line, with nothing after the blank.
    EXPECT_EQ(diskLinesAsText(ovra::frontpanel::savedLines("", projects)), std::vector<std::string>{"Saved "});
    const auto lines = ovra::frontpanel::savedLines(outside, projects);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Saved Groove");
    // The second line is the file name with its extension, which the first line leaves out.
    EXPECT_EQ(lines[1], "Groove.ovra");
}

TEST(DiskPagesProjectList, NineLoadsTheSelectedFileOrOpensTheBrowserAndZeroCloses)
{
    using Action = ovra::frontpanel::ProjectListKey::Action;
    // The inputs of one key press, then the expected action and file index; -1 stands for no file.
    struct Case
    {
        int digit, selected, files;
        bool browse, saving;
        Action action;
        int index;
    };
    // With the browser offered, row 0 opens it and files start at row 1, so row 3 loads index 2
    // and row 4 is past the end. Without it the row is the index: row 2 loads index 2 and row 3
    // does nothing. A running save blocks nine but not zero, so the list can still be closed.
    // Other digits do nothing.
    const Case cases[] = {
        {9, 0, 3, true, false, Action::browse, -1},  {9, 1, 3, true, false, Action::load, 0},
        {9, 3, 3, true, false, Action::load, 2},     {9, 4, 3, true, false, Action::none, -1},
        {9, 0, 3, false, false, Action::load, 0},    {9, 2, 3, false, false, Action::load, 2},
        {9, 3, 3, false, false, Action::none, -1},   {9, 0, 0, false, false, Action::none, -1},
        {9, 0, 3, true, true, Action::none, -1},     {9, 1, 3, false, true, Action::none, -1},
        {0, 1, 3, true, false, Action::close, -1},   {0, 1, 3, true, true, Action::close, -1},
        {5, 1, 3, true, false, Action::none, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "digit " << c.digit << " selected " << c.selected << " browse "
                                        << c.browse << " saving " << c.saving);
        const auto key = ovra::frontpanel::projectListKey(c.digit, c.selected, c.files, c.browse, c.saving);
        EXPECT_EQ(key.action, c.action);
        EXPECT_EQ(key.fileIndex, c.index);
    }
}

TEST(DiskPagesLoad, AFinishedLoadNamesTheProjectThenItsNotesAndRepairsInFourLinesAtMost)
{
    // The name, the number of repaired values and two notes go in; empty notes and a count of 0
    // add no line.
    struct Case
    {
        const char* name;
        int repaired;
        const char* note1;
        const char* note2;
        std::vector<std::string> lines;
    };
    // The fifth case fixes the order when everything is present: name, first note, repairs, second
    // note.
    const Case cases[] = {
        {"Groove", 0, "", "", {"Loaded Groove"}},
        {"AVeryLongProjectName", 0, "", "", {"Loaded AVeryLongPr~"}},
        {"Groove", 3, "", "", {"Loaded Groove", "3 values fixed"}},
        {"Groove", 0, "2 missing", "", {"Loaded Groove", "2 missing"}},
        {"Groove", 1, "2 missing", "Old file", {"Loaded Groove", "2 missing", "1 values fixed", "Old file"}},
        {"Groove", 0, "", "Old file", {"Loaded Groove", "Old file"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(diskLinesAsText(ovra::frontpanel::loadedLines(c.name, c.repaired, c.note1, c.note2)), c.lines);
    }
}

TEST(DiskPagesExport, TheProgressPageShowsTheCaptureStateOrTheRenderingBar)
{
    // The state carries both mode and time: -2 is finishing, -1 rendering, 0 waiting for play, and
    // a positive number is recording time plus one.
    struct Case
    {
        long long state;
        float progress;
        std::vector<std::string> rows;
    };
    // State 62 means 61 seconds, shown as 01:01, and 6001 means 6000 seconds, where the minutes
    // grow to three digits. Just the rendering state shows the progress: 0.25 of 18 places is 4.5,
    // which fills 4.
    const Case cases[] = {
        {-2, 0.0f, {"C:Bounce", "C:Finishing...", "C:Song 1", "L:0=Cancel"}},
        {0, 0.0f, {"C:Bounce", "C:Press Play", "C:Song 1", "L:0=Cancel"}},
        {1, 0.0f, {"C:Bounce", "C:REC 00:00", "C:Song 1", "L:0=Cancel"}},
        {62, 0.0f, {"C:Bounce", "C:REC 01:01", "C:Song 1", "L:0=Cancel"}},
        {6001, 0.0f, {"C:Bounce", "C:REC 100:00", "C:Song 1", "L:0=Cancel"}},
        {-1, 0.25f, {"C:Bounce", "L:[####..............]", "C:Song 1", "L:0=Cancel"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(ovra::test::pageRowsText(
                      ovra::frontpanel::exportProgressRows("Bounce", "Song 1", c.state, c.progress)),
                  c.rows);
    }
    // Row 2 is the detail, cut to 18 characters with "~" as the last one.
    EXPECT_EQ(ovra::test::pageRowsText(
                  ovra::frontpanel::exportProgressRows("Bounce", "A detail of many words here", -1, 0.0f))[2],
              "C:A detail of many ~");
}

TEST(DiskPagesExport, AFinishedExportNamesTheFileCutToElevenAndItsDetail)
{
    EXPECT_EQ(diskLinesAsText(ovra::frontpanel::exportedLines("Song", "")), std::vector<std::string>{"Exported Song"});
    // Eleven characters fit uncut: with "Exported " before them they make a line of 20.
    EXPECT_EQ(diskLinesAsText(ovra::frontpanel::exportedLines("ElevenChars", "44.1 kHz")),
              (std::vector<std::string>{"Exported ElevenChars", "44.1 kHz"}));
    // Twelve are too many, so ten remain and "~" takes the eleventh place. The detail is cut at 20
    // characters without a mark.
    EXPECT_EQ(diskLinesAsText(ovra::frontpanel::exportedLines("TwelveCharsX", "a detail longer than twenty")),
              (std::vector<std::string>{"Exported TwelveChar~", "a detail longer than"}));
}
