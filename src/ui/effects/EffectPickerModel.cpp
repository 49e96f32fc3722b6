#include "ui/effects/EffectPickerModel.h"

namespace ovra
{
EffectPickerModel::Group EffectPickerModel::Section::fromCatalogueGroup(const PluginCatalogTree::VendorGroup& vendor)
{
    Group group;
    group.name = vendor.vendor;
    group.expandedByDefault = true;
    for (const auto& plugin : vendor.entries)
    {
        Entry entry;
        entry.isPlugin = true;
        entry.name = plugin.name;
        entry.vendor = plugin.vendor;
        for (const auto& row : plugin.rows)
        {
            entry.formats.add(row.pluginFormatName);
            entry.identifiers.add(row.identifierString);
            entry.iconSources.add(row.fileOrIdentifier);
        }
        entry.favorite = plugin.isFavourite;
        entry.favoriteKey1 = plugin.rows.empty() ? plugin.vendor : plugin.rows.front().manufacturerName;
        entry.favoriteKey2 = plugin.name;
        group.entries.push_back(std::move(entry));
    }
    return group;
}
} // namespace ovra
