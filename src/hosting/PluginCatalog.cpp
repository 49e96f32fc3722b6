#include "hosting/PluginCatalog.h"

#include "hosting/PluginSettings.h"

#include <algorithm>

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
    auto types = known.getTypes();
    std::stable_sort(types.begin(), types.end(),
                     [](const auto& a, const auto& b) { return lessIgnoringCase(a.name, b.name); });

    PluginCatalogTree tree;
    for (const auto& type : types)
    {
        if (blacklist.contains(type.fileOrIdentifier) ||
            !matchesFilter(lowerFilter, type.name, type.manufacturerName, type.pluginFormatName))
            continue;
        const bool instrument =
            type.isInstrument || type.fileOrIdentifier.startsWith("AudioUnit:Generators/");
        auto& groups = instrument ? tree.instruments : tree.effects;
        auto vendor = type.manufacturerName.trim();
        if (vendor.isEmpty())
            vendor = "Unknown";
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&vendor](const auto& g) { return g.vendor.equalsIgnoreCase(vendor); });
        if (group == groups.end())
        {
            groups.push_back({vendor, {}});
            group = groups.end() - 1;
        }
        auto entry = std::find_if(group->entries.begin(), group->entries.end(),
                                  [&type](const auto& e) { return e.name.equalsIgnoreCase(type.name); });
        if (entry == group->entries.end())
        {
            PluginCatalogTree::Entry fresh;
            fresh.name = type.name;
            fresh.vendor = group->vendor;
            fresh.isInstrument = instrument;
            fresh.isFavourite =
                favouriteKeys.contains(PluginSettings::favouriteKey(type.manufacturerName, type.name));
            group->entries.push_back(fresh);
            entry = group->entries.end() - 1;
        }
        const bool haveFormat =
            std::any_of(entry->rows.begin(), entry->rows.end(),
                        [&type](const auto& row)
                        { return row.pluginFormatName.equalsIgnoreCase(type.pluginFormatName); });
        if (!haveFormat)
            entry->rows.push_back(pluginRowOf(type));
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
