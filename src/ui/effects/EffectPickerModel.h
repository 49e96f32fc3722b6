#pragma once

#include "effects/EffectType.h"
#include "hosting/PluginCatalog.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace ovra::ui
{
// What the effect picker lists, built by its owner for one search text: three sections (the
// built-in effects, the plug-ins, the favourites), each a list of groups of pickable entries.
// A plain value type.
struct EffectPickerModel
{
    // A section's place in `sections`.
    enum SectionId : int
    {
        builtInSection = 0,
        pluginSection = 1,
        favoritesSection = 2,
    };
    // The order in which the picker lists the sections: the favourites first.
    static constexpr std::array<SectionId, 3> listedOrder{favoritesSection, builtInSection, pluginSection};

    struct Entry
    {
        bool isPlugin = false;
        juce::String name;
        juce::String label;  // the chip before a built-in's name (its short label)
        juce::String vendor; // a plug-in's maker
        EffectType type = EffectType::none;
        // One per variant of a plug-in: its format, the identifier a pick hands over, and the
        // file or identifier its icon is loaded from.
        juce::StringArray formats;
        juce::StringArray identifiers;
        juce::StringArray iconSources;
        bool favorite = false;
        // Handed back when the star is toggled; a star shows only when the second is not empty.
        juce::String favoriteKey1;
        juce::String favoriteKey2;

        // The entry of one plug-in of the catalogue: its variants in their order, favourite keys
        // (vendor group, name).
        static Entry fromCatalogueEntry(const CatalogueEntry& plugin);
    };

    struct Group
    {
        juce::String name;
        std::vector<Entry> entries;
        bool expandedByDefault = false;
        // Repeats entries of other groups ("All", "Favorites"): left out of the section's count
        // and out of the list while a search runs.
        bool mirror = false;
        // No group row: its entries always show, one level less indented.
        bool flat = false;
    };

    struct Section
    {
        juce::String title;
        std::vector<Group> groups;

        // An open group of the plug-in entries of one vendor group of the plug-in catalogue.
        static Group fromCatalogueGroup(const VendorGroup& vendor);
    };

    std::array<Section, 3> sections{Section{"Built-in FX", {}}, Section{"Plugin FX", {}}, Section{"Favorites", {}}};

    Section& section(SectionId id) noexcept { return sections[static_cast<size_t>(id)]; }
    const Section& section(SectionId id) const noexcept { return sections[static_cast<size_t>(id)]; }
};
} // namespace ovra::ui
