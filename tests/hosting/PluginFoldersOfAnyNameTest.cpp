// Plug-in folders holding names from other systems: "Scan for plugins" lists ~/.vst3 with
// readme files named in Latin-1 beside the bundles (the framework's search wrote past the end of
// its copy of such a name), counts what it passes over, and finds a plug-in in a scan folder whose
// own name is not text; the scan folders, the blacklist and the crash marker keep such paths, and
// paths with line breaks, as the system's bytes.
#include "hosting/CrashMarkerFile.h"
#include "hosting/PluginSettings.h"
#include "hosting/ScanRunner.h"
#include "platform/FolderLinks.h"
#include "platform/SettingsFolder.h"
#include "platform/StoredPath.h"
#include "platform/Utf8Text.h"

#include "support/OddFileNames.h"
#include "support/PluginFixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct PluginFolders : ::testing::Test
{
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment home{"HOME", temp.file("home").getFullPathName().toRawUTF8()};
    ovra::test::ScopedEnvironment settingsFolder{ovra::platform::settingsFolderOverrideVariable,
                                                 temp.file("settings").getFullPathName().toRawUTF8()};
    juce::File settingsFile = temp.file("settings/daw-Ovra.settings");
};

juce::StringArray itemsOf(const std::vector<ovra::ScanWork>& work)
{
    juce::StringArray items;
    for (const auto& share : work)
        items.addArray(share.items);
    return items;
}

TEST_F(PluginFolders, AScanOfFoldersHoldingOddNamesFindsThePluginsAndCountsTheRest)
{
    const auto userFolder = temp.file("home/.vst3");
    ASSERT_TRUE(userFolder.createDirectory());
    const auto gain = userFolder.getChildFile("OvraTestGain.vst3");
    ASSERT_TRUE(ovra::test::gainFixture().copyDirectoryTo(gain));
    int oddNames = 0;
    for (const auto& name : ovra::test::oddFileNames(".txt"))
    {
        const auto readme = "Lisez-moi " + name.bytes.substr(0, 200);
        ASSERT_TRUE(ovra::test::makeOddFile(userFolder, readme, "x", 1));
        if (!ovra::platform::utf8TextFromBytes(readme.data(), readme.size()))
            ++oddNames;
    }
    // A folder of such a name inside: passed over whole, counted once.
    ASSERT_TRUE(ovra::test::makeOddFolder(userFolder, "Caf\xe9"));
    ASSERT_TRUE(ovra::test::makeOddFile(userFolder, "Caf\xe9/readme \xe9.txt"));
    ++oddNames;

    // A scan folder whose own name is not text, chosen by the user.
    ASSERT_TRUE(ovra::test::makeOddFolder(temp.path(), "Synths \xe9"));
    const auto scanFolder = ovra::test::oddPathIn(temp.path(), "Synths \xe9");
    const auto scanFolderFile = ovra::platform::usablePathOfBytes(scanFolder).file;
    ASSERT_TRUE(scanFolderFile.isDirectory());
    ASSERT_TRUE(ovra::test::synthFixture().copyDirectoryTo(scanFolderFile.getChildFile("OvraTestSynth.vst3")));
    ASSERT_TRUE(ovra::test::makeOddFile(scanFolderFile, "\x83\x54\x83\x93.txt"));
    ++oddNames;

    {
        ovra::PluginSettings settings(settingsFile);
        settings.setScanConfig({{ovra::platform::storedPathText(scanFolderFile)}, {}});
        ovra::ScanRunner runner(settings);
        int notText = -1;
        const auto items = itemsOf(runner.collectWork(false, &notText));
        EXPECT_TRUE(items.contains(gain.getFullPathName())) << items.joinIntoString("\n");
        const auto synth = scanFolderFile.getChildFile("OvraTestSynth.vst3").getFullPathName();
        EXPECT_TRUE(items.contains(synth)) << items.joinIntoString("\n");
        EXPECT_EQ(notText, oddNames);

        // The scanner children load both, the one through its folder's link too.
        ovra::test::ProgramTransports transports(1);
        const std::vector<ovra::ScanWork> work{{"VST3", juce::StringArray(gain.getFullPathName(), synth)}};
        const auto result = runner.runWork(work, transports.pointers, ovra::ScanRunner::itemTimeoutMs,
                                           ovra::ScanRunner::relaunchLimit, {});
        EXPECT_EQ(result.found, 2);
        EXPECT_EQ(result.failed, 0) << result.failedItems.joinIntoString(", ");
    }
    ASSERT_TRUE(ovra::platform::utf8TextOfFile(settingsFile).has_value()) << "the settings file stays text";

    // A later run: the scan folder is the system's path, and the plug-in in it is found again.
    ovra::PluginSettings later(settingsFile);
    ASSERT_EQ(later.searchPaths().size(), 1);
    EXPECT_EQ(ovra::platform::pathBytesOfStored(later.searchPaths()[0]), scanFolder);
    bool synthKnown = false;
    for (const auto& type : later.knownPlugins().getTypes())
        if (type.name.contains("Synth"))
        {
            synthKnown = true;
            EXPECT_TRUE(juce::File(type.fileOrIdentifier).isDirectory()) << type.fileOrIdentifier;
            EXPECT_EQ(ovra::platform::pathBytesOf(juce::File(type.fileOrIdentifier)), scanFolder + "/OvraTestSynth.vst3");
        }
    EXPECT_TRUE(synthKnown);
}

// A plug-in's path with a line break, or bytes that are not text, is one entry of the blacklist
// and of the crash marker like any other, and comes back as it went in.
TEST_F(PluginFolders, ListsOfPluginPathsKeepLineBreaksAndOddBytes)
{
    ASSERT_TRUE(ovra::test::makeOddFolder(temp.path(), "Caf\xe9"));
    const auto odd = ovra::platform::usablePathOfBytes(ovra::test::oddPathIn(temp.path(), "Caf\xe9")).file;
    ASSERT_TRUE(odd.isDirectory());
    const juce::StringArray items{"/plugins/two\nlines.vst3", "/plugins/carriage\rreturn.vst3",
                                  odd.getChildFile("Odd.vst3").getFullPathName(), "/plugins/100%.vst3"};
    {
        ovra::PluginSettings settings(settingsFile);
        for (const auto& item : items)
            settings.blacklistPlugin(item);
        settings.setScanConfig({{"/folder/with\na break", ovra::platform::storedPathText(odd)}, {}});
        for (const auto& item : items)
            EXPECT_TRUE(settings.isBlacklisted(item)) << item;
    }
    ASSERT_TRUE(ovra::platform::utf8TextOfFile(settingsFile).has_value());
    ovra::PluginSettings later(settingsFile);
    for (const auto& item : items)
        EXPECT_TRUE(later.isBlacklisted(item)) << item;
    EXPECT_EQ(later.blacklistCopy().size(), items.size());
    ASSERT_EQ(later.searchPaths().size(), 2);
    EXPECT_EQ(ovra::platform::pathBytesOfStored(later.searchPaths()[0]), std::string("/folder/with\na break"));
    EXPECT_EQ(ovra::platform::fileOfStoredPath(later.searchPaths()[1]).file, odd);

    const auto marker = temp.file("marker.txt");
    for (const auto& item : items)
        ovra::hosted::crashmarker::appendEntry(marker, item);
    ASSERT_TRUE(ovra::platform::utf8TextOfFile(marker).has_value()) << "the marker stays text";
    EXPECT_EQ(ovra::hosted::crashmarker::readEntries(marker), items);
    ovra::hosted::crashmarker::removeEntries(marker, juce::StringArray(items[0], items[2]));
    EXPECT_EQ(ovra::hosted::crashmarker::readEntries(marker), juce::StringArray(items[1], items[3]));
}
} // namespace
