#include "hosting/PluginCatalog.h"

#include "hosting/PluginSettings.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ovra
{
namespace
{
bool lessIgnoringCase(const juce::String& a, const juce::String& b)
{
    return a.compareIgnoreCase(b) < 0;
}

bool matchesFilter(const juce::String& lowerFilter, const juce::String& name, const juce::String& maker,
                   const juce::String& format)
{
    return lowerFilter.isEmpty() || name.toLowerCase().contains(lowerFilter) ||
           maker.toLowerCase().contains(lowerFilter) || format.toLowerCase().contains(lowerFilter);
}
} // namespace

PluginRow pluginRowOf(const juce::PluginDescription& description)
{
    PluginRow row;
    row.name = description.name;
    row.manufacturerName = description.manufacturerName;
    row.pluginFormatName = description.pluginFormatName;
    row.category = description.category;
    row.fileOrIdentifier = description.fileOrIdentifier;
    row.isInstrument = description.isInstrument;
    row.identifierString = description.createIdentifierString();
    return row;
}

std::pair<std::vector<PluginRow>, std::vector<PluginRow>>
collectKnownPlugins(const juce::KnownPluginList& known, const juce::StringArray& blacklist,
                    const juce::String& filter)
{
    const auto lowerFilter = filter.trim().toLowerCase();
    const auto types = known.getTypes();
    std::vector<PluginRow> plugins;
    std::vector<PluginRow> blacklisted;
    for (const auto& type : types)
        if (!blacklist.contains(type.fileOrIdentifier) &&
            matchesFilter(lowerFilter, type.name, type.manufacturerName, type.pluginFormatName))
            plugins.push_back(pluginRowOf(type));

    for (const auto& entry : blacklist)
    {
        PluginRow row;
        const auto match =
            std::find_if(types.begin(), types.end(),
                         [&entry](const auto& type) { return type.fileOrIdentifier == entry; });
        if (match != types.end())
        {
            row = pluginRowOf(*match);
        }
        else
        {
            const juce::File file = juce::File::isAbsolutePath(entry) ? juce::File(entry) : juce::File();
            row.name = file != juce::File() && file.exists() ? file.getFileName() : entry;
            row.fileOrIdentifier = entry;
        }
        if (matchesFilter(lowerFilter, row.name, row.manufacturerName, row.pluginFormatName))
            blacklisted.push_back(row);
    }
    auto byName = [](const PluginRow& a, const PluginRow& b) { return lessIgnoringCase(a.name, b.name); };
    std::stable_sort(plugins.begin(), plugins.end(), byName);
    std::stable_sort(blacklisted.begin(), blacklisted.end(), byName);
    return {plugins, blacklisted};
}

int pluginFormatRank(const juce::String& formatName)
{
    if (formatName == "VST3")
        return 0;
    if (formatName == "AudioUnit" || formatName == "AU")
        return 1;
    return 2;
}

PluginCatalogTree buildPluginCatalogTree(const juce::KnownPluginList& known,
                                         const juce::StringArray& blacklist, const juce::String& filter,
                                         const juce::StringArray& favouriteKeys)
{
    const auto lowerFilter = filter.trim().toLowerCase();
    const auto types = known.getTypes();
    // Sorted by name through pointers: a description is many strings, a pointer moves cheaply.
    std::vector<const juce::PluginDescription*> byName;
    byName.reserve(static_cast<size_t>(types.size()));
    for (const auto& type : types)
        byName.push_back(&type);
    std::stable_sort(byName.begin(), byName.end(),
                     [](const auto* a, const auto* b) { return lessIgnoringCase(a->name, b->name); });

    PluginCatalogTree tree;
    // Makers are matched ignoring case, as equalsIgnoreCase does (upper-cased keys), so that a
    // catalogue of thousands is sorted into its groups without comparing each plug-in with every
    // group before it. Names need no lookup: in name order, a plug-in that shares its name with an
    // entry of its maker's group comes right after that entry's other formats, so the group's last
    // entry is the only one that can match.
    std::unordered_map<juce::String, size_t> effectVendors;
    std::unordered_map<juce::String, size_t> instrumentVendors;
    for (const auto* described : byName)
    {
        const auto& type = *described;
        if (blacklist.contains(type.fileOrIdentifier) ||
            !matchesFilter(lowerFilter, type.name, type.manufacturerName, type.pluginFormatName))
            continue;
        const bool instrument =
            type.isInstrument || type.fileOrIdentifier.startsWith("AudioUnit:Generators/");
        auto& groups = instrument ? tree.instruments : tree.effects;
        auto& vendors = instrument ? instrumentVendors : effectVendors;
        auto vendor = type.manufacturerName.trim();
        if (vendor.isEmpty())
            vendor = "Unknown";
        const auto [vendorAt, newVendor] = vendors.try_emplace(vendor.toUpperCase(), groups.size());
        if (newVendor)
            groups.push_back({vendor, {}});
        auto& group = groups[vendorAt->second];
        if (group.entries.empty() || !group.entries.back().name.equalsIgnoreCase(type.name))
        {
            PluginCatalogTree::Entry fresh;
            fresh.name = type.name;
            fresh.vendor = group.vendor;
            fresh.isInstrument = instrument;
            fresh.isFavourite = !favouriteKeys.isEmpty() &&
                                favouriteKeys.contains(PluginSettings::favouriteKey(type.manufacturerName, type.name));
            group.entries.push_back(fresh);
        }
        auto& entry = group.entries.back();
        const bool haveFormat =
            std::any_of(entry.rows.begin(), entry.rows.end(),
                        [&type](const auto& row)
                        { return row.pluginFormatName.equalsIgnoreCase(type.pluginFormatName); });
        if (!haveFormat)
            entry.rows.push_back(pluginRowOf(type));
    }

    for (auto* groups : {&tree.effects, &tree.instruments})
    {
        std::stable_sort(groups->begin(), groups->end(),
                         [](const auto& a, const auto& b) { return lessIgnoringCase(a.vendor, b.vendor); });
        for (auto& group : *groups)
            for (auto& entry : group.entries)
                std::stable_sort(entry.rows.begin(), entry.rows.end(),
                                 [](const PluginRow& a, const PluginRow& b)
                                 {
                                     const int ra = pluginFormatRank(a.pluginFormatName);
                                     const int rb = pluginFormatRank(b.pluginFormatName);
                                     return ra != rb
                                                ? ra < rb
                                                : lessIgnoringCase(a.pluginFormatName, b.pluginFormatName);
                                 });
    }
    for (auto* groups : {&tree.effects, &tree.instruments})
        for (const auto& group : *groups)
            for (const auto& entry : group.entries)
                if (entry.isFavourite)
                    tree.favourites.push_back(entry);
    std::stable_sort(tree.favourites.begin(), tree.favourites.end(),
                     [](const auto& a, const auto& b) { return lessIgnoringCase(a.name, b.name); });
    return tree;
}
} // namespace ovra
