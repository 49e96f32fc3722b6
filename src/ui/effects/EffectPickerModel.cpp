/*
 * Turns plug-in catalogue records into picker entries and groups, with a vendor's plug-ins
 * becoming one open group in catalogue order.
 */
#include "ui/effects/EffectPickerModel.h"

namespace ovra::ui
{
EffectPickerModel::Entry EffectPickerModel::Entry::fromCatalogueEntry(const CatalogueEntry& plugin)
{
    Entry entry;
    entry.isPlugin = true;
    entry.name = plugin.name;
    entry.vendor = plugin.vendor;
    // The three lists grow together, so one index means the same variant in each; a plug-in
    // without variants leaves all three empty.
    for (const auto& variant : plugin.variants)
    {
        entry.formats.add(variant.format);
        entry.identifiers.add(variant.identifier);
        entry.iconSources.add(variant.fileOrIdentifier);
    }
    entry.favorite = plugin.isFavourite;
    entry.favoriteKey1 = plugin.vendor;
    entry.favoriteKey2 = plugin.name;
    return entry;
}

EffectPickerModel::Group EffectPickerModel::Section::fromCatalogueGroup(const VendorGroup& vendor)
{
    Group group;
    group.name = vendor.name;
    group.expandedByDefault = true;
    for (const auto& plugin : vendor.entries)
        group.entries.push_back(Entry::fromCatalogueEntry(plugin));
    return group;
}
} // namespace ovra::ui
