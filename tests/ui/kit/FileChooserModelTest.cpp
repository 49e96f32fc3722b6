// The program's file chooser without a window: it lists a folder of names from other systems
// (lone Latin-1 and CP-1252 bytes, Shift-JIS, overlong forms) beside ordinary ones by showing the
// ordinary ones and counting the others, puts folders first, matches the request's patterns,
// goes into folders and up, and answers with the file chosen or named, asking before a save
// replaces a file.
#include "ui/kit/FileChooserModel.h"

#include "support/OddFileNames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ovra::test
{
namespace
{
using Model = ui::FileChooserModel;
using Step = Model::Step;
using Request = ui::ShellDialogs::FileRequest;

// Lists the names in row order, so comparing the result checks the sorting as well as the
// contents. toStdString gives UTF-8 bytes, which lets a shown name be compared with the very bytes
// its file was made with.
std::vector<std::string> shownNames(const Model& model)
{
    std::vector<std::string> names;
    for (const auto& entry : model.entries())
        names.push_back(entry.name.toStdString());
    return names;
}

// Makes the parent folders first, so a nested path such as Projects/Live/set.ovra needs no other
// setup. A failed ASSERT here returns from this helper only: the calling test is marked failed but
// runs on.
void makeFile(const juce::File& file)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("x"));
}

// Compares raw bytes, so it also works on names that are not valid text. The size check has to
// come first: for a text shorter than the ending, the unsigned subtraction would wrap round.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(FileChooserModel, ShowsTheNamesThatAreTextAndCountsTheOthers)
{
    TempFolder temp;
    std::vector<std::string> textNames;
    int notTextWav = 0;
    int notText = 0;
    for (const auto& name : oddFileNames(".wav"))
    {
        SCOPED_TRACE(name.what);
        ASSERT_TRUE(makeOddFile(temp.path(), name.bytes));
        if (name.text)
            textNames.push_back(name.bytes);
        else
        {
            ++notText;
            // Names that are not text are counted only where the request's patterns match them, so
            // those ending in .wav need a count of their own for the .wav cases below.
            notTextWav += endsWith(name.bytes, ".wav") ? 1 : 0;
        }
    }
    // Folders of such names too: a folder is counted whatever the patterns.
    ASSERT_TRUE(makeOddFolder(temp.path(), "\xc0 dossier"));
    // The one folder here whose name can be shown. It heads every expected list, even where the
    // patterns match no file.
    ASSERT_TRUE(makeOddFolder(temp.path(), "Samples"));
    // The names were gathered in the order they were made, while the model sorts its files.
    // compareNatural gives the same order as the list, with runs of digits compared as numbers.
    std::sort(textNames.begin(), textNames.end(),
              [](const std::string& a, const std::string& b)
              { return juce::String::fromUTF8(a.c_str()).compareNatural(juce::String::fromUTF8(b.c_str())) < 0; });

    struct Case
    {
        const char* patterns;
        int leftOut;
    };
    // The 1 added in each case is the folder "\xc0 dossier". Empty patterns match every file, as
    // "*" does. "*.aif" matches no file at all, so only that folder is left out and the notice
    // takes its singular form.
    const Case cases[] = {
        {"*", notText + 1},
        {"", notText + 1},
        {"*.wav", notTextWav + 1},
        {"*.ovra;*.wav", notTextWav + 1},
        {"*.aif", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.patterns);
        // The request's values are, in order: title, starting place, patterns, whether it saves,
        // whether it warns before replacing, and whether it chooses folders.
        Model model({"Open", temp.path(), c.patterns, false, false, false});
        ASSERT_TRUE(model.folderReadable());
        EXPECT_EQ(model.namesLeftOut(), c.leftOut);
        EXPECT_EQ(model.notice(), juce::String(c.leftOut) + (c.leftOut == 1 ? " name cannot be shown" : " names cannot be shown"));
        auto expected = std::vector<std::string>{"Samples"};
        if (juce::String(c.patterns) != "*.aif")
            expected.insert(expected.end(), textNames.begin(), textNames.end());
        // Every name shown is the very bytes of an entry that is text, and every such entry is shown.
        EXPECT_EQ(shownNames(model), expected);
        for (const auto& entry : model.entries())
        {
            // The file behind a row must lead back to the entry on disk. If a name changed its
            // bytes on the way through the model, it would still look right in the list but point
            // at nothing.
            EXPECT_TRUE(entry.file.exists()) << entry.name;
        }
    }
    Model folders({"Choose", temp.path(), "*.wav", false, false, true});
    EXPECT_EQ(shownNames(folders), std::vector<std::string>{"Samples"});
    EXPECT_EQ(folders.namesLeftOut(), 1) << "a folder chooser counts only the folders";
    EXPECT_EQ(folders.notice(), "1 name cannot be shown");
}

TEST(FileChooserModel, FoldersFirstThenTheFilesOfThePatternsEachByName)
{
    TempFolder temp;
    // Each name tests a rule: "take 9" comes before "take 10" because numbers sort by value,
    // "A.wav" before "b.ovra" and "alpha" before "Zeta" because case is ignored, and names
    // starting with a dot are not listed.
    for (const char* name : {"b.ovra", "A.wav", "c.txt", "take 10.wav", "take 9.wav", ".hidden.ovra"})
        makeFile(temp.file(name));
    for (const char* name : {"Zeta", "alpha", ".git"})
        ASSERT_TRUE(temp.file(name).createDirectory());
    // This link matches "*.ovra" but its target does not exist. It must be neither listed nor
    // counted among the names left out.
    ASSERT_TRUE(temp.file("nowhere.ovra").createSymbolicLink(temp.file("gone"), true)); // leads nowhere

    struct Case
    {
        const char* patterns;
        bool folders;
        std::vector<std::string> shown;
    };
    // Patterns match whatever the case, so "*.OVRA" finds b.ovra. Folders stay listed when no file
    // matches, so the user can still move on from there. A folder chooser lists no files, even
    // those its patterns match.
    const Case cases[] = {
        {"*.ovra;*.wav", false, {"alpha", "Zeta", "A.wav", "b.ovra", "take 9.wav", "take 10.wav"}},
        {"*.OVRA", false, {"alpha", "Zeta", "b.ovra"}},
        {"", false, {"alpha", "Zeta", "A.wav", "b.ovra", "c.txt", "take 9.wav", "take 10.wav"}},
        {"*.sp12;*.hfe", false, {"alpha", "Zeta"}},
        {"*.ovra", true, {"alpha", "Zeta"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.patterns) + (c.folders ? " folders" : ""));
        Model model({"Open", temp.path(), c.patterns, false, false, c.folders});
        EXPECT_EQ(shownNames(model), c.shown);
        // Hidden entries, the dead link and files outside the patterns are skipped without being
        // counted: the count is for names that cannot be shown as text.
        EXPECT_EQ(model.namesLeftOut(), 0);
        EXPECT_EQ(model.notice(), "");
        // Both visible folders appear in every case. The ASSERT also keeps the index below from
        // reading an empty list.
        ASSERT_GE(model.entries().size(), 2u);
        EXPECT_TRUE(model.entries()[0].isFolder);
    }
}

TEST(FileChooserModel, StartsWhereTheRequestPointsAndGoesUpAndIn)
{
    TempFolder temp;
    makeFile(temp.file("Projects/Live/set.ovra"));
    const auto projects = temp.file("Projects");
    const auto live = temp.file("Projects/Live");

    struct Case
    {
        const char* what;
        Request request;
        juce::File folder;
        juce::String typed;
        juce::String selected;
    };
    // The start is the nearest folder that exists. For Projects/a/b/c.ovra neither a nor b exists,
    // so the model opens in Projects and keeps only the last part, c.ovra, as the typed name. When
    // opening, an existing file is selected instead of typed; an empty file leads to the home
    // folder.
    const Case cases[] = {
        {"a folder", {"Open", projects, "*.ovra", false, false, false}, projects, "", ""},
        {"a file", {"Open", live.getChildFile("set.ovra"), "*.ovra", false, false, false}, live, "", "set.ovra"},
        {"a file to save", {"Save", live.getChildFile("new.ovra"), "*.ovra", true, true, false}, live, "new.ovra", ""},
        {"a path below nothing that exists",
         {"Save", projects.getChildFile("a/b/c.ovra"), "*.ovra", true, true, false},
         projects,
         "c.ovra",
         ""},
        {"nothing", {"Open", juce::File(), "*.ovra", false, false, false},
         juce::File::getSpecialLocation(juce::File::userHomeDirectory), "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Model model(c.request);
        EXPECT_EQ(model.folder(), c.folder);
        // A selected row of -1 means no selection, so the row is checked before it is used as an
        // index.
        EXPECT_EQ(model.typedName(), c.typed);
        EXPECT_EQ(model.selectedRow() >= 0 ? model.entries()[(size_t)model.selectedRow()].name : juce::String(),
                  c.selected);
    }

    Model model({"Open", live, "*.ovra", false, false, false});
    ASSERT_TRUE(model.goUp());
    EXPECT_EQ(model.folder(), projects);
    ASSERT_GE(model.selectedRow(), 0);
    EXPECT_EQ(model.entries()[(size_t)model.selectedRow()].name, "Live") << "the folder it came from is selected";
    // Going in refills the entries, so row numbers from the old list no longer apply. That is why
    // the selection is back at -1 afterwards, although the new folder has a row 0.
    const auto in = model.activate(model.selectedRow());
    EXPECT_EQ(in.step, Step::wentIn);
    EXPECT_EQ(model.folder(), live);
    EXPECT_EQ(shownNames(model), std::vector<std::string>{"set.ovra"});
    EXPECT_EQ(model.selectedRow(), -1);

    // The root has no parent: goUp answers false and leaves the folder as it was.
    EXPECT_TRUE(model.goTo(juce::File("/")));
    EXPECT_FALSE(model.canGoUp());
    EXPECT_FALSE(model.goUp());
    EXPECT_EQ(model.folder(), juce::File("/"));
    EXPECT_FALSE(model.goTo(live.getChildFile("set.ovra"))) << "a file is no folder to go to";
}

TEST(FileChooserModel, OpenAndFolderChoosersAnswerWithTheEntry)
{
    TempFolder temp;
    makeFile(temp.file("kick.wav"));
    ASSERT_TRUE(temp.file("Drums").createDirectory());

    Model open({"Load", temp.path(), "*.wav", false, false, false});
    EXPECT_EQ(open.actionText(), "Open");
    ASSERT_EQ(shownNames(open), (std::vector<std::string>{"Drums", "kick.wav"}));
    // An open chooser needs a selected row. Without one the action is disabled, and accept called
    // anyway does nothing.
    EXPECT_FALSE(open.canAccept());
    EXPECT_EQ(open.accept().step, Step::none);
    // Folders come first, so row 0 is Drums and row 1 is kick.wav.
    open.select(1);
    EXPECT_TRUE(open.canAccept());
    auto answer = open.accept();
    EXPECT_EQ(answer.step, Step::chosen);
    EXPECT_EQ(answer.file, temp.file("kick.wav"));
    answer = open.activate(1);
    EXPECT_EQ(answer.step, Step::chosen);
    EXPECT_EQ(answer.file, temp.file("kick.wav"));
    open.select(0);
    EXPECT_EQ(open.accept().step, Step::wentIn) << "the action on a folder goes into it";
    EXPECT_EQ(open.folder(), temp.file("Drums"));
    // The model is now inside the empty Drums folder, so row 5 is past the end and must be
    // answered with none.
    EXPECT_EQ(open.activate(5).step, Step::none);

    Model folders({"Add Folder", temp.path(), "", false, false, true});
    EXPECT_EQ(folders.actionText(), "Choose");
    EXPECT_TRUE(folders.canAccept());
    answer = folders.accept();
    EXPECT_EQ(answer.step, Step::chosen);
    EXPECT_EQ(answer.file, temp.path()) << "nothing selected: the folder it is in";
    folders.select(0);
    answer = folders.accept();
    EXPECT_EQ(answer.step, Step::chosen);
    EXPECT_EQ(answer.file, temp.file("Drums"));
    // In a folder chooser the two ways differ: accept answers with the selected folder, while
    // activate opens it to show what is inside.
    EXPECT_EQ(folders.activate(0).step, Step::wentIn) << "a double-click goes into the folder";
}

TEST(FileChooserModel, SaveNamesAFileAndAsksBeforeReplacingOne)
{
    TempFolder temp;
    makeFile(temp.file("old.ovra"));
    ASSERT_TRUE(temp.file("Sets").createDirectory());

    struct Case
    {
        const char* typed;
        bool warn;
        Step step;
        juce::File file;
    };
    // Blanks around a name are trimmed, so "   " counts as empty and gives nothing to accept. A
    // name that leads to an existing folder, ".." included, moves there instead of saving. An
    // existing file is asked about only when the request wants the warning.
    const Case cases[] = {
        {"new.ovra", true, Step::chosen, temp.file("new.ovra")},
        {"  spaced.ovra ", true, Step::chosen, temp.file("spaced.ovra")},
        {"old.ovra", true, Step::confirmOverwrite, temp.file("old.ovra")},
        {"old.ovra", false, Step::chosen, temp.file("old.ovra")},
        {"Sets", true, Step::wentIn, temp.file("Sets")},
        {"..", true, Step::wentIn, temp.path().getParentDirectory()},
        {"", true, Step::none, juce::File()},
        {"   ", true, Step::none, juce::File()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("\"") + c.typed + (c.warn ? "\" warning" : "\""));
        // A fresh model for each case, since a case that goes into a folder leaves its model
        // somewhere else.
        Model model({"Save Project", temp.path(), "*.ovra", true, c.warn, false});
        EXPECT_EQ(model.actionText(), "Save");
        EXPECT_TRUE(model.naming());
        model.setTypedName(c.typed);
        // Checked before accept, because accept can change the answer: going into a folder clears
        // the typed name.
        EXPECT_EQ(model.canAccept(), c.step != Step::none);
        const auto answer = model.accept();
        EXPECT_EQ(answer.step, c.step);
        if (c.step == Step::wentIn)
        {
            EXPECT_EQ(model.folder(), c.file);
            EXPECT_EQ(model.typedName(), "") << "a name that led to a folder is no file's name";
        }
        else
            EXPECT_EQ(answer.file, c.file);
        if (c.step == Step::confirmOverwrite)
        {
            // The model remembers which file it asked about, so agreeing needs no argument and
            // gives the same file that accept reported.
            const auto agreed = model.confirmOverwrite();
            EXPECT_EQ(agreed.step, Step::chosen);
            EXPECT_EQ(agreed.file, c.file);
        }
    }

    // A file picked in the list types its name; a double-click on it saves over it, asking first.
    Model model({"Save Project", temp.path(), "*.ovra", true, true, false});
    ASSERT_EQ(shownNames(model), (std::vector<std::string>{"Sets", "old.ovra"}));
    model.select(1);
    EXPECT_EQ(model.typedName(), "old.ovra");
    model.select(0);
    EXPECT_EQ(model.typedName(), "old.ovra") << "a folder picked keeps the name typed";
    const auto answer = model.activate(1);
    EXPECT_EQ(answer.step, Step::confirmOverwrite);
    EXPECT_EQ(answer.file, temp.file("old.ovra"));
    Model nothingAsked({"Save Project", temp.path(), "*.ovra", true, false, false});
    // With no question pending there is nothing to agree to, so confirmOverwrite must not choose a
    // file.
    EXPECT_EQ(nothingAsked.confirmOverwrite().step, Step::none);
}
} // namespace
} // namespace ovra::test
