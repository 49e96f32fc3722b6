/*
 * Checks the model that the rack's effect picker is filled from: sections holding groups, groups
 * holding entries. Each test changes the plug-in settings, builds a fresh model from them with an
 * optional search text, and compares a short text summary of the groups. Sections are indexed in
 * storage order, built-ins at 0, plug-ins at 1 and favourites at 2, which differs from the order
 * they are listed in.
 */
#include "ui/effects/rack/AddEffectPickerModel.h"

#include "hosting/PluginSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using ovra::ui::EffectPickerModel;

namespace
{
// "title count" of each group of a section, and the flags where they are set.
std::string pickerGroupsOf(const EffectPickerModel::Section& section)
{
    juce::StringArray out;
    // An entry such as "Favorites 1 mirror open" thus reads as name, entry count, then the flags
    // that are set.
    for (const auto& g : section.groups)
        out.add(g.name + " " + juce::String(static_cast<int>(g.entries.size())) + (g.mirror ? " mirror" : "") +
                (g.flat ? " flat" : "") + (g.expandedByDefault ? " open" : ""));
    return out.joinIntoString(", ").toStdString();
}

juce::StringArray pickerNamesIn(const EffectPickerModel::Group& group)
{
    juce::StringArray names;
    for (const auto& e : group.entries)
        names.add(e.name);
    return names;
}

// The identifier is built from format and name, such as /plugins/VST3/Gain, so one plug-in in two
// formats gets two identifiers. Tests that blacklist a plug-in or check an icon source must spell
// the same path.
juce::PluginDescription scannedEffectPlugin(const juce::String& name, const juce::String& vendor, const juce::String& format,
                                     bool instrument = false)
{
    juce::PluginDescription d;
    d.name = name;
    d.manufacturerName = vendor;
    d.pluginFormatName = format;
    d.fileOrIdentifier = "/plugins/" + format + "/" + name;
    d.uniqueId = static_cast<int>(d.fileOrIdentifier.hashCode());
    d.isInstrument = instrument;
    return d;
}

struct RackModel : testing::Test
{
    // Builds a new model on each call, so a change to plugins shows only in models asked for
    // afterwards.
    EffectPickerModel model(const juce::String& search = {})
    {
        return ovra::ui::rackEffectPickerModel(plugins, search);
    }
    // Must be declared before plugins, whose initializer asks it for the file; the reverse order
    // of destruction also keeps the folder until the settings are gone.
    ovra::test::TempFolder folder;
    ovra::PluginSettings plugins{folder.file("settings.xml")};
};
} // namespace

TEST_F(RackModel, WithoutASearchTheBuiltInsStandInTheirCategoriesAfterAll)
{
    const auto m = model();
    EXPECT_EQ(m.sections[0].title, "Built-in FX");
    EXPECT_EQ(m.sections[1].title, "Plugin FX");
    EXPECT_EQ(m.sections[2].title, "Favorites");
    EXPECT_EQ(m.section(EffectPickerModel::builtInSection).title, "Built-in FX");
    EXPECT_EQ(m.section(EffectPickerModel::pluginSection).title, "Plugin FX");
    EXPECT_EQ(m.section(EffectPickerModel::favoritesSection).title, "Favorites");
    juce::StringArray listed;
    // Listing follows listedOrder, not the array, so code that walks the sections by index gets
    // another order than the user sees.
    for (const auto id : EffectPickerModel::listedOrder)
        listed.add(m.section(id).title);
    EXPECT_EQ(listed.joinIntoString("|"), "Favorites|Built-in FX|Plugin FX")
        << "the favourites are listed first";
    // The categories add up to the mirror group: 6 + 3 + 5 + 2 + 1 + 7 + 2 = 26. "All" repeats
    // their entries, so adding it to a total would count each built-in twice.
    EXPECT_EQ(pickerGroupsOf(m.sections[0]), "All 26 mirror, Dynamics 6, EQ 3, Modulation 5, Delay / Time 2, Reverb 1, "
                                       "Character 7, Utility 2");
    EXPECT_TRUE(m.sections[1].groups.empty());
    EXPECT_TRUE(m.sections[2].groups.empty());

    // Each group by name ignoring case; a built-in carries its label, type and key parts.
    const auto& all = m.sections[0].groups[0];
    // Comparing neighbours is enough to prove the order, and equal names are allowed.
    for (int i = 1; i < static_cast<int>(all.entries.size()); ++i)
        EXPECT_LE(all.entries[static_cast<size_t>(i - 1)].name.compareIgnoreCase(all.entries[static_cast<size_t>(i)].name), 0);
    // Index 0 is "All", so the categories start at 1 and Reverb is at 5.
    const auto& reverb = m.sections[0].groups[5].entries.at(0);
    EXPECT_EQ(reverb.name, ovra::effectMenuName(19));
    EXPECT_EQ(reverb.label, ovra::effectShortLabel(19));
    EXPECT_EQ(reverb.type, ovra::EffectType::reverb);
    EXPECT_FALSE(reverb.isPlugin);
    // The first key part is the character 0x1E followed by the 12 letters and hyphen of
    // "ovra-builtin", 13 in all.
    EXPECT_EQ(reverb.favoriteKey1.length(), 13);
    EXPECT_EQ(static_cast<int>(reverb.favoriteKey1[0]), 0x1E);
    EXPECT_EQ(reverb.favoriteKey2, "reverb");
    // The last type goes by its number, its key by its id.
    const auto& character = m.sections[0].groups[6];
    EXPECT_TRUE(std::any_of(character.entries.begin(), character.entries.end(),
                            [](const EffectPickerModel::Entry& e) { return e.favoriteKey2 == "zavoz"; }));
}

TEST_F(RackModel, TheSearchFindsNamesLabelsAndDisplayNamesAndBlanksAreNoSearch)
{
    // The saturation's menu name is another text: its display name finds it.
    ASSERT_NE(ovra::effectMenuName(4).toLowerCase(), "saturation");
    const auto found = model("saturation");
    // Groups without a match are dropped, which leaves "All" and the one category that holds the
    // hit.
    ASSERT_EQ(found.sections[0].groups.size(), 2u) << pickerGroupsOf(found.sections[0]);
    EXPECT_EQ(pickerNamesIn(found.sections[0].groups[1]).joinIntoString(","), ovra::effectMenuName(4));

    EXPECT_EQ(pickerGroupsOf(model("   ").sections[0]), pickerGroupsOf(model().sections[0]));

    const auto none = model("no such effect");
    // Sections stay in place with their titles even when they are empty, so indexing them needs no
    // check.
    for (const auto& section : none.sections)
        EXPECT_TRUE(section.groups.empty()) << section.title;
    EXPECT_EQ(none.sections[0].title + "|" + none.sections[1].title + "|" + none.sections[2].title,
              "Built-in FX|Plugin FX|Favorites");
}

// A starred built-in stands in its category, in "All" and in the favourites; the key reaches
// the settings file once, and unstarring a key that is not there writes nothing.
TEST_F(RackModel, AStarredBuiltInShowsInItsCategoryAllAndFavoritesAndIsStoredOnce)
{
    const auto group = ovra::ui::builtInFavouriteGroup();
    plugins.setFavourite(group, "saturation", true);
    // Starred a second time on purpose: the stored list must still hold one key.
    plugins.setFavourite(group, "saturation", true);

    // A second settings object reads the file itself, so the check covers what was written and not
    // just what the first object remembers.
    ovra::PluginSettings reread(folder.file("settings.xml"));
    // The stored form joins the two key parts with 0x1F: group, separator, then the effect's id.
    const juce::String key = juce::String::charToString(0x1E) + "ovra-builtin" + juce::String::charToString(0x1F) +
                             "saturation";
    EXPECT_EQ(reread.favourites(), juce::StringArray(key));

    const auto m = model();
    // Collects the ids whose entries carry the star flag, so an entry that is listed but not
    // flagged is left out.
    const auto starred = [](const EffectPickerModel::Group& g)
    {
        juce::StringArray names;
        for (const auto& e : g.entries)
            if (e.favorite)
                names.add(e.favoriteKey2);
        return names.joinIntoString(",");
    };
    EXPECT_EQ(starred(m.sections[0].groups[0]), "saturation");
    EXPECT_EQ(starred(m.sections[0].groups[6]), "saturation");
    EXPECT_EQ(pickerGroupsOf(m.sections[2]), "Favorites 1 flat");
    EXPECT_TRUE(m.sections[1].groups.empty()) << "a built-in never stands among the plug-ins";

    const auto before = folder.file("settings.xml").loadFileAsString();
    // The time stamp is compared as well as the text, as writing the same content again would
    // leave the text equal.
    const auto stamp = folder.file("settings.xml").getLastModificationTime();
    plugins.setFavourite(group, "gain", false);
    EXPECT_EQ(folder.file("settings.xml").loadFileAsString(), before);
    EXPECT_EQ(folder.file("settings.xml").getLastModificationTime(), stamp);
}

// The effect plug-ins by vendor, their favourites first and in the favourites section after the
// built-ins of the same name; instruments and blacklisted plug-ins never show.
TEST_F(RackModel, PluginsStandByVendorWithTheirFavouritesFirst)
{
    auto& known = plugins.knownPlugins();
    // The two Gains differ only in format and become one entry. Keys is an instrument and Banned
    // is blacklisted below, so Acme and Zeta are left with one entry each.
    for (const auto& d : {scannedEffectPlugin("Gain", "Acme", "VST3"), scannedEffectPlugin("Gain", "Acme", "AudioUnit"),
                          scannedEffectPlugin("Zap", "Zeta", "VST3"), scannedEffectPlugin("Keys", "Acme", "VST3", true),
                          scannedEffectPlugin("Banned", "Zeta", "VST3")})
        known.addType(d);
    plugins.blacklistPlugin("/plugins/VST3/Banned");
    // The star goes by vendor and name, not by format, so it covers both variants of Gain.
    plugins.setFavourite("Acme", "Gain", true);
    plugins.setFavourite(ovra::ui::builtInFavouriteGroup(), "gain", true);

    const auto m = model();
    EXPECT_EQ(pickerGroupsOf(m.sections[1]), "Favorites 1 mirror open, Acme 1, Zeta 1");
    // Group 0 is the mirrored favourites group, so Acme comes at index 1.
    const auto& gain = m.sections[1].groups[1].entries.at(0);
    EXPECT_TRUE(gain.isPlugin);
    EXPECT_EQ(gain.formats.joinIntoString(","), "VST3,AudioUnit");
    EXPECT_EQ(gain.identifiers.size(), 2);
    // Icon sources run parallel to formats: index 1 belongs to AudioUnit in both.
    EXPECT_EQ(gain.iconSources[1], "/plugins/AudioUnit/Gain");
    EXPECT_TRUE(gain.favorite);
    EXPECT_EQ(gain.favoriteKey1 + "/" + gain.favoriteKey2, "Acme/Gain");
    // An ASSERT, because the next lines index entries 0 and 1 and must not run on a shorter list.
    ASSERT_EQ(pickerGroupsOf(m.sections[2]), "Favorites 2 flat");
    EXPECT_FALSE(m.sections[2].groups[0].entries[0].isPlugin) << "of two names alike the built-in stays first";
    EXPECT_TRUE(m.sections[2].groups[0].entries[1].isPlugin);

    // A search keeps only the favourites that match, of both kinds.
    const auto searched = model("zap");
    // Both favourites are called Gain, so neither matches "zap". The mirrored group disappears
    // instead of staying empty, and Zeta moves up to index 0.
    EXPECT_EQ(pickerGroupsOf(searched.sections[1]), "Zeta 1");
    EXPECT_TRUE(searched.sections[2].groups.empty());
}
