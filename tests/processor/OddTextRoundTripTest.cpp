// Texts that come in as bytes from outside (a folder name that is no UTF-8, a device's or a
// plug-in's name with a half of a surrogate pair) in every store of the settings file: the
// machine settings, the effect and chain presets and the plug-in lists. The framework's XML
// writer spelled such a character as "&#56575;", which no reader of ours takes back: one such
// setting cost the 14 values before it, one such preset every preset, one such plug-in the known
// list, the blacklist and the favourites. Each text is set through the real store, saved, read
// by a new store on the file and compared, with every other value beside it.
#include "hosting/KnownPluginTypes.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/StoredPath.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "processor/settings/EffectPresetStore.h"
#include "processor/settings/SettingsSchema.h"
#include "processor/settings/SettingsStore.h"
#include "support/OddTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ovra
{
namespace
{
using test::oddTexts;

bool noFileWasSetAside(const juce::File& file)
{
    return !file.getSiblingFile(file.getFileName() + ".unreadable").exists();
}

class OddTextRoundTrip : public testing::Test
{
protected:
    test::TempFolder temp;
    int round = 0;
    juce::File freshFile() { return temp.file("round" + juce::String(++round) + "/daw-Ovra.settings"); }
    juce::StringArray told;
    platform::SettingsSaveFailureListener listener{[this](const juce::String& text) { told.add(text); }};
};

// One string setting holding the text beside every other setting of the schema: each comes back,
// the odd one as the store held it after it was set, and nothing is told.
TEST_F(OddTextRoundTrip, EveryMachineSettingComesBackBesideAnOddOne)
{
    for (const auto& odd : oddTexts())
    {
        SCOPED_TRACE(odd.what);
        const auto file = freshFile();
        told.clear();
        std::vector<std::pair<juce::Identifier, juce::var>> written;
        for (const auto& descriptor : settingsSchema())
        {
            if (descriptor.projectScoped)
                continue;
            switch (descriptor.kind)
            {
            case SettingKind::String:
                written.emplace_back(descriptor.key, descriptor.key == ids::lastOpenedProject
                                                         ? juce::var(odd.given)
                                                         : juce::var("plain-" + descriptor.key.toString()));
                break;
            case SettingKind::Bool:
                written.emplace_back(descriptor.key, !static_cast<bool>(descriptor.defaultValue));
                break;
            case SettingKind::Int:
            case SettingKind::Double:
            case SettingKind::Count:
                written.emplace_back(descriptor.key, 1);
                break;
            }
        }
        ASSERT_GT(written.size(), 30u);
        std::vector<std::pair<juce::Identifier, juce::var>> held;
        {
            SettingsStore store(file);
            for (const auto& [key, value] : written)
                store.set(key, value);
            store.flush();
            for (const auto& [key, value] : written)
                held.emplace_back(key, store.get(key));
        }
        EXPECT_TRUE(told.isEmpty()) << told.joinIntoString("\n");
        SettingsStore reread(file);
        EXPECT_TRUE(reread.takeDamageNotice().isEmpty());
        EXPECT_TRUE(noFileWasSetAside(file));
        for (const auto& [key, value] : held)
        {
            SCOPED_TRACE(key.toString());
            EXPECT_EQ(SettingsStore::coerceToKind(key, reread.get(key)), SettingsStore::coerceToKind(key, value));
        }
        EXPECT_EQ(reread.get(ids::lastOpenedProject).toString(), platform::writableText(odd.given));
        EXPECT_TRUE(platform::checkedText(reread.get(ids::lastOpenedProject).toString()).has_value());
    }
}

// A setting that cannot be kept (tens of thousands of ampersands, which stay references) is the
// only one left out and the one the user hears of, wherever it stands among the others.
TEST_F(OddTextRoundTrip, OnlyTheSettingThatCannotBeKeptIsLeftOut)
{
    const auto file = freshFile();
    {
        SettingsStore store(file);
        store.set(ids::theme, "light");
        store.set(ids::lastOpenedProject, juce::String::fromUTF8("/home/u/\xed\xb3\xbf/p.ovra"));
        store.set(ids::libraryOpenNodes, juce::String::repeatedString("&", 40000));
        store.set(ids::updateDismissedVersion, "2.1");
        store.flush();
    }
    ASSERT_EQ(told.size(), 1) << told.joinIntoString("\n");
    EXPECT_TRUE(told[0].contains("\"libraryOpenNodes\" cannot be kept")) << told[0];
    SettingsStore reread(file);
    EXPECT_TRUE(reread.takeDamageNotice().isEmpty());
    EXPECT_EQ(reread.get(ids::theme).toString(), "light");
    EXPECT_EQ(reread.get(ids::updateDismissedVersion).toString(), "2.1");
    EXPECT_EQ(reread.get(ids::lastOpenedProject).toString(),
              platform::writableText(juce::String::fromUTF8("/home/u/\xed\xb3\xbf/p.ovra")));
    EXPECT_EQ(reread.get(ids::libraryOpenNodes).toString(), "");
}

// Five plain presets and one whose name and stored state hold the text, and a chain preset of
// slots that kept such a state: every save is kept and every preset found again, by the name
// it was given.
TEST_F(OddTextRoundTrip, EveryPresetComesBackBesideAnOddOne)
{
    for (const auto& odd : oddTexts())
    {
        SCOPED_TRACE(odd.what);
        const auto file = freshFile();
        juce::ValueTree plain("effectParams");
        plain.setProperty("p0", 0.25, nullptr);
        juce::ValueTree state("effectParams");
        state.setProperty("label", odd.given, nullptr);
        state.setProperty("p0", 0.25, nullptr);
        juce::ValueTree slot("effectSlot");
        slot.setProperty("effectType", 22, nullptr);
        slot.setProperty("opaqueState", odd.given, nullptr);
        {
            EffectPresetStore presets(file);
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(presets.savePreset("normal-" + juce::String(i), 3, plain, 0.5f));
            ASSERT_TRUE(presets.savePreset(odd.given + "0", 3, state, 0.5f));
            ASSERT_TRUE(presets.saveChainPreset(odd.given, {slot, slot, slot, slot}));
            // Saved again under the same name, it replaces the one it made.
            ASSERT_TRUE(presets.savePreset(odd.given + "0", 3, state, 0.5f));
            EXPECT_EQ(presets.listPresets(3).size(), 6);
        }
        EXPECT_TRUE(told.isEmpty()) << told.joinIntoString("\n");
        EffectPresetStore reread(file);
        EXPECT_TRUE(noFileWasSetAside(file));
        EXPECT_EQ(juce::PropertiesFile(file, settingsFileOptions()).getValue(EffectPresetStore::unreadableKey), "");
        const auto names = reread.listPresets(3);
        ASSERT_EQ(names.size(), 6);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(reread.findPreset("normal-" + juce::String(i), 3).isValid()) << i;
        EXPECT_TRUE(names.contains(platform::writableText(odd.given + "0")));
        const auto preset = reread.findPreset(odd.given + "0", 3);
        ASSERT_TRUE(preset.isValid());
        EXPECT_EQ(preset.getChild(0).getProperty("label").toString(), platform::writableText(odd.given));
        const auto chain = reread.findChainPreset(odd.given);
        ASSERT_TRUE(chain.isValid());
        ASSERT_EQ(chain.getNumChildren(), 4);
        EXPECT_EQ(chain.getChild(3).getProperty("opaqueState").toString(), platform::writableText(odd.given));
    }
}

// Presets whose names are thousands of ampersands, which stay references: a save the file could
// not be read back with is refused (false, so the user is told), and every save that answered
// true is there at the next start, beside the plain presets saved before. The file once came out
// as "<PROPERTIES/>", every preset lost, every save true.
TEST_F(OddTextRoundTrip, EveryPresetSavedIsReadBackAndOneThatCannotBeIsRefused)
{
    const auto file = freshFile();
    juce::ValueTree plain("effectParams");
    plain.setProperty("p0", 0.25, nullptr);
    std::set<juce::String> saved;
    {
        EffectPresetStore presets(file);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_TRUE(presets.savePreset("plain-" + juce::String(i), 3, plain, 0.5f));
            saved.insert("plain-" + juce::String(i));
        }
        for (int i = 0; i < 64; ++i)
        {
            const auto name = juce::String::repeatedString("&", 3000) + juce::String(i);
            if (presets.savePreset(name, 3, plain, 0.5f))
                saved.insert(name);
            else
                EXPECT_FALSE(presets.findPreset(name, 3).isValid());
        }
        const auto listed = presets.listPresets(3);
        EXPECT_EQ(std::set<juce::String>(listed.begin(), listed.end()), saved);
    }
    EffectPresetStore reread(file);
    EXPECT_TRUE(noFileWasSetAside(file));
    const auto listed = reread.listPresets(3);
    EXPECT_EQ(std::set<juce::String>(listed.begin(), listed.end()), saved);
    EXPECT_TRUE(told.isEmpty()) << told.joinIntoString("\n");
}

// A scan list of five plug-ins and one whose name, maker and file hold the text, blacklisted
// beside one that crashed the scanner, a favourite of it and a scan folder of it: everything
// comes back at the next start, the odd texts with U+FFFD for what the file could not hold (the
// scan folder, a path, as its bytes).
TEST_F(OddTextRoundTrip, ThePluginListsComeBackBesideAnOddPlugIn)
{
    for (const auto& odd : oddTexts())
    {
        SCOPED_TRACE(odd.what);
        const auto file = freshFile();
        const auto oddPath = "/usr/lib/vst3/" + odd.given + ".vst3";
        juce::Array<juce::PluginDescription> found;
        for (int i = 0; i < 6; ++i)
        {
            juce::PluginDescription description;
            description.name = i == 5 ? odd.given : "Normal " + juce::String(i);
            description.manufacturerName = i == 5 ? odd.given : "Vendor";
            description.pluginFormatName = "VST3";
            description.fileOrIdentifier = i == 5 ? oddPath : "/usr/lib/vst3/Normal" + juce::String(i) + ".vst3";
            description.uniqueId = i + 1;
            found.add(description);
        }
        const juce::StringArray blacklisted{"/usr/lib/vst3/Crashy.vst3", "/usr/lib/vst3/" + odd.given + "-crash.vst3"};
        {
            PluginSettings settings(file);
            hosted::addKnownTypes(settings.knownPlugins(), found);
            settings.save();
            EXPECT_EQ(settings.blacklistPlugins(blacklisted), 2);
            settings.setFavourite(odd.given, odd.given, true);
            settings.setFavourite("Vendor", "Normal 1", true);
            juce::StringArray folders;
            folders.add("/home/u/plug-ins");
            folders.add("/home/u/" + odd.given);
            settings.setScanConfig({folders, juce::StringArray("VST3")});
        }
        EXPECT_TRUE(told.isEmpty()) << told.joinIntoString("\n");
        PluginSettings reread(file);
        EXPECT_TRUE(noFileWasSetAside(file));
        const juce::PropertiesFile properties(file, settingsFileOptions());
        for (const auto* key : {PluginSettings::knownPluginListKey, PluginSettings::blacklistKey,
                                PluginSettings::favouritesKey, PluginSettings::scanConfigKey})
            EXPECT_FALSE(properties.containsKey(juce::String(key) + ".unreadable")) << key;

        const auto types = reread.knownPlugins().getTypes();
        ASSERT_EQ(types.size(), 6);
        int odds = 0;
        for (const auto& type : types)
            if (type.uniqueId == 6)
            {
                ++odds;
                EXPECT_EQ(type.name, platform::writableText(odd.given));
                EXPECT_EQ(type.manufacturerName, platform::writableText(odd.given));
                EXPECT_EQ(type.fileOrIdentifier, platform::writableText(oddPath));
            }
        EXPECT_EQ(odds, 1);
        juce::StringArray expectedBlacklist;
        expectedBlacklist.add(blacklisted[0]);
        expectedBlacklist.add(platform::writableText(blacklisted[1]));
        EXPECT_EQ(reread.blacklist(), expectedBlacklist);
        EXPECT_TRUE(reread.isFavourite(odd.given, odd.given));
        EXPECT_TRUE(reread.isFavourite("Vendor", "Normal 1"));
        EXPECT_EQ(reread.favourites().size(), 2);
        // A scan folder is a path: kept as the system's bytes (platform/StoredPath.h), never as
        // the text rule would write it.
        juce::StringArray expectedPaths;
        expectedPaths.add("/home/u/plug-ins");
        expectedPaths.add(platform::storedPathTextOfText("/home/u/" + odd.given));
        EXPECT_EQ(reread.searchPaths(), expectedPaths);
        EXPECT_EQ(platform::pathBytesOfStored(reread.searchPaths()[1]),
                  std::string(("/home/u/" + odd.given).getCharPointer().getAddress()));
    }
}
} // namespace
} // namespace ovra
