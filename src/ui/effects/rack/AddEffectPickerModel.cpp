/*
 * Builds the model of the effect picker from the built-in effect types and the scanned plug-ins.
 * rackEffectPickerModel chooses the types a rack may offer and supplies their texts;
 * buildEffectPickerModel filters by the search text, then groups, sorts and marks favourites.
 * Built-ins are grouped by category and plug-ins by vendor, and the favourites of both are merged
 * into a section of their own. Groups flagged mirror repeat entries that also stand in another
 * group of their section, so code that collects entries must skip them or it counts them twice.
 */
#include "ui/effects/rack/AddEffectPickerModel.h"

#include "effects/EffectType.h"
#include "hosting/PluginCatalog.h"
#include "hosting/PluginSettings.h"

#include <algorithm>
#include <array>

namespace ovra::ui
{
namespace
{
// Names that differ only in case compare as equal, so their order is left to the sort.
bool pickerTextLess(const juce::String& a, const juce::String& b)
{
    return a.compareIgnoreCase(b) < 0;
}

// An unset function counts as an empty text.
juce::String pickerTextOfType(const EffectTextOf& function, EffectType type)
{
    return function ? function(type) : juce::String();
}

// The search: an empty query keeps every type, else its name, its detail (when it has one) or
// its search text contains the query.
bool builtInMatchesQuery(const juce::String& query, const juce::String& name, const juce::String& detail,
                    const EffectTextOf& searchTextOf, EffectType type)
{
    // The query must already be in lower case, since only the texts are converted here.
    if (query.isEmpty() || name.toLowerCase().contains(query))
        return true;
    if (detail.isNotEmpty() && detail.toLowerCase().contains(query))
        return true;
    return searchTextOf && searchTextOf(type).toLowerCase().contains(query);
}
} // namespace

juce::String effectCategory(int effectType)
{
    // Indexed by the type's number: 7 gives "EQ" and 19 gives "Reverb". A new type needs its entry
    // at its own position; with too few entries this still compiles and leaves null pointers at
    // the end.
    static const std::array<const char*, numEffectTypes + 1> categories{
        "Other",      "Utility",      "Utility",      "Utility",    "Character", "Character", "Character", "EQ",
        "Dynamics",   "Dynamics",     "Dynamics",     "Dynamics",   "Modulation", "Modulation", "Modulation",
        "Modulation", "Modulation",   "Delay / Time", "Delay / Time", "Reverb",  "Character", "Character",
        "Other",      "EQ",           "EQ",           "Dynamics",   "Dynamics",  "Character", "Character"};
    // Checked before the lookup, so that an unknown number does not index outside the table.
    if (!isEffectTypeNumber(effectType))
        return "Other";
    return categories[static_cast<size_t>(effectType)];
}

int categoryRank(const juce::String& category)
{
    // The names must be spelled exactly as in effectCategory.
    static const std::array<const char*, 7> order{"Dynamics", "EQ",        "Modulation", "Delay / Time",
                                                  "Reverb",   "Character", "Utility"};
    for (size_t i = 0; i < order.size(); ++i)
        if (category == order[i])
            return static_cast<int>(i);
    // A category outside the list, such as "Other", sorts after the listed ones.
    return 99;
}

bool pickerEntryLess(const EffectPickerModel::Entry& a, const EffectPickerModel::Entry& b)
{
    return pickerTextLess(a.name, b.name);
}

juce::String builtInFavouriteGroup()
{
    // A favourite is recognised only if its key was built from this same text, so changing it
    // would unmatch existing keys.
    return juce::String::charToString(static_cast<juce::juce_wchar>(0x1E)) + "ovra-builtin";
}

const std::vector<EffectType>& offeredPickerEffectTypes()
{
    // Built at the first call and kept for the run, in the order effectMenuOrder gives.
    static const std::vector<EffectType> offered = []
    {
        std::vector<EffectType> types;
        for (const int type : effectMenuOrder())
            types.push_back(static_cast<EffectType>(type));
        return types;
    }();
    return offered;
}

EffectPickerModel buildEffectPickerModel(const std::vector<EffectType>& offered, const EffectTextOf& nameOf,
                                         const EffectTextOf& detailOf, const EffectTextOf& searchTextOf,
                                         const juce::KnownPluginList& scanned, const juce::StringArray& blacklist,
                                         const juce::StringArray& favouriteKeys, const juce::String& searchText)
{
    EffectPickerModel model;
    // Used for the built-ins only; the plug-in catalogue is given the search text as typed.
    const auto query = searchText.toLowerCase().trim();
    const auto favouriteGroup = builtInFavouriteGroup();

    auto& builtIn = model.section(EffectPickerModel::builtInSection).groups;
    for (const auto type : offered)
    {
        EffectPickerModel::Entry entry;
        entry.name = pickerTextOfType(nameOf, type);
        entry.label = pickerTextOfType(detailOf, type);
        // Skipped before a group is looked up, so a category without a match gets no empty group.
        if (!builtInMatchesQuery(query, entry.name, entry.label, searchTextOf, type))
            continue;
        entry.type = type;
        entry.favoriteKey1 = favouriteGroup;
        entry.favoriteKey2 = effectIdFromType(static_cast<int>(type));
        entry.favorite = favouriteKeys.contains(PluginSettings::favouriteKey(entry.favoriteKey1, entry.favoriteKey2));
        const auto category = effectCategory(static_cast<int>(type));
        auto group = std::find_if(builtIn.begin(), builtIn.end(),
                                  [&category](const EffectPickerModel::Group& g) { return g.name == category; });
        if (group == builtIn.end())
        {
            builtIn.push_back({});
            // push_back may move the groups and invalidate the iterator, so it is taken anew.
            group = std::prev(builtIn.end());
            group->name = category;
        }
        group->entries.push_back(std::move(entry));
    }
    std::sort(builtIn.begin(), builtIn.end(),
              [](const EffectPickerModel::Group& a, const EffectPickerModel::Group& b)
              {
                  // "EQ" (1) comes before "Reverb" (4), and "Other" (99) comes last. Categories of
                  // equal rank go by name.
                  const int ra = categoryRank(a.name);
                  const int rb = categoryRank(b.name);
                  return ra != rb ? ra < rb : pickerTextLess(a.name, b.name);
              });
    for (auto& group : builtIn)
        std::sort(group.entries.begin(), group.entries.end(), pickerEntryLess);
    // Without a match the section stays empty instead of showing an empty "All".
    if (!builtIn.empty())
    {
        EffectPickerModel::Group all;
        all.name = "All";
        all.mirror = true;
        for (const auto& group : builtIn)
            all.entries.insert(all.entries.end(), group.entries.begin(), group.entries.end());
        std::sort(all.entries.begin(), all.entries.end(), pickerEntryLess);
        // Inserted after the category sort, which would otherwise move it from the front, and
        // after the loop above, which must not read it.
        builtIn.insert(builtIn.begin(), std::move(all));
    }

    auto& plugins = model.section(EffectPickerModel::pluginSection).groups;
    std::vector<EffectPickerModel::Entry> pluginFavourites;
    const auto tree = buildPluginCatalogTree(scanned, blacklist, searchText, favouriteKeys);
    for (const auto& vendor : tree.effects.groups)
    {
        EffectPickerModel::Group group;
        group.name = vendor.name;
        for (const auto& plugin : vendor.entries)
        {
            group.entries.push_back(EffectPickerModel::Entry::fromCatalogueEntry(plugin));
            // Collected here, before the mirror group exists, so each favourite entry is taken
            // once.
            if (group.entries.back().favorite)
                pluginFavourites.push_back(group.entries.back());
        }
        plugins.push_back(std::move(group));
    }
    if (!pluginFavourites.empty())
    {
        // A stable sort keeps plug-ins of equal name in catalogue order.
        std::stable_sort(pluginFavourites.begin(), pluginFavourites.end(), pickerEntryLess);
        EffectPickerModel::Group favourites;
        favourites.name = "Favorites";
        // Copied rather than moved, because pluginFavourites is needed again for the combined
        // section.
        favourites.entries = pluginFavourites;
        favourites.expandedByDefault = true;
        favourites.mirror = true;
        plugins.insert(plugins.begin(), std::move(favourites));
    }

    std::vector<EffectPickerModel::Entry> everyFavourite;
    for (const auto& group : builtIn)
        if (!group.mirror)
            for (const auto& entry : group.entries)
                if (entry.favorite)
                    everyFavourite.push_back(entry);
    // Built-ins go in first, and the stable sort keeps them ahead of plug-ins with an equal name.
    everyFavourite.insert(everyFavourite.end(), pluginFavourites.begin(), pluginFavourites.end());
    std::stable_sort(everyFavourite.begin(), everyFavourite.end(), pickerEntryLess);
    // Without favourites the section is left without a group.
    if (!everyFavourite.empty())
    {
        EffectPickerModel::Group favourites;
        favourites.name = "Favorites";
        favourites.entries = std::move(everyFavourite);
        favourites.flat = true;
        model.section(EffectPickerModel::favoritesSection).groups.push_back(std::move(favourites));
    }
    return model;
}

EffectPickerModel rackEffectPickerModel(PluginSettings& plugins, const juce::String& searchText,
                                        const std::function<bool(EffectType)>& hasFaceplate)
{
    std::vector<EffectType> offered;
    // Without a filter function all types of the menu are offered.
    for (const auto type : offeredPickerEffectTypes())
        if (!hasFaceplate || hasFaceplate(type))
            offered.push_back(type);
    // The menu name is shown as the entry's name and the short label as its detail. The display
    // name is only searched, so an effect can be found by it although the entry does not hold it.
    return buildEffectPickerModel(
        offered, [](EffectType t) { return effectMenuName(static_cast<int>(t)); },
        [](EffectType t) { return effectShortLabel(static_cast<int>(t)); },
        [](EffectType t) { return effectDisplayName(static_cast<int>(t)); }, plugins.knownPlugins(),
        plugins.blacklistCopy(), plugins.favourites(), searchText);
}
} // namespace ovra::ui
