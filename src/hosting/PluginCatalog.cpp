/*
 * Turns the scanned plug-in list into values for display: a flat pair of lists, or a tree of
 * halves, vendor groups, entries and format variants. Scanned descriptions are stripped of
 * blacklisted items, filtered and sorted by name in collectKnownPlugins; buildPluginCatalogTree
 * then feeds the known ones one by one to addToVendorGroup, which relies on that name order to
 * find an existing entry cheaply. Groups, variants and favourites are sorted only after all
 * entries are placed. No state is kept between calls, so each call builds its result anew.
 */
#include "hosting/PluginCatalog.h"

#include "hosting/PluginSettings.h"

#include <unistd.h>

#include <algorithm>

namespace ovra
{
namespace
{
bool textLess(const juce::String& a, const juce::String& b)
{
    return a.compareIgnoreCase(b) < 0;
}

// Decides the half of the tree. The prefix test is case-sensitive and catches Audio Unit
// generators, whose isInstrument flag may be false although they make sound without input.
bool placesAsInstrument(const KnownPluginEntry& entry)
{
    return entry.isInstrument || entry.fileOrIdentifier.startsWith("AudioUnit:Generators/");
}

// Sorts by name in the order of knownPluginEntryLess. Each name is turned into upper case once
// and the keys compared code point by code point, which is what compareIgnoreCase does at every
// comparison; a catalogue of thousands is sorted on every keystroke.
void sortByName(std::vector<KnownPluginEntry>& entries)
{
    // The index beside each key leads back to the entry, so the sort swaps small pairs instead of
    // whole entries with their seven fields.
    std::vector<std::pair<juce::String, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(entries[i].name.toUpperCase(), i);
    // Not a stable sort: names that differ only in case, or not at all, have equal keys and may
    // end up in either order.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<KnownPluginEntry> sorted;
    sorted.reserve(entries.size());
    // Each index occurs once among the keys, so no entry is moved from twice.
    for (const auto& key : keys)
        sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

// The name a blacklist text is listed under when the scanned list no longer knows it: the file
// name of an existing file or folder, else the text itself.
juce::String blacklistedNameOf(const juce::String& text)
{
    if (text.isEmpty() || ::access(text.toRawUTF8(), F_OK) != 0)
        return text;
    // juce::File expects an absolute path, so an existing relative one is cut as text:
    // "plugins/Foo.vst3" gives "Foo.vst3", and a text without a slash stays whole.
    return juce::File::isAbsolutePath(text) ? juce::File(text).getFileName()
                                            : text.fromLastOccurrenceOf("/", false, false);
}
} // namespace

KnownPluginEntry knownPluginEntryOf(const juce::PluginDescription& description)
{
    KnownPluginEntry entry;
    entry.name = description.name;
    entry.vendor = description.manufacturerName;
    entry.format = description.pluginFormatName;
    entry.category = description.category;
    entry.fileOrIdentifier = description.fileOrIdentifier;
    entry.isInstrument = description.isInstrument;
    entry.identifier = description.createIdentifierString();
    return entry;
}

juce::String vendorGroupNameOf(const juce::String& vendor)
{
    const auto trimmed = vendor.trim();
    return trimmed.isEmpty() ? juce::String("Unknown") : trimmed;
}

bool matchesPluginFilter(const KnownPluginEntry& entry, const juce::String& query)
{
    return query.isEmpty() || entry.name.toLowerCase().contains(query) ||
           entry.vendor.toLowerCase().contains(query) || entry.format.toLowerCase().contains(query);
}

bool knownPluginEntryLess(const KnownPluginEntry& a, const KnownPluginEntry& b)
{
    return textLess(a.name, b.name);
}

bool vendorGroupLess(const VendorGroup& a, const VendorGroup& b)
{
    return textLess(a.name, b.name);
}

int pluginFormatRank(const juce::String& formatName)
{
    // The length is compared first because it rules out most other names without a text
    // comparison.
    const int length = formatName.length();
    if (length == 4 && formatName.compareIgnoreCase("VST3") == 0)
        return 0;
    if ((length == 9 && formatName.compareIgnoreCase("AudioUnit") == 0) ||
        (length == 2 && formatName.compareIgnoreCase("AU") == 0))
        return 1;
    return 2;
}

bool pluginVariantLess(const KnownPluginEntry& a, const KnownPluginEntry& b)
{
    // The rank decides before the name: "LV2", "AudioUnit" and "VST3" sort as VST3, AudioUnit,
    // LV2. Names within one rank fall back to text order, which keeps this a strict ordering as
    // std::sort requires.
    const int ra = pluginFormatRank(a.format);
    const int rb = pluginFormatRank(b.format);
    return ra != rb ? ra < rb : textLess(a.format, b.format);
}

bool catalogueEntryLess(const CatalogueEntry& a, const CatalogueEntry& b)
{
    return textLess(a.name, b.name);
}

CollectedPlugins collectKnownPlugins(const juce::KnownPluginList& scanned, const juce::StringArray& blacklist,
                                     const juce::String& searchText)
{
    // Only the ends are trimmed: " Big Verb " becomes "big verb", and the blank inside must match
    // too.
    const auto query = searchText.toLowerCase().trim();
    // A copy taken under the list's own lock: the scan may change the list meanwhile.
    const auto types = scanned.getTypes();
    CollectedPlugins collected;
    collected.known.reserve(static_cast<size_t>(types.size()));
    for (const auto& type : types)
    {
        // An exact, case-sensitive match on the file or identifier, so one blacklisted file hides
        // every plug-in it contains.
        if (blacklist.contains(type.fileOrIdentifier))
            continue;
        auto entry = knownPluginEntryOf(type);
        if (matchesPluginFilter(entry, query))
            collected.known.push_back(std::move(entry));
    }
    sortByName(collected.known);

    for (const auto& text : blacklist)
    {
        KnownPluginEntry entry;
        // A file holding several plug-ins yields one description here, so a blacklist text still
        // makes a single entry.
        if (const auto described = scanned.getTypeForFile(text))
        {
            entry.name = described->name;
            entry.vendor = described->manufacturerName;
            entry.format = described->pluginFormatName;
            entry.category = described->category;
        }
        else
        {
            entry.name = blacklistedNameOf(text);
        }
        // Set in both cases, as it is the text that identifies the item on the blacklist. The
        // filter below doesn't look at it: an item unknown to the scan is found by its listed name
        // alone.
        entry.fileOrIdentifier = text;
        if (matchesPluginFilter(entry, query))
            collected.blacklisted.push_back(std::move(entry));
    }
    sortByName(collected.blacklisted);
    return collected;
}

void addToVendorGroup(CatalogueHalf& half, const juce::String& groupName, const KnownPluginEntry& entry)
{
    auto group = std::find_if(half.groups.begin(), half.groups.end(),
                              [&groupName](const VendorGroup& g) { return g.name.compareIgnoreCase(groupName) == 0; });
    if (group == half.groups.end())
    {
        // push_back may move the groups and invalidate the iterator, so it is taken again from the
        // end.
        half.groups.push_back({groupName, {}});
        group = std::prev(half.groups.end());
    }

    // Entries arrive in name order (the builder places a sorted list), so a name that is not
    // below the group's last one can only match that last one; a name out of order is looked
    // for in the whole group.
    auto& entries = group->entries;
    auto match = entries.end();
    if (!entries.empty())
    {
        // With "Delay" last, "delay" gives 0 and joins it, "Echo" is above it and becomes a new
        // entry without a search, and "Chorus" is below it and has the whole group searched.
        const int order = entry.name.compareIgnoreCase(entries.back().name);
        if (order == 0)
            match = std::prev(entries.end());
        else if (order < 0)
            match = std::find_if(entries.begin(), entries.end(),
                                 [&entry](const CatalogueEntry& e) { return e.name.compareIgnoreCase(entry.name) == 0; });
    }
    if (match == entries.end())
    {
        CatalogueEntry fresh;
        fresh.name = entry.name;
        fresh.vendor = group->name;
        fresh.isInstrument = placesAsInstrument(entry);
        fresh.variants.push_back(entry);
        entries.push_back(std::move(fresh));
        return;
    }
    // A second plug-in of the same name, vendor and format is dropped, even from another file; the
    // one placed first stays.
    const bool haveFormat = std::any_of(match->variants.begin(), match->variants.end(),
                                        [&entry](const KnownPluginEntry& v)
                                        { return v.format.compareIgnoreCase(entry.format) == 0; });
    if (!haveFormat)
        match->variants.push_back(entry);
}

PluginCatalogTree buildPluginCatalogTree(const juce::KnownPluginList& scanned, const juce::StringArray& blacklist,
                                         const juce::String& searchText, const juce::StringArray& favouriteKeys)
{
    PluginCatalogTree tree;
    // Blacklisted items never enter the tree.
    for (const auto& entry : collectKnownPlugins(scanned, blacklist, searchText).known)
        addToVendorGroup(placesAsInstrument(entry) ? tree.instruments : tree.effects, vendorGroupNameOf(entry.vendor),
                         entry);

    for (auto* half : {&tree.effects, &tree.instruments})
    {
        // Groups were made in the order of their first plug-in's name, not of their own. Entries
        // within a group already ascend.
        std::sort(half->groups.begin(), half->groups.end(), vendorGroupLess);
        for (auto& group : half->groups)
            for (auto& entry : group.entries)
                std::sort(entry.variants.begin(), entry.variants.end(), pluginVariantLess);
    }

    if (favouriteKeys.isEmpty())
        return tree;
    // Runs after the variants are sorted, since the favourites are copies and would not follow a
    // later change to the tree.
    for (auto* half : {&tree.effects, &tree.instruments})
        for (auto& group : half->groups)
            for (auto& entry : group.entries)
                if (favouriteKeys.contains(PluginSettings::favouriteKey(entry.vendor, entry.name)))
                {
                    // Set before the copy below, so that the copy carries the mark as well.
                    entry.isFavourite = true;
                    tree.favourites.push_back(entry);
                }
    // Stable, so that an effect stays ahead of an instrument of the same name.
    std::stable_sort(tree.favourites.begin(), tree.favourites.end(), catalogueEntryLess);
    return tree;
}
} // namespace ovra
