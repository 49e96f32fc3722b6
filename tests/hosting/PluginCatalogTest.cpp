#include "hosting/PluginCatalog.h"

#include "hosting/PluginSettings.h"

#include <gtest/gtest.h>

namespace
{
juce::PluginDescription described(const char* name, const char* maker, const char* format, bool instrument = false)
{
    juce::PluginDescription d;
    d.name = name;
    d.manufacturerName = maker;
    d.pluginFormatName = format;
    d.fileOrIdentifier = juce::String("/plugins/") + format + "/" + maker + "/" + name;
    d.uniqueId = static_cast<int>(d.fileOrIdentifier.hashCode());
    d.isInstrument = instrument;
    return d;
}

// "NAME [formats]" of each entry, joined by " | " (whose spelling names an entry is the list's
// order, which is the framework's).
std::string entryNames(const ovra::PluginCatalogTree::VendorGroup& group)
{
    juce::StringArray names;
    for (const auto& entry : group.entries)
    {
        juce::StringArray formats;
        for (const auto& row : entry.rows)
            formats.add(row.pluginFormatName);
        names.add(entry.name.toUpperCase() + " [" + formats.joinIntoString(",") + "]");
    }
    return names.joinIntoString(" | ").toStdString();
}
} // namespace

// Makers and names match ignoring case and the maker's outer blanks; a plug-in's formats join one
// entry even when another maker's plug-in of the same name sorts between them; each group lists
// its entries by name and the groups go by maker.
TEST(PluginCatalog, PlugInsJoinTheirMakersGroupAndTheirNamesEntryIgnoringCase)
{
    juce::KnownPluginList known;
    for (const auto& d : {described("Tri Verb", "Spring Works", "VST3"), described("Tri Verb", "Other Lab", "VST3"),
                          described("tri verb", "spring works ", "AudioUnit"), described("Alpha", "SPRING WORKS", "VST3"),
                          described("Zed", "", "VST3"), described("Bass Box", "Spring Works", "VST3", true),
                          described("alpha", "Spring Works", "LV2"), described("Beta", "Other Lab", "AudioUnit"),
                          described("Beta", "Other Lab", "VST3")})
        known.addType(d);

    const auto tree = ovra::buildPluginCatalogTree(known, {}, {}, {ovra::PluginSettings::favouriteKey("Other Lab", "Beta")});
    ASSERT_EQ(tree.effects.size(), 3u);
    EXPECT_EQ(tree.effects[0].vendor, "Other Lab");
    EXPECT_EQ(entryNames(tree.effects[0]), "BETA [VST3,AudioUnit] | TRI VERB [VST3]");
    EXPECT_TRUE(tree.effects[1].vendor.equalsIgnoreCase("Spring Works")) << tree.effects[1].vendor;
    EXPECT_EQ(entryNames(tree.effects[1]), "ALPHA [VST3,LV2] | TRI VERB [VST3,AudioUnit]");
    EXPECT_EQ(tree.effects[2].vendor, "Unknown");
    EXPECT_EQ(entryNames(tree.effects[2]), "ZED [VST3]");
    ASSERT_EQ(tree.instruments.size(), 1u);
    EXPECT_EQ(entryNames(tree.instruments[0]), "BASS BOX [VST3]");
    ASSERT_EQ(tree.favourites.size(), 1u);
    EXPECT_EQ(tree.favourites[0].name, "Beta");

    // A search keeps the same grouping for what matches.
    const auto searched = ovra::buildPluginCatalogTree(known, {}, "VERB", {});
    ASSERT_EQ(searched.effects.size(), 2u);
    EXPECT_EQ(entryNames(searched.effects[1]), "TRI VERB [VST3,AudioUnit]");
}
