// Every settings file the program writes, it reads back whole: the machine settings, the
// plug-in settings and the effect and chain presets (all in the machine settings file; the
// library browser's open nodes are tested with its view model), and a project's own copy of
// the settings, each with values at
// their limits: long texts of every character the framework's writer spells as a reference
// (quotes, ampersands, angle brackets, line breaks, tabs, characters past ASCII). Such a file
// read in time growing with the square of its values, and past the XML reader's limit it was
// refused whole at the next start, every setting lost.
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "platform/StoredPath.h"
#include "platform/SettingsFileAccess.h"
#include "platform/SettingsFileChange.h"
#include "platform/SettingsSaveFailures.h"
#include "processor/settings/EffectPresetStore.h"
#include "processor/settings/ProjectSettings.h"
#include "processor/settings/SettingsSchema.h"
#include "processor/settings/SettingsStore.h"
#include "project/ContainerReader.h"
#include "project/ContainerWriter.h"
#include "project/ProjectTestBundles.h"
#include "support/QueuedMessages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <vector>

namespace ovra
{
namespace
{
// A text of `length` characters of every character the framework's writer spells as a
// reference: double quotes, line breaks, carriage returns, tabs and characters of two, three and
// four UTF-8 bytes, many times over, and an apostrophe, ampersand or angle bracket once in a
// thousand characters. Those stay references in the file (of the two quotes, the one a value
// holds fewer of), and the framework's reader copies the value so far at each.
juce::String textOfEveryEscape(int length, int seed)
{
    const juce::String pieces[] = {"\"", "\n", "\r", "\t", juce::String::fromUTF8("\xc3\xa9"),
                                   juce::String::fromUTF8("\xe6\x97\xa5"), juce::String::fromUTF8("\xf0\x9f\x8e\xb5"),
                                   "a", "/", " "};
    const char* rare[] = {"&", "<", ">", "'"};
    juce::MemoryOutputStream stream;
    for (int i = 0; i < length; ++i)
    {
        if ((i + seed) % 1000 == 999)
            stream << rare[static_cast<size_t>((i / 1000) % 4)];
        else
            stream << pieces[static_cast<size_t>((i * 7 + seed) % static_cast<int>(std::size(pieces)))];
    }
    return stream.toUTF8();
}

bool noFileWasSetAside(const juce::File& file)
{
    return !file.getSiblingFile(file.getFileName() + ".unreadable").exists();
}

class SettingsRoundTrip : public testing::Test
{
protected:
    test::TempFolder temp;
    juce::File file = temp.file("daw-Ovra/daw-Ovra.settings");
};

// Every string setting at 64 K characters of references (the writer spells them so that they
// cost no copies, but for one in a thousand), and the others at the ends of their range: a second store reads each back as it was, nothing is set aside and nothing is told.
TEST_F(SettingsRoundTrip, EveryMachineSettingComesBackAtItsLimits)
{
    std::vector<std::pair<juce::Identifier, juce::var>> written;
    int seed = 0;
    for (const auto& descriptor : settingsSchema())
    {
        if (descriptor.projectScoped)
            continue;
        switch (descriptor.kind)
        {
        case SettingKind::String:
            written.emplace_back(descriptor.key, textOfEveryEscape(65536, seed++));
            break;
        case SettingKind::Bool:
            written.emplace_back(descriptor.key, !static_cast<bool>(descriptor.defaultValue));
            break;
        case SettingKind::Int:
            written.emplace_back(descriptor.key, std::numeric_limits<int>::min());
            break;
        case SettingKind::Double:
            written.emplace_back(descriptor.key, -3.4e38);
            break;
        case SettingKind::Count:
            written.emplace_back(descriptor.key, 9007199254740991.0);
            break;
        }
    }
    {
        SettingsStore store(file);
        for (const auto& [key, value] : written)
            store.set(key, value);
        store.flush();
        EXPECT_TRUE(store.takeDamageNotice().isEmpty());
    }
    SettingsStore reread(file);
    EXPECT_TRUE(reread.takeDamageNotice().isEmpty());
    EXPECT_TRUE(noFileWasSetAside(file));
    for (const auto& [key, value] : written)
    {
        SCOPED_TRACE(key.toString());
        EXPECT_EQ(SettingsStore::coerceToKind(key, reread.get(key)), SettingsStore::coerceToKind(key, value));
    }
}

// A value that would make the file one that is refused when read (tens of thousands of
// ampersands, which stay references, each costing a copy of the value so far) is left out of
// the file and the user is told; every other setting, however long, is written and read back.
TEST_F(SettingsRoundTrip, AValueTooLargeToReadBackIsRefusedWhenWrittenAndTheUserIsTold)
{
    juce::StringArray told;
    platform::SettingsSaveFailureListener listener([&told](const juce::String& text) { told.add(text); });
    {
        SettingsStore store(file);
        store.set(ids::theme, "light");
        store.set(ids::libraryOpenNodes, textOfEveryEscape(65536, 1));
        store.set(ids::lastOpenedProject, juce::String::repeatedString("&", 40000));
        store.flush();
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("\"lastOpenedProject\" cannot be kept in the settings file")) << told[0];
    SettingsStore reread(file);
    EXPECT_TRUE(reread.takeDamageNotice().isEmpty());
    EXPECT_TRUE(noFileWasSetAside(file));
    EXPECT_EQ(reread.get(ids::theme).toString(), "light");
    EXPECT_EQ(reread.get(ids::libraryOpenNodes).toString(), textOfEveryEscape(65536, 1));
    EXPECT_EQ(reread.get(ids::lastOpenedProject).toString(), "");
}

// The plug-in settings beside the machine settings: a blacklist of thousands of names with
// every character but a line break, favourites and scan folders of the same.
TEST_F(SettingsRoundTrip, ThePluginSettingsComeBackAtTheirLimits)
{
    juce::StringArray blacklisted, folders;
    for (int i = 0; i < 5000; ++i)
        blacklisted.add("/plug-ins/" + textOfEveryEscape(60, i).removeCharacters("\r\n") + juce::String(i) + ".vst3");
    for (int i = 0; i < 50; ++i)
        folders.add("/home/" + textOfEveryEscape(200, i).removeCharacters("\r\n") + juce::String(i));
    {
        SettingsStore machine(file);
        machine.set(ids::theme, "light");
        machine.flush();
        PluginSettings settings(file);
        EXPECT_EQ(settings.blacklistPlugins(blacklisted), blacklisted.size());
        settings.setFavourite("Maker \"&\" <Co>", juce::String::fromUTF8("Verb caf\xc3\xa9"), true);
        settings.setScanConfig({folders, {"VST3"}});
    }
    SettingsStore machine(file);
    EXPECT_TRUE(machine.takeDamageNotice().isEmpty());
    EXPECT_TRUE(noFileWasSetAside(file));
    EXPECT_EQ(machine.get(ids::theme).toString(), "light");
    PluginSettings reread(file);
    EXPECT_EQ(reread.blacklist(), blacklisted);
    EXPECT_TRUE(reread.isFavourite("Maker \"&\" <Co>", juce::String::fromUTF8("Verb caf\xc3\xa9")));
    // Scan folders are paths, kept as stored paths (platform/StoredPath.h): a tab is escaped.
    ASSERT_EQ(reread.searchPaths().size(), folders.size());
    for (int i = 0; i < folders.size(); ++i)
        EXPECT_EQ(platform::pathBytesOfStored(reread.searchPaths()[i]), folders[i].toStdString()) << i;
}

// A blacklist an earlier version wrote with every line break as "&#10;" (4,300 lines) next to
// machine settings with every quote as "&quot;": read whole, and the file is written again in
// the form this version writes.
TEST_F(SettingsRoundTrip, AFileAnEarlierVersionWroteWithReferencesIsReadWhole)
{
    juce::StringArray blacklisted;
    for (int i = 0; i < 4300; ++i)
        blacklisted.add("/usr/lib/vst3/Plug-in number " + juce::String(i) + ".vst3");
    juce::StringArray written;
    for (int i = 0; i < 2000; ++i)
        written.add("&quot;f:Samples/Folder " + juce::String(i) + "&quot;");
    const auto machine = "<settings theme=\"light\" libraryOpenNodes=\"[" + written.joinIntoString(",") + "]\"/>";
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"" +
                                     juce::String(SettingsStore::machineSettingsKey) + "\">\n    " + machine +
                                     "\n  </VALUE>\n  <VALUE name=\"pluginBlacklist\" val=\"" +
                                     blacklisted.joinIntoString("&#10;") + "\"/>\n</PROPERTIES>\n"));

    PluginSettings plugins(file);
    EXPECT_EQ(plugins.blacklist(), blacklisted);
    SettingsStore store(file);
    EXPECT_TRUE(store.takeDamageNotice().isEmpty());
    EXPECT_TRUE(noFileWasSetAside(file));
    EXPECT_EQ(store.get(ids::theme).toString(), "light");
    const auto nodes = juce::JSON::parse(store.get(ids::libraryOpenNodes).toString());
    ASSERT_NE(nodes.getArray(), nullptr);
    EXPECT_EQ(nodes.getArray()->size(), 2000);
    EXPECT_EQ(nodes[1999].toString(), "f:Samples/Folder 1999");
    const auto now = file.loadFileAsString();
    EXPECT_FALSE(now.contains("&#10;"));
    EXPECT_FALSE(now.contains("&quot;"));
}

// A settings file refused whole (a value nested deeper than any file of ours) opened first by
// the plug-in settings, as the program opens it before the machine settings: what can still be
// read of every key is kept and written again at once, the old text is set aside, and the
// notice the user sees at the start says so.
TEST_F(SettingsRoundTrip, AFileRefusedWholeIsSalvagedAndTheUserIsToldWhatWasKept)
{
    const auto deep = juce::String::repeatedString("<a>", 300) + juce::String::repeatedString("</a>", 300);
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"" +
        juce::String(SettingsStore::machineSettingsKey) +
        "\">\n    <settings theme=\"light\" lastOpenedProject=\"/music/a &amp; &quot;b&quot;.ovra\"/>\n  </VALUE>\n"
        "  <VALUE name=\"pluginBlacklist\" val=\"/x/A.vst3&#10;/x/B.vst3\"/>\n"
        "  <VALUE name=\"fromALaterVersion\">" + deep + "</VALUE>\n  <VALUE name=\"lostWithItsValue\"/>\n</PROPERTIES>\n"));

    PluginSettings plugins(file);
    EXPECT_EQ(plugins.blacklist(), juce::StringArray({"/x/A.vst3", "/x/B.vst3"}));
    const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
    EXPECT_TRUE(aside.loadFileAsString().contains("fromALaterVersion"));

    SettingsStore store(file);
    EXPECT_EQ(store.get(ids::theme).toString(), "light");
    EXPECT_EQ(store.get(ids::lastOpenedProject).toString(), "/music/a & \"b\".ovra");
    const auto notice = store.takeDamageNotice();
    EXPECT_TRUE(notice.contains("could not be read whole")) << notice;
    EXPECT_TRUE(notice.contains("3 values that could still be read were kept")) << notice;
    EXPECT_TRUE(notice.contains("back at their defaults: lostWithItsValue")) << notice;
    EXPECT_TRUE(notice.contains(aside.getFullPathName())) << notice;
    EXPECT_TRUE(store.takeDamageNotice().isEmpty()); // told once

    // What was written in the file's place reads back without a word.
    SettingsStore again(file);
    EXPECT_TRUE(again.takeDamageNotice().isEmpty());
    EXPECT_EQ(again.get(ids::theme).toString(), "light");
    EXPECT_FALSE(file.getSiblingFile(file.getFileName() + " (2).unreadable").exists());
    EXPECT_EQ(PluginSettings(file).blacklist(), juce::StringArray({"/x/A.vst3", "/x/B.vst3"}));
}

// A settings file that holds no settings at all, opened as the program opens it at the start (its
// window's place is written first, through the same door): it was written over with only a log
// line, and the user met the first-run questions without knowing why. It is set aside as it was,
// and the notice the start-up box shows says the settings are back at their defaults and where
// the old file is.
TEST_F(SettingsRoundTrip, AFileOfNoSettingsAtAllIsSetAsideAndTheUserIsToldWhereItWent)
{
    const struct
    {
        const char* what;
        std::string bytes;
        const char* told;
    } cases[] = {
        {"plain text", "these are not settings\n",
         "None of its values could be read; the settings are back at their defaults"},
        {"bytes that are not text", std::string("\x00\xff\xfe\x01garbage\x80\x81", 13), "back at their defaults"},
        {"another XML document", "<?xml version=\"1.0\"?>\n<html><body>hello</body></html>\n", "back at their defaults"},
        {"XML cut short", "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"a\" val=\"b\"/>\n  <VAL",
         "1 value that could still be read was kept"},
        {"an empty file", "", "back at their defaults"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const auto settingsFile = folder.file("daw-Ovra/daw-Ovra.settings");
        ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
        {
            // (The framework deletes a file it is to write empty.)
            juce::FileOutputStream out(settingsFile);
            ASSERT_TRUE(out.openedOk());
            ASSERT_TRUE(out.write(c.bytes.data(), c.bytes.size()));
        }
        ASSERT_TRUE(settingsFile.existsAsFile());

        auto windowSettings = platform::openPropertiesFile(settingsFile, platform::settingsFileOptions(), "Test");
        ASSERT_NE(windowSettings, nullptr);
        EXPECT_TRUE(platform::changeSettingsFileLocked(
            *windowSettings, [](juce::PropertiesFile& f) { f.setValue("windowPlace", "40 50 1200 800"); }, "Test"));

        SettingsStore store(settingsFile);
        const auto aside = settingsFile.getSiblingFile(settingsFile.getFileName() + ".unreadable");
        juce::MemoryBlock kept;
        ASSERT_TRUE(aside.loadFileAsData(kept));
        EXPECT_EQ(std::string(static_cast<const char*>(kept.getData()), kept.getSize()), c.bytes);
        const auto notice = store.takeDamageNotice();
        EXPECT_TRUE(notice.contains("could not be read")) << notice;
        EXPECT_TRUE(notice.contains(c.told)) << notice;
        EXPECT_TRUE(notice.contains(aside.getFullPathName())) << notice;
        EXPECT_TRUE(store.takeDamageNotice().isEmpty()); // told once

        // What was written in its place reads back without a word.
        store.set(ids::theme, "light");
        store.flush();
        SettingsStore again(settingsFile);
        EXPECT_TRUE(again.takeDamageNotice().isEmpty());
        EXPECT_EQ(again.get(ids::theme).toString(), "light");
    }
}

// Effect and chain presets with names and texts at their limits, kept in the same file.
TEST_F(SettingsRoundTrip, EffectAndChainPresetsComeBackAtTheirLimits)
{
    juce::StringArray names;
    for (int i = 0; i < 40; ++i)
        names.add(textOfEveryEscape(300, i) + juce::String(i));
    juce::ValueTree state("effectParams");
    state.setProperty("opaqueState", textOfEveryEscape(1024, 3), nullptr);
    state.setProperty("feedback", 0.999, nullptr);
    auto large = state.createCopy();
    large.setProperty("opaqueState", textOfEveryEscape(65536, 4), nullptr);
    juce::ValueTree slot("effectSlot");
    slot.setProperty("effectType", 22, nullptr);
    slot.setProperty("label", textOfEveryEscape(4096, 5), nullptr);
    {
        SettingsStore machine(file);
        machine.set(ids::theme, "light");
        machine.flush();
        EffectPresetStore presets(file);
        for (const auto& name : names)
            ASSERT_TRUE(presets.savePreset(name, 3, name == names[7] ? large : state, 0.25f));
        ASSERT_TRUE(presets.saveChainPreset(names[0], {slot, slot}));
    }
    SettingsStore machine(file);
    EXPECT_TRUE(machine.takeDamageNotice().isEmpty());
    EXPECT_TRUE(noFileWasSetAside(file));
    EXPECT_EQ(machine.get(ids::theme).toString(), "light");
    EffectPresetStore reread(file);
    EXPECT_EQ(reread.listPresets(3).size(), names.size());
    for (const auto& name : names)
    {
        const auto preset = reread.findPreset(name, 3);
        ASSERT_TRUE(preset.isValid());
        EXPECT_EQ(preset.getChild(0).getProperty("opaqueState").toString(),
                  (name == names[7] ? large : state).getProperty("opaqueState").toString());
    }
    const auto chain = reread.findChainPreset(names[0]);
    ASSERT_TRUE(chain.isValid());
    EXPECT_EQ(chain.getNumChildren(), 2);
}

// A project's own copy of the settings, every carried string at its limit, saved in the project
// and read back as it was.
TEST_F(SettingsRoundTrip, AProjectsCopyOfTheSettingsComesBackAtItsLimits)
{
    SettingsStore store(file);
    int seed = 0;
    for (const auto& descriptor : settingsSchema())
        if (descriptor.carriedByProject && descriptor.kind == SettingKind::String && !descriptor.projectScoped)
            store.set(descriptor.key, textOfEveryEscape(65536, seed++));
    auto bundle = test::testBundle(0);
    ProjectSettings::writeFromMachine(bundle.state, store);
    const auto copy = bundle.state.getChildWithName(ids::settings).createCopy();
    ASSERT_TRUE(copy.isValid());

    juce::MemoryBlock saved;
    ASSERT_TRUE(project::writeContainerToMemory(bundle, saved).ok);
    project::ProjectBundle read;
    LoadResult result;
    project::readContainerFromMemory(result, saved.getData(), saved.getSize(), read, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(read.state.getChildWithName(ids::settings).isEquivalentTo(copy));
}
} // namespace
} // namespace ovra
