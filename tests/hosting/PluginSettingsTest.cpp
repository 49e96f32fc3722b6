#include "hosting/PluginSettings.h"
#include "hosting/CrashMarkerFile.h"
#include "hosting/KnownPluginTypes.h"
#include "platform/SettingsFileAccess.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/StoredPath.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using ovra::PluginSettings;

const juce::String unitSeparator = juce::String::charToString((juce::juce_wchar)0x1F);

// A settings file written the way the program writes it, with the given values.
void writeSettings(const juce::File& file, const juce::StringPairArray& values)
{
    juce::PropertiesFile properties(file, ovra::platform::settingsFileOptions());
    for (const auto& key : values.getAllKeys())
        properties.setValue(key, values[key]);
    ASSERT_TRUE(ovra::platform::savePropertiesFile(properties, file, "Test"));
}

juce::String valueIn(const juce::File& file, const juce::String& key)
{
    juce::PropertiesFile properties(file, ovra::platform::settingsFileOptions());
    return properties.getValue(key);
}

juce::PluginDescription describedPlugin(const juce::String& name, const juce::String& file)
{
    juce::PluginDescription description;
    description.name = name;
    description.manufacturerName = "Maker";
    description.pluginFormatName = "VST3";
    description.fileOrIdentifier = file;
    description.uniqueId = name.hashCode();
    return description;
}

TEST(PluginSettings, FavouriteKeysAreTrimmedLowerCasedAndJoinedByTheUnitSeparator)
{
    EXPECT_EQ(PluginSettings::favouriteKey("  Foo Audio ", "Bar Synth"),
              "foo audio" + unitSeparator + "bar synth");
    // A line break in a name would split the stored list: it counts as a blank.
    EXPECT_EQ(PluginSettings::favouriteKey("A\r\nB", "C\n"), "a  b" + unitSeparator + "c");
}

TEST(PluginSettings, AFileWithoutItsKeysLoadsEmpty)
{
    ovra::test::TempFolder folder;
    PluginSettings settings(folder.file("daw-Ovra.settings"));
    EXPECT_EQ(settings.knownPlugins().getNumTypes(), 0);
    EXPECT_TRUE(settings.blacklist().isEmpty());
    EXPECT_TRUE(settings.favourites().isEmpty());
    EXPECT_TRUE(settings.searchPaths().isEmpty());
    EXPECT_TRUE(settings.enabledFormats().isEmpty());
    EXPECT_FALSE(settings.scanOffered());
    ASSERT_EQ(settings.formatManager().getNumFormats(), 1);
    EXPECT_EQ(settings.formatManager().getFormat(0)->getName(), "VST3");
}

TEST(PluginSettings, ListsDropBlankLinesAndTheBlacklistReachesTheKnownList)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("daw-Ovra.settings");
    juce::StringPairArray values;
    values.set(PluginSettings::blacklistKey, "A\n\n  \r\nB");
    values.set(PluginSettings::favouritesKey, "x\r\ny\rz");
    values.set(PluginSettings::scanConfigKey,
               "<scanConfig searchPaths=\"/p&#10;&#10;/q\" enabledFormats=\"VST3\"/>");
    writeSettings(file, values);

    PluginSettings settings(file);
    EXPECT_EQ(settings.blacklist(), juce::StringArray({"A", "B"}));
    EXPECT_TRUE(settings.knownPlugins().getBlacklistedFiles().contains("A"));
    EXPECT_TRUE(settings.knownPlugins().getBlacklistedFiles().contains("B"));
    EXPECT_EQ(settings.favourites(), juce::StringArray({"x", "y", "z"}));
    EXPECT_EQ(settings.searchPaths(), juce::StringArray({"/p", "/q"}));
    EXPECT_EQ(settings.enabledFormats(), juce::StringArray({"VST3"}));
}

TEST(PluginSettings, WritesHappenOnlyForChangesAndKeepWhatOthersWrote)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("daw-Ovra.settings");
    PluginSettings settings(file);

    settings.blacklistPlugin("/x/Bad.vst3");
    EXPECT_EQ(valueIn(file, PluginSettings::blacklistKey), "/x/Bad.vst3");
    // Dated an hour back: any later write would date the file now.
    ASSERT_TRUE(file.setLastModificationTime(juce::Time(juce::Time::currentTimeMillis() - 3600000)));
    const auto written = file.getLastModificationTime();
    const auto text = file.loadFileAsString();

    // Nothing to change: nothing written.
    settings.blacklistPlugin("/x/Bad.vst3");
    settings.blacklistPlugin({});
    settings.setFavourite("M", "N", false);
    EXPECT_EQ(file.loadFileAsString(), text);
    EXPECT_EQ(file.getLastModificationTime(), written);

    settings.setFavourite("M", "N", true);
    settings.setFavourite("M", "N", true);
    EXPECT_EQ(settings.favourites().size(), 1);

    // Another writer of the same file stores a key meanwhile; this object's save keeps it, and
    // keeps the favourites exactly as they were saved.
    {
        juce::PropertiesFile other(file, ovra::platform::settingsFileOptions());
        other.setValue("machineSettings", "<settings tempo=\"93\"/>");
        ASSERT_TRUE(ovra::platform::savePropertiesFile(other, file, "Test"));
    }
    settings.knownPlugins().addType(describedPlugin("One", "/x/One.vst3"));
    settings.save();
    EXPECT_TRUE(valueIn(file, "machineSettings").contains("tempo=\"93\""));
    // Stored with a tab between maker and name: the separator the keys hold in memory is a
    // control character, which the file keeps as a reference its reader copies the list for.
    EXPECT_EQ(valueIn(file, PluginSettings::favouritesKey), "m\tn");
    EXPECT_TRUE(valueIn(file, PluginSettings::knownPluginListKey).contains("/x/One.vst3"));

    PluginSettings reread(file);
    EXPECT_EQ(reread.knownPlugins().getNumTypes(), 1);
    EXPECT_TRUE(reread.isFavourite(" m ", "N"));
}

TEST(PluginSettings, ClearingAnEmptyBlacklistWritesNothing)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("daw-Ovra.settings");
    PluginSettings settings(file);
    settings.clearBlacklist();
    EXPECT_FALSE(file.existsAsFile());
}

// Damaged values lose nothing: what could not be read is kept beside it, and every other key
// is written back with the same value.
TEST(PluginSettings, DamagedValuesAreKeptAsideAndOtherKeysSurvive)
{
    struct Case
    {
        const char* what;
        juce::String key;
        juce::String value;
    };
    const juce::String knownList = []
    {
        juce::KnownPluginList list;
        list.addType(describedPlugin("One", "/x/One.vst3"));
        return list.createXml()->toString();
    }();
    const Case cases[] = {
        {"known list cut short", PluginSettings::knownPluginListKey,
         knownList.substring(0, knownList.length() / 2)},
        {"a 20 MB value", PluginSettings::knownPluginListKey,
         juce::String::repeatedString("a", 20 * 1024 * 1024)},
        {"scan configuration misnamed", PluginSettings::scanConfigKey,
         "<scanConfiguration searchPaths=\"/p\"/>"},
        // The framework's parser would never return from this one.
        {"an instruction before text", PluginSettings::knownPluginListKey, "<KNOWNPLUGINS><?x?>b</KNOWNPLUGINS>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ovra::test::TempFolder folder;
        const auto file = folder.file("daw-Ovra.settings");
        juce::StringPairArray values;
        values.set(c.key, c.value);
        values.set("machineSettings", "<settings tempo=\"93\"/>");
        values.set(PluginSettings::favouritesKey, "a" + unitSeparator + "b");
        writeSettings(file, values);

        PluginSettings settings(file);
        EXPECT_EQ(settings.knownPlugins().getNumTypes(), 0);
        settings.blacklistPlugin("/x/Bad.vst3");

        EXPECT_EQ(valueIn(file, c.key + ".unreadable"), c.value);
        EXPECT_EQ(valueIn(file, PluginSettings::favouritesKey), "a" + unitSeparator + "b");
        EXPECT_TRUE(valueIn(file, "machineSettings").contains("tempo=\"93\""));
    }
}

// A path may hold a line break: the blacklist and the scan folders keep such an entry whole, as a
// stored path (platform/StoredPath.h), where it was once dropped with a line in the log. Blank
// entries are still left out.
TEST(PluginSettings, EntriesWithLineBreaksAreKeptWhole)
{
    ovra::test::TempFolder folder;
    PluginSettings settings(folder.file("daw-Ovra.settings"));
    settings.blacklistPlugin("/x/a\nb.vst3");
    settings.blacklistPlugin("  ");
    settings.setScanConfig({{"/ok", "/bad\rpath", "  "}, {"VST3"}});
    EXPECT_EQ(settings.blacklist(), juce::StringArray({"/x/a\nb.vst3"}));
    EXPECT_EQ(settings.searchPaths(), juce::StringArray({"/ok", "file:///bad%0Dpath"}));

    PluginSettings reread(folder.file("daw-Ovra.settings"));
    EXPECT_EQ(reread.blacklist(), juce::StringArray({"/x/a\nb.vst3"}));
    EXPECT_EQ(reread.searchPaths(), juce::StringArray({"/ok", "file:///bad%0Dpath"}));
    EXPECT_EQ(ovra::platform::pathBytesOfStored(reread.searchPaths()[1]), std::string("/bad\rpath"));
    EXPECT_EQ(reread.enabledFormats(), juce::StringArray({"VST3"}));
}

// A batch leaves the same lists and the same file as its items blacklisted one by one: items
// already listed, named twice or empty are passed over in the same way, and one with a line break
// is kept in the same way.
TEST(PluginSettings, BlacklistingABatchStoresWhatBlacklistingItsItemsOneByOneStores)
{
    const juce::StringArray items{"/x/B.vst3", "/x/A.vst3", "", "/x/B.vst3", "/x/c\nd.vst3",
                                  "/x/Old.vst3", "/x/C.vst3", "/x/A.vst3", "/x/D.vst3"};
    ovra::test::TempFolder oneByOne, batch;
    PluginSettings single(oneByOne.file("daw-Ovra.settings"));
    PluginSettings together(batch.file("daw-Ovra.settings"));
    for (auto* settings : {&single, &together})
    {
        settings->knownPlugins().addType(describedPlugin("Synth", "/x/Synth.vst3"));
        settings->blacklistPlugin("/x/Old.vst3");
    }
    for (const auto& item : items)
        single.blacklistPlugin(item);
    EXPECT_EQ(together.blacklistPlugins(items), items.size());

    const juce::StringArray expected{"/x/Old.vst3", "/x/B.vst3", "/x/A.vst3", "/x/c\nd.vst3", "/x/C.vst3", "/x/D.vst3"};
    EXPECT_EQ(single.blacklistCopy(), expected);
    EXPECT_EQ(together.blacklistCopy(), expected);
    EXPECT_EQ(together.knownPlugins().getBlacklistedFiles(), single.knownPlugins().getBlacklistedFiles());
    EXPECT_EQ(batch.file("daw-Ovra.settings").loadFileAsString(), oneByOne.file("daw-Ovra.settings").loadFileAsString());
    EXPECT_EQ(PluginSettings(batch.file("daw-Ovra.settings")).blacklistCopy(), expected);
}

// Asked to stop, a batch takes no further item, and writes the ones it took.
TEST(PluginSettings, ABatchAskedToStopLeavesTheRestOfItsItems)
{
    ovra::test::TempFolder folder;
    PluginSettings settings(folder.file("daw-Ovra.settings"));
    int asked = 0;
    EXPECT_EQ(settings.blacklistPlugins({"/x/A.vst3", "/x/B.vst3", "/x/C.vst3", "/x/D.vst3"}, [&] { return ++asked > 2; }),
              2);
    EXPECT_EQ(settings.blacklistCopy(), juce::StringArray({"/x/A.vst3", "/x/B.vst3"}));
    EXPECT_EQ(PluginSettings(folder.file("daw-Ovra.settings")).blacklistCopy(), juce::StringArray({"/x/A.vst3", "/x/B.vst3"}));
}

// A stored crash-marker line would put an item back on the blacklist at the next scan after
// the user took it off.
TEST(PluginSettings, TakingItemsOffTheBlacklistDeletesTheirMarkerLines)
{
    ovra::test::TempFolder folder;
    PluginSettings settings(folder.file("daw-Ovra.settings"));
    const auto marker = settings.crashMarkerFile();
    EXPECT_EQ(marker.getParentDirectory(), folder.path());

    for (auto* item : {"/x/A.vst3", "/x/B.vst3", "/x/C.vst3"})
    {
        settings.blacklistPlugin(item);
        ovra::hosted::crashmarker::appendEntry(marker, item);
    }
    settings.unblacklistPlugin("/x/A.vst3");
    EXPECT_EQ(ovra::hosted::crashmarker::readEntries(marker), juce::StringArray({"/x/B.vst3", "/x/C.vst3"}));
    EXPECT_EQ(marker.loadFileAsString(), "/x/B.vst3\r\n/x/C.vst3\r\n");

    settings.clearBlacklist();
    EXPECT_FALSE(marker.exists());
    EXPECT_TRUE(settings.blacklist().isEmpty());
    EXPECT_TRUE(settings.knownPlugins().getBlacklistedFiles().isEmpty());
}

TEST(PluginSettings, AnUnreadableMarkerIsMovedAsideNotTakenForItems)
{
    ovra::test::TempFolder folder;
    const auto marker = folder.file(ovra::hosted::crashmarker::fileName);
    juce::MemoryBlock big;
    big.setSize(2 * 1024 * 1024, true);
    big.fillWith('x');
    ASSERT_TRUE(marker.replaceWithData(big.getData(), big.getSize()));

    EXPECT_TRUE(ovra::hosted::crashmarker::readEntries(marker).isEmpty());
    ovra::hosted::crashmarker::appendEntry(marker, "/x/A.vst3");
    EXPECT_EQ(marker.loadFileAsString(), "/x/A.vst3\r\n");
    const auto aside = folder.file(juce::String(ovra::hosted::crashmarker::fileName) + ".unreadable");
    ASSERT_TRUE(aside.existsAsFile());
    EXPECT_EQ(aside.getSize(), (juce::int64)big.getSize());
}
// The blacklist reaches the framework's list at once, and its saved text keeps its line breaks
// as they are: the framework's parser would copy the whole value again at each written as a
// reference.
TEST(PluginSettings, ALongBlacklistIsSavedAsItsLinesAndReadBackWhole)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("daw-Ovra.settings");
    juce::StringArray items;
    for (int i = 0; i < 3000; ++i)
        items.add(juce::String::fromUTF8("/plug-ins/caf\xc3\xa9-") + juce::String(i % 2000) + ".vst3");
    {
        PluginSettings settings(file);
        settings.knownPlugins().addType(describedPlugin("Kept", "/plug-ins/kept.vst3"));
        settings.blacklistPlugins(items);
        EXPECT_EQ(settings.blacklist().size(), 2000);
        EXPECT_EQ(settings.knownPlugins().getBlacklistedFiles().size(), 2000);
        EXPECT_EQ(settings.knownPlugins().getNumTypes(), 1);
    }
    const auto text = file.loadFileAsString();
    EXPECT_FALSE(text.contains("&#10;"));
    EXPECT_FALSE(text.contains("&#233;"));

    PluginSettings reread(file);
    ASSERT_EQ(reread.blacklist().size(), 2000);
    EXPECT_EQ(reread.blacklist()[1999], items[1999]);
    EXPECT_EQ(reread.knownPlugins().getBlacklistedFiles(), reread.blacklist());
    ASSERT_EQ(reread.knownPlugins().getNumTypes(), 1);
    EXPECT_EQ(reread.knownPlugins().getTypes()[0].name, "Kept");
}

// The known list read back keeps what the framework's own reading keeps, repeats and all: each
// plug-in once, with its last description, in the framework's order, and the blacklist as
// stored; saved and read again, it is what the framework makes of its own saved form.
TEST(PluginSettings, AKnownListWithRepeatsRoundTripsAsTheFrameworkKeepsIt)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("daw-Ovra.settings");
    juce::XmlElement stored("KNOWNPLUGINS");
    for (int i = 0; i < 30; ++i)
    {
        auto type = describedPlugin("Synth " + juce::String(i % 12), "/x/Synth" + juce::String(i % 12) + ".vst3");
        type.version = "1." + juce::String(i); // a repeat of a plug-in carries a later version
        stored.addChildElement(type.createXml().release());
        if (i % 10 == 0)
            stored.createNewChildElement("BLACKLISTED")->setAttribute("id", "/x/Crash" + juce::String(i / 20) + ".vst3");
    }
    auto textOf = [](const juce::KnownPluginList& list)
    { return list.createXml()->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()); };
    juce::KnownPluginList framework;
    framework.recreateFromXml(stored);
    ASSERT_EQ(framework.getNumTypes(), 12);
    ASSERT_EQ(framework.getBlacklistedFiles().size(), 3);
    juce::KnownPluginList frameworkAgain;
    frameworkAgain.recreateFromXml(*framework.createXml());

    writeSettings(file, {});
    {
        juce::PropertiesFile properties(file, ovra::platform::settingsFileOptions());
        properties.setValue(PluginSettings::knownPluginListKey, stored.toString());
        ASSERT_TRUE(ovra::platform::savePropertiesFile(properties, file, "Test"));
    }
    {
        PluginSettings settings(file);
        EXPECT_EQ(textOf(settings.knownPlugins()), textOf(framework));
        settings.save();
    }
    PluginSettings reread(file);
    EXPECT_EQ(textOf(reread.knownPlugins()), textOf(frameworkAgain));
}

} // namespace

namespace
{
// A plug-in whose name is thousands of ampersands (references the file's reader copies the value
// for at each one), among plain ones, a favourite of it and of a plain one: the plain plug-ins and
// the plain favourite always come back, and the odd ones come back or the user is told they
// were left out. At 6,000 ampersands such a plug-in cost the whole known list at the next start,
// at 20,000 the favourites too.
TEST(PluginSettings, APlugInOfThousandsOfAmpersandsCostsOnlyItsOwnEntries)
{
    struct Case
    {
        int ampersands;
        bool kept; // the odd plug-in and its favourite come back
    };
    for (const auto& c : {Case{6000, true}, Case{20000, false}})
    {
        SCOPED_TRACE(c.ampersands);
        ovra::test::TempFolder folder;
        const auto file = folder.file("daw-Ovra.settings");
        juce::StringArray told;
        const ovra::platform::SettingsSaveFailureListener listener([&told](const juce::String& text) { told.add(text); });
        const auto oddName = juce::String::repeatedString("&", c.ampersands);
        {
            PluginSettings settings(file);
            juce::Array<juce::PluginDescription> found;
            for (int i = 0; i < 20; ++i)
                found.add(describedPlugin("Plain " + juce::String(i), "/x/Plain" + juce::String(i) + ".vst3"));
            found.add(describedPlugin(oddName, "/x/Odd.vst3"));
            ovra::hosted::addKnownTypes(settings.knownPlugins(), found);
            settings.save();
            settings.setFavourite("Maker", oddName, true);
            settings.setFavourite("Maker", "Plain 3", true);
        }
        for (const auto& text : told)
        {
            EXPECT_FALSE(text.contains("\"" + juce::String(PluginSettings::knownPluginListKey) + "\"")) << text;
            EXPECT_FALSE(text.contains("\"" + juce::String(PluginSettings::favouritesKey) + "\"")) << text;
        }
        EXPECT_EQ(told.isEmpty(), c.kept) << told.joinIntoString("\n");
        if (!c.kept)
        {
            // Told at each save that leaves it out: the list saved, then each favourite set.
            ASSERT_EQ(told.size(), 3);
            EXPECT_TRUE(told[0].startsWith("1 entry of the known plug-ins")) << told[0];
            EXPECT_TRUE(told[1].startsWith("1 entry of the favourites")) << told[1];
            EXPECT_EQ(told[2], told[1]);
        }

        PluginSettings reread(file);
        EXPECT_EQ(reread.knownPlugins().getNumTypes(), c.kept ? 21 : 20);
        for (int i = 0; i < 20; ++i)
            EXPECT_NE(reread.knownPlugins().getTypeForFile("/x/Plain" + juce::String(i) + ".vst3"), nullptr) << i;
        EXPECT_TRUE(reread.isFavourite("Maker", "Plain 3"));
        EXPECT_EQ(reread.isFavourite("Maker", oddName), c.kept);
        EXPECT_FALSE(juce::PropertiesFile(file, ovra::platform::settingsFileOptions())
                         .containsKey(juce::String(PluginSettings::knownPluginListKey) + ".unreadable"));
    }
}

// A plug-in an earlier version wrote with a reference to half of a surrogate pair ("&#56575;"),
// which no reader of ours takes, costs that plug-in alone: the others are known, and the list as
// it was is kept aside by the next write.
TEST(PluginSettings, APlugInThatCannotBeReadCostsThatPlugInAlone)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("daw-Ovra.settings");
    juce::KnownPluginList list;
    list.addType(describedPlugin("One", "/x/One.vst3"));
    list.addType(describedPlugin("Broken", "/x/Broken.vst3"));
    list.addType(describedPlugin("Three", "/x/Three.vst3"));
    const auto stored = list.createXml()->toString().replace("Broken", "Pad &#56575;");
    juce::StringPairArray values;
    values.set(PluginSettings::knownPluginListKey, stored);
    writeSettings(file, values);
    {
        PluginSettings settings(file);
        EXPECT_EQ(settings.knownPlugins().getNumTypes(), 2);
        EXPECT_NE(settings.knownPlugins().getTypeForFile("/x/One.vst3"), nullptr);
        EXPECT_NE(settings.knownPlugins().getTypeForFile("/x/Three.vst3"), nullptr);
        settings.save();
    }
    EXPECT_EQ(valueIn(file, juce::String(PluginSettings::knownPluginListKey) + ".unreadable"), stored);
    EXPECT_EQ(PluginSettings(file).knownPlugins().getNumTypes(), 2);
}
} // namespace
