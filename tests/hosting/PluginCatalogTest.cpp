#include "hosting/PluginCatalog.h"

#include "hosting/PluginSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
juce::PluginDescription described(const juce::String& name, const juce::String& vendor, const juce::String& format,
                                  bool instrument = false, juce::String file = {})
{
    juce::PluginDescription d;
    d.name = name;
    d.manufacturerName = vendor;
    d.pluginFormatName = format;
    d.fileOrIdentifier = file.isNotEmpty() ? file : "/plugins/" + format + "/" + vendor + "/" + name;
    d.uniqueId = static_cast<int>(d.fileOrIdentifier.hashCode());
    d.isInstrument = instrument;
    d.category = "Fx";
    return d;
}

std::unique_ptr<juce::KnownPluginList> listOf(std::initializer_list<juce::PluginDescription> descriptions)
{
    auto known = std::make_unique<juce::KnownPluginList>();
    for (const auto& d : descriptions)
        known->addType(d);
    return known;
}

ovra::KnownPluginEntry entryNamed(const juce::String& name, const juce::String& format = "VST3")
{
    ovra::KnownPluginEntry e;
    e.name = name;
    e.format = format;
    return e;
}

// "Group: NAME [formats], ..." of a half, one group per line (names upper-cased: which spelling
// of two that differ in case survives is the unstable sort's).
std::string shape(const ovra::CatalogueHalf& half)
{
    juce::StringArray lines;
    for (const auto& group : half.groups)
    {
        juce::StringArray entries;
        for (const auto& entry : group.entries)
        {
            juce::StringArray formats;
            for (const auto& v : entry.variants)
                formats.add(v.format.toUpperCase());
            entries.add(entry.name.toUpperCase() + " [" + formats.joinIntoString(",") + "]");
        }
        lines.add(group.name + ": " + entries.joinIntoString(", "));
    }
    return lines.joinIntoString("\n").toStdString();
}

juce::StringArray namesOf(const std::vector<ovra::KnownPluginEntry>& entries)
{
    juce::StringArray names;
    for (const auto& e : entries)
        names.add(e.name);
    return names;
}
} // namespace

// Every order ignores case and compares character by character: no number-aware order, and the
// characters between the upper- and lower-case letters (the underscore) after every letter.
TEST(PluginCatalogOrders, NamesFormatsAndGroupsSortIgnoringCaseCharacterByCharacter)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    for (const auto& c : std::initializer_list<Case>{{"Comp 10", "Comp 2"}, {"alpha", "Beta"}, {"Zed", "_x"},
                                                     {"", "a"}})
    {
        EXPECT_TRUE(ovra::knownPluginEntryLess(entryNamed(c.first), entryNamed(c.second))) << c.first;
        EXPECT_FALSE(ovra::knownPluginEntryLess(entryNamed(c.second), entryNamed(c.first))) << c.first;
    }
    EXPECT_FALSE(ovra::knownPluginEntryLess(entryNamed("acme"), entryNamed("ACME")));
    EXPECT_FALSE(ovra::knownPluginEntryLess(entryNamed("ACME"), entryNamed("acme")));

    struct Rank
    {
        const char* format;
        int rank;
    };
    for (const auto& r : std::initializer_list<Rank>{{"VST3", 0}, {"vst3", 0}, {"AudioUnit", 1}, {"audiounit", 1},
                                                     {"AU", 1}, {"au", 1}, {"VST", 2}, {"LV2", 2}, {"", 2}})
        EXPECT_EQ(ovra::pluginFormatRank(r.format), r.rank) << r.format;

    std::vector<ovra::KnownPluginEntry> variants{entryNamed("x", "VST"), entryNamed("x", "AudioUnit"),
                                                 entryNamed("x", "LV2"), entryNamed("x", "AU"),
                                                 entryNamed("x", "vst3")};
    std::sort(variants.begin(), variants.end(), ovra::pluginVariantLess);
    juce::StringArray formats;
    for (const auto& v : variants)
        formats.add(v.format);
    EXPECT_EQ(formats.joinIntoString(","), "vst3,AU,AudioUnit,LV2,VST");

    std::vector<ovra::VendorGroup> groups{{"Zeta", {}}, {"Unknown", {}}, {"Acme", {}}};
    std::sort(groups.begin(), groups.end(), ovra::vendorGroupLess);
    EXPECT_EQ(groups[0].name + "," + groups[1].name + "," + groups[2].name, "Acme,Unknown,Zeta");
}

// The filter looks at name, vendor and format only, lower-cased and trimmed; blanks are no
// search.
TEST(PluginCatalogOrders, TheFilterSearchesNameVendorAndFormatOnly)
{
    const auto known = listOf({described("Tri Verb", "Spring Works", "VST3"), described("Crusher", "Grit Lab", "AudioUnit"),
                               described("Plain", "Other", "LV2", false, "/opt/reverb/plain.lv2")});
    struct Case
    {
        const char* search;
        const char* kept;
    };
    for (const auto& c : std::initializer_list<Case>{{"", "Crusher,Plain,Tri Verb"},
                                                     {"   ", "Crusher,Plain,Tri Verb"},
                                                     {"  VERB ", "Tri Verb"},
                                                     {"grit", "Crusher"},
                                                     {"Vst3", "Tri Verb"},
                                                     {"audiounit", "Crusher"},
                                                     {"fx", ""},      // category only
                                                     {"reverb", ""}}) // file path only
        EXPECT_EQ(namesOf(ovra::collectKnownPlugins(*known, {}, c.search).known).joinIntoString(","), c.kept)
            << c.search;
}

// One entry per plug-in across formats (VST3 first), a second description of the same vendor,
// name and format dropped; vendors grouped ignoring case under the first spelling placed, blanks
// under "Unknown"; Audio Unit generators go to the instruments by their identifier only.
TEST(PluginCatalogTree, PluginsGroupByVendorAndMergeTheirFormats)
{
    const auto known = listOf({
        described("Alpha", "acme", "VST3"),
        described("Tri Verb", "Acme", "AudioUnit"),
        described("tri verb", "Acme ", "VST3"),
        described("TRI VERB", "ACME", "vst3", false, "/plugins/old/triverb.vst3"),
        described("Beta", "Zeta", "VST3"),
        described("Zed", "   ", "VST3"),
        described("Bass", "Acme", "VST3", true),
        described("Tone Gen", "Zeta", "AudioUnit", false, "AudioUnit:Generators/aumu,tone,zeta"),
        described("Edge", "Zeta", "AudioUnit", false, "AudioUnit:Effects/aufx,edge,zeta"),
    });
    juce::KnownPluginList generatorsByCategory;
    auto edge = described("Edge Two", "Zeta", "AudioUnit", false, "AudioUnit:Effects/aufx,edg2,zeta");
    edge.category = "AudioUnit:Generators/";
    generatorsByCategory.addType(edge);

    const auto tree = ovra::buildPluginCatalogTree(*known, {}, {}, {});
    EXPECT_EQ(tree.effects.label, "Effects");
    EXPECT_EQ(tree.instruments.label, "Instruments");
    EXPECT_EQ(shape(tree.effects), "acme: ALPHA [VST3], TRI VERB [VST3,AUDIOUNIT]\n"
                                   "Unknown: ZED [VST3]\n"
                                   "Zeta: BETA [VST3], EDGE [AUDIOUNIT]");
    EXPECT_EQ(shape(tree.instruments), "Acme: BASS [VST3]\nZeta: TONE GEN [AUDIOUNIT]");
    ASSERT_EQ(tree.instruments.groups.size(), 2u);
    EXPECT_TRUE(tree.instruments.groups[1].entries[0].isInstrument);
    EXPECT_TRUE(tree.favourites.empty());

    const auto byCategory = ovra::buildPluginCatalogTree(generatorsByCategory, {}, {}, {});
    EXPECT_EQ(shape(byCategory.effects), "Zeta: EDGE TWO [AUDIOUNIT]");
    EXPECT_TRUE(byCategory.instruments.groups.empty());
}

// Favourites are keyed by the vendor group's name (so "Unknown" for a blank vendor) and the
// plug-in's name, one star for every format; the copies go effects first, by name, stable.
TEST(PluginCatalogTree, FavouritesAreKeyedByGroupNameAndCopiedEffectsFirst)
{
    const auto known = listOf({described("Pad", "Acme", "VST3", true, "/plugins/synths/pad.vst3"), described("Pad", "Acme", "VST3"),
                               described("Pad", "Acme", "AudioUnit"), described("Loose", "  ", "VST3"),
                               described("Other", "Acme", "VST3")});
    const juce::StringArray keys{ovra::PluginSettings::favouriteKey("Acme", "Pad"),
                                 ovra::PluginSettings::favouriteKey("Unknown", "Loose")};
    // The instrument "Pad" and the effect "Pad" share vendor, name and format: both halves
    // place their own.
    const auto tree = ovra::buildPluginCatalogTree(*known, {}, {}, keys);
    ASSERT_EQ(tree.favourites.size(), 3u);
    EXPECT_EQ(tree.favourites[0].name, "Loose");
    EXPECT_EQ(tree.favourites[0].vendor, "Unknown");
    EXPECT_EQ(tree.favourites[1].name, "Pad");
    EXPECT_FALSE(tree.favourites[1].isInstrument) << "the effects half is gathered first";
    EXPECT_EQ(tree.favourites[1].variants.size(), 2u);
    EXPECT_TRUE(tree.favourites[2].isInstrument);
    for (const auto& f : tree.favourites)
        EXPECT_TRUE(f.isFavourite);

    const auto withRawVendorKey =
        ovra::buildPluginCatalogTree(*known, {}, {}, {ovra::PluginSettings::favouriteKey("  ", "Loose")});
    EXPECT_TRUE(withRawVendorKey.favourites.empty()) << "a blank vendor's key is the group name's";

    const auto noKeys = ovra::buildPluginCatalogTree(*known, {}, {}, {});
    EXPECT_TRUE(noKeys.favourites.empty());
    for (const auto& group : noKeys.effects.groups)
        for (const auto& entry : group.entries)
            EXPECT_FALSE(entry.isFavourite);
}

// Blacklisted items stay out of the tree whatever the search; they are listed by the known
// description's fields, by the file name of an existing file, or by their text.
TEST(PluginCatalogTree, BlacklistedItemsStayOutOfTheTreeAndAreListedByWhatIsKnown)
{
    ovra::test::TempFolder folder;
    const auto bundle = folder.file("Broken Thing.vst3");
    ASSERT_TRUE(bundle.createDirectory());
    const auto known = listOf({described("Listed", "Acme", "VST3", false, "/plugins/listed.vst3"),
                               described("Kept", "Acme", "VST3")});
    const juce::StringArray blacklist{"/plugins/listed.vst3", bundle.getFullPathName(), "AudioUnit:Effects/aufx,gone,acme",
                                      folder.file("missing.vst3").getFullPathName()};

    const auto tree = ovra::buildPluginCatalogTree(*known, blacklist, "listed", {});
    EXPECT_TRUE(tree.effects.groups.empty());
    EXPECT_EQ(shape(ovra::buildPluginCatalogTree(*known, blacklist, {}, {}).effects), "Acme: KEPT [VST3]");

    const auto collected = ovra::collectKnownPlugins(*known, blacklist, {});
    EXPECT_EQ(namesOf(collected.known).joinIntoString(","), "Kept");
    ASSERT_EQ(collected.blacklisted.size(), 4u);
    EXPECT_EQ(namesOf(collected.blacklisted).joinIntoString("|"),
              folder.file("missing.vst3").getFullPathName() + "|AudioUnit:Effects/aufx,gone,acme|Broken Thing.vst3|Listed");
    const auto& listed = collected.blacklisted[3];
    EXPECT_EQ(listed.vendor, "Acme");
    EXPECT_EQ(listed.format, "VST3");
    EXPECT_EQ(listed.fileOrIdentifier, "/plugins/listed.vst3");
    EXPECT_FALSE(listed.isInstrument);
    EXPECT_TRUE(listed.identifier.isEmpty());
    EXPECT_EQ(namesOf(ovra::collectKnownPlugins(*known, blacklist, "acme").blacklisted).joinIntoString("|"),
              "AudioUnit:Effects/aufx,gone,acme|Listed");
}

// The synthetic scan of 2,000 (VST3 and a second format, vendors "acme", "Acme" and blank): two
// groups per half, every plug-in in one entry with both its formats.
TEST(PluginCatalogTree, TwoThousandScannedPluginsFallIntoTheirEntries)
{
    juce::KnownPluginList known;
    for (int i = 0; i < 1000; ++i)
        for (const auto* format : {"VST3", "AudioUnit"})
            known.addType(described("Plug " + juce::String(i), i % 3 == 0 ? "acme" : i % 3 == 1 ? "Acme" : " ", format,
                                    i % 10 == 0));
    const auto tree = ovra::buildPluginCatalogTree(known, {}, {}, {});
    ASSERT_EQ(tree.effects.groups.size(), 2u);
    EXPECT_TRUE(tree.effects.groups[0].name.equalsIgnoreCase("acme"));
    EXPECT_EQ(tree.effects.groups[1].name, "Unknown");
    size_t entries = 0;
    for (const auto* half : {&tree.effects, &tree.instruments})
        for (const auto& group : half->groups)
            for (const auto& entry : group.entries)
            {
                ++entries;
                ASSERT_EQ(entry.variants.size(), 2u) << entry.name;
                EXPECT_EQ(entry.variants[0].format, "VST3");
            }
    EXPECT_EQ(entries, 1000u);
}
