#pragma once

#include "effects/EffectType.h"
#include "ui/effects/EffectPickerModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace ovra
{
class PluginSettings;
} // namespace ovra

namespace ovra::ui
{
// The model the rack's add-effect picker shows for one search text: the built-in effects by
// category (after an "All" group), the scanned effect plug-ins by vendor (after their
// favourites), and every favourite of both kinds. Rebuilt in full on each call; no cache.

// The category a built-in type is listed under; "Other" outside 1..28 (and for the hosted
// plug-in).
juce::String effectCategory(int effectType);
// The order of the categories: Dynamics, EQ, Modulation, Delay / Time, Reverb, Character,
// Utility, then any other (99).
int categoryRank(const juce::String& category);
// By name ignoring case.
bool pickerEntryLess(const EffectPickerModel::Entry& a, const EffectPickerModel::Entry& b);

// The first part of a built-in effect's favourite key: U+001E, then "ovra-builtin" (no vendor
// can be written that way, since keys keep everything but blanks).
juce::String builtInFavouriteGroup();

// The built-in types the picker offers: the menus' 26, in their order.
const std::vector<EffectType>& offeredPickerEffectTypes();

using EffectTextOf = std::function<juce::String(EffectType)>;

// The picker's model from the offered types (each function may be empty), the scan, its
// blacklist, the favourite keys and the search text.
EffectPickerModel buildEffectPickerModel(const std::vector<EffectType>& offered, const EffectTextOf& nameOf,
                                         const EffectTextOf& detailOf, const EffectTextOf& searchTextOf,
                                         const juce::KnownPluginList& scanned, const juce::StringArray& blacklist,
                                         const juce::StringArray& favouriteKeys, const juce::String& searchText);

// The rack's model callback: the offered types that `hasFaceplate` keeps (all when it is empty),
// named by their menu names, labelled by their short labels and also found by their display
// names, with the plug-in settings' lists.
EffectPickerModel rackEffectPickerModel(PluginSettings& plugins, const juce::String& searchText,
                                        const std::function<bool(EffectType)>& hasFaceplate = {});
} // namespace ovra::ui
