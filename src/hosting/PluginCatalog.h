#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace ovra
{
// The catalogue entry of one plug-in description, as the plug-in lists show it.
struct PluginRow
{
    juce::String name;
    juce::String manufacturerName;
    juce::String pluginFormatName;
    juce::String category;
    juce::String fileOrIdentifier;
    bool isInstrument = false;
    juce::String identifierString;
};

PluginRow pluginRowOf(const juce::PluginDescription& description);

// The known plug-ins that are not blacklisted, and one row per blacklist entry (with the known
// description's fields when there is one, else a name made from the entry), both filtered
// (lower-cased, trimmed filter against name, maker and format) and sorted by name ignoring case.
std::pair<std::vector<PluginRow>, std::vector<PluginRow>>
collectKnownPlugins(const juce::KnownPluginList& known, const juce::StringArray& blacklist,
                    const juce::String& filter);

// The plug-ins grouped for the browser: Effects and Instruments by vendor, one entry per name
// with one row per format (VST3 first), and the favourites.
struct PluginCatalogTree
{
    struct Entry
    {
        juce::String name;
        juce::String vendor;
        bool isInstrument = false;
        bool isFavourite = false;
        std::vector<PluginRow> rows;
    };
    struct VendorGroup
    {
        juce::String vendor;
        std::vector<Entry> entries;
    };

    juce::String effectsName{"Effects"};
    std::vector<VendorGroup> effects;
    juce::String instrumentsName{"Instruments"};
    std::vector<VendorGroup> instruments;
    std::vector<Entry> favourites;
};

// The rank of a format in an entry's rows: "VST3" 0, "AudioUnit" or "AU" 1, any other 2.
int pluginFormatRank(const juce::String& formatName);

PluginCatalogTree buildPluginCatalogTree(const juce::KnownPluginList& known,
                                         const juce::StringArray& blacklist, const juce::String& filter,
                                         const juce::StringArray& favouriteKeys);
} // namespace ovra
