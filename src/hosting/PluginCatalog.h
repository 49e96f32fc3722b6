#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace ovra
{
// The scanned plug-ins as the plug-in views list them: the rack's add-effect picker, the
// instrument picker, the plug-in browser and the plug-ins settings panel. Stateless functions
// that build plain values on the message thread each time a view asks, for the text of its
// search box.

// One scanned plug-in in one format, or one blacklisted item.
struct KnownPluginEntry
{
    juce::String name;
    juce::String vendor;
    juce::String format;
    juce::String category;
    juce::String fileOrIdentifier;
    bool isInstrument = false;
    // createIdentifierString of the description; empty for a blacklisted item.
    juce::String identifier;
};

KnownPluginEntry knownPluginEntryOf(const juce::PluginDescription& description);

// The scanned plug-ins that are not blacklisted, and one entry per blacklist text; both filtered
// by the search text and sorted by name.
struct CollectedPlugins
{
    std::vector<KnownPluginEntry> known;
    std::vector<KnownPluginEntry> blacklisted;
};

// One plug-in of one vendor in every format it was scanned in (at most one variant per format
// name, ignoring case).
struct CatalogueEntry
{
    juce::String name;   // as written by the first variant placed
    juce::String vendor; // the name of its vendor group
    bool isInstrument = false;
    bool isFavourite = false;
    std::vector<KnownPluginEntry> variants;
};

struct VendorGroup
{
    // The vendor trimmed of blanks, or "Unknown" for none; as written by the first entry placed.
    juce::String name;
    std::vector<CatalogueEntry> entries;
};

struct CatalogueHalf
{
    juce::String label;
    std::vector<VendorGroup> groups;
};

struct PluginCatalogTree
{
    CatalogueHalf effects{"Effects", {}};
    CatalogueHalf instruments{"Instruments", {}};
    // Copies of the favourite entries of both halves (effects first), by name.
    std::vector<CatalogueEntry> favourites;
};

// The name of the vendor group a plug-in of that vendor belongs to: the vendor trimmed of blanks,
// "Unknown" when nothing is left. With the plug-in's name it makes the plug-in's favourite key.
juce::String vendorGroupNameOf(const juce::String& vendor);

// The filter of every list: an empty query lets all pass, else the lower-cased name, vendor or
// format contains it. The query comes lower-cased and trimmed.
bool matchesPluginFilter(const KnownPluginEntry& entry, const juce::String& query);

// The orders, each ascending and ignoring case (compareIgnoreCase, not number-aware).
bool knownPluginEntryLess(const KnownPluginEntry& a, const KnownPluginEntry& b);
bool vendorGroupLess(const VendorGroup& a, const VendorGroup& b);
// "VST3" 0, "AudioUnit" or "AU" 1, any other 2; ignoring case.
int pluginFormatRank(const juce::String& formatName);
// By format rank, then by format name.
bool pluginVariantLess(const KnownPluginEntry& a, const KnownPluginEntry& b);
bool catalogueEntryLess(const CatalogueEntry& a, const CatalogueEntry& b);

CollectedPlugins collectKnownPlugins(const juce::KnownPluginList& scanned, const juce::StringArray& blacklist,
                                     const juce::String& searchText);

// The non-blacklisted plug-ins that match, split into effects and instruments (an Audio Unit
// generator counts as one), grouped by vendor, one entry per name with its formats as variants,
// favourites marked and copied (only when favourite keys are given).
PluginCatalogTree buildPluginCatalogTree(const juce::KnownPluginList& scanned, const juce::StringArray& blacklist,
                                         const juce::String& searchText, const juce::StringArray& favouriteKeys);

// Places one entry in the half: into the group of that name and the entry of its name (both
// ignoring case, made when missing), as a new variant unless the entry has its format already.
void addToVendorGroup(CatalogueHalf& half, const juce::String& groupName, const KnownPluginEntry& entry);
} // namespace ovra
