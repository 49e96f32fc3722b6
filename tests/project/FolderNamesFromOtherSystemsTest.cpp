// A folder of names written on other systems (Latin-1, CP-1252, Shift-JIS, lone continuation
// bytes, overlong forms, names of 255 bytes) through every listing of the program: each lists the
// names that are text and passes over, or counts, the others. The framework's directory iterator
// wrote past the end of its copy of such a name (seen under the address checker), so these run
// with it too.
#include "hosting/CreationTrials.h"
#include "library/LibraryFolderWalk.h"
#include "platform/FolderListing.h"
#include "project/AutosaveController.h"
#include "project/ContentHash.h"
#include "project/FileNames.h"
#include "project/IncomingProjectRouter.h"
#include "project/LegacyImport.h"
#include "project/ProjectFolders.h"
#include "project/SampleStore.h"

#include "support/OddFileNames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

namespace
{
using ovra::test::oddFileNames;

// A folder holding every odd name with the extension, as files, and the same names (cut to fit)
// as folders holding one such file each.
juce::File oddFolder(const juce::File& folder, const std::string& extension)
{
    folder.createDirectory();
    for (const auto& name : oddFileNames(extension))
    {
        ovra::test::makeOddFile(folder, name.bytes, "x", 1);
        const auto sub = "dir " + name.bytes.substr(0, 200);
        ovra::test::makeOddFolder(folder, sub);
        ovra::test::makeOddFile(folder, sub + "/" + name.bytes.substr(0, 40) + extension, "x", 1);
    }
    return folder;
}

int notTextNamesEndingWith(const std::string& extension)
{
    int count = 0;
    for (const auto& name : oddFileNames(extension))
        if (!name.text && name.bytes.size() >= extension.size() &&
            name.bytes.compare(name.bytes.size() - extension.size(), extension.size(), extension) == 0)
            ++count;
    return count;
}

int textNamesEndingWith(const std::string& extension)
{
    int count = 0;
    for (const auto& name : oddFileNames(extension))
        if (name.text)
            ++count;
    return count;
}

struct Listing
{
    const char* what;
    std::function<void(const juce::File& temp)> run;
};

// Every listing the program makes, each over a folder of odd names.
std::vector<Listing> listings()
{
    return {
        {"the library's folder walk (imports, the reconcile at start)",
         [](const juce::File& temp)
         {
             const auto root = oddFolder(temp.getChildFile("Samples"), ".wav");
             int skipped = 0;
             int notText = 0;
             const auto found = ovra::library::collectAudioFiles(root, true, skipped, {}, &notText);
             // Every text name, at the top and in the folders whose names are text.
             EXPECT_GE(found.size(), textNamesEndingWith(".wav"));
             for (const auto& path : found)
                 EXPECT_TRUE(juce::File(path).existsAsFile()) << path;
             // Each name that is not text, files and folders alike, counted once.
             EXPECT_GE(notText, notTextNamesEndingWith(".wav"));
             EXPECT_GE(skipped, notText);
             int shallowSkipped = 0;
             int shallowNotText = 0;
             ovra::library::collectAudioFiles(root, false, shallowSkipped, {}, &shallowNotText);
             EXPECT_EQ(shallowNotText, 12) << "the names of files at the top that are not text";
         }},
        {"the projects listing (Open Recent)",
         [](const juce::File& temp)
         {
             const auto folder = oddFolder(temp.getChildFile("Projects"), ".ovra");
             int notText = 0;
             const auto found = ovra::project::listProjectFiles(folder, &notText);
             EXPECT_EQ(found.size(), textNamesEndingWith(".ovra"));
             EXPECT_EQ(notText, notTextNamesEndingWith(".ovra"));
         }},
        {"a hundred projects of such names",
         [](const juce::File& temp)
         {
             const auto folder = temp.getChildFile("Many");
             folder.createDirectory();
             for (int i = 0; i < 100; ++i)
                 ovra::test::makeOddFile(folder, "\xc0 la carte " + std::to_string(i) + "\x80.ovra");
             int notText = 0;
             EXPECT_TRUE(ovra::project::listProjectFiles(folder, &notText).isEmpty());
             EXPECT_EQ(notText, 100);
         }},
        {"the legacy projects listing",
         [](const juce::File& temp)
         {
             const auto folder = oddFolder(temp.getChildFile("Legacy"), ".ovra");
             EXPECT_TRUE(ovra::project::findLegacyProjects(folder).isEmpty()) << "none of them is an archive";
         }},
        {"the sample store",
         [](const juce::File& temp)
         {
             const auto folder = oddFolder(temp.getChildFile("Store"), ".wav");
             const auto hash = juce::String::repeatedString("ab", 16);
             ASSERT_TRUE(ovra::project::isValidContentHash(hash));
             ASSERT_TRUE(folder.getChildFile(hash + ".wav").replaceWithText("x"));
             const auto rows = ovra::project::SampleStore::listEntries(folder.getFullPathName());
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0].hash, hash);
         }},
        {"the autosave snapshots",
         [](const juce::File& temp)
         {
             const auto folder = oddFolder(temp.getChildFile("autosave"), ".ovra");
             ovra::project::AutosaveController::findRecoverableSnapshots(folder, temp);
             ovra::project::AutosaveController::pruneStaleSnapshots(folder, 0.0);
             for (const auto& name : oddFileNames(".ovra"))
                 EXPECT_TRUE(ovra::test::oddEntryExists(folder, name.bytes)) << "not the program's own: " << name.what;
         }},
        {"the staging sweeps",
         [](const juce::File& temp)
         {
             const auto folder = oddFolder(temp.getChildFile("Sweep"), ".ovra");
             // A staging file of a process that is gone, beside the odd names: only it goes.
             const auto staging = folder.getChildFile(ovra::project::stagingFileName("Beat.ovra", 999999, 7));
             ASSERT_TRUE(staging.replaceWithText("half"));
             EXPECT_EQ(ovra::project::deleteStaleExportTempFiles(folder, 0.0), 1);
             EXPECT_FALSE(staging.exists());
             for (const auto& name : oddFileNames(".ovra"))
                 EXPECT_TRUE(ovra::test::oddEntryExists(folder, name.bytes)) << name.what;

             // A killed save's private folder, whatever it holds, goes whole.
             const auto tempRoot = temp.getChildFile("tmp");
             oddFolder(tempRoot.getChildFile("ovra-save-dead"), ".wav");
             EXPECT_EQ(ovra::project::deleteStaleSaveFolders(tempRoot, 0.0), 1);
             EXPECT_FALSE(tempRoot.getChildFile("ovra-save-dead").exists());
         }},
        {"an incoming project's folder",
         [](const juce::File& temp)
         {
             // A folder that holds only names that are not text is not empty.
             const auto folder = temp.getChildFile("incoming");
             ASSERT_TRUE(folder.createDirectory());
             ASSERT_TRUE(ovra::test::makeOddFile(folder, "\xc0 la carte.ovra"));
             ovra::project::IncomingProjectRouter::discardIncomingCopy(folder);
             EXPECT_TRUE(folder.isDirectory());
             EXPECT_TRUE(ovra::test::oddEntryExists(folder, "\xc0 la carte.ovra"));
         }},
        {"a plug-in bundle's stamp",
         [](const juce::File& temp)
         {
             const auto bundle = oddFolder(temp.getChildFile("Odd.vst3"), ".so");
             const auto before = ovra::hosted::CreationTrials::fileStamp(bundle.getFullPathName());
             EXPECT_TRUE(before.isNotEmpty());
             EXPECT_EQ(ovra::hosted::CreationTrials::fileStamp(bundle.getFullPathName()), before);
             ASSERT_TRUE(ovra::test::makeOddFile(bundle, "new \xe9.so"));
             EXPECT_NE(ovra::hosted::CreationTrials::fileStamp(bundle.getFullPathName()), before)
                 << "a file of such a name changes the stamp too";
         }},
    };
}

TEST(FolderNamesFromOtherSystems, EveryListingListsTextNamesAndCountsOrPassesOverTheRest)
{
    for (const auto& listing : listings())
    {
        SCOPED_TRACE(listing.what);
        ovra::test::TempFolder temp;
        listing.run(temp.path());
    }
}
} // namespace
