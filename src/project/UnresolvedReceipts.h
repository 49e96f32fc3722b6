#pragma once

#include "project/ProjectBundle.h"

#include <map>
#include <set>

namespace ovra::project
{
// Records of missing audio that a sample store receipt stands for, kept from one read to the
// next so the next capture writes them again instead of dropping the pads. Held by the
// document through a shared pointer to an immutable object.
struct UnresolvedReceipts
{
    // Pad key (per-pad key + the tags of the pad's layers) -> the pad record.
    std::map<juce::String, PadAudioEntry> pads;
    // Base key (per-pad key + the tags of the base's layers) -> the base record.
    std::map<juce::String, PadAudioBase> bases;

    // Every pad record's receipt hash, then every base record's.
    std::set<juce::String> receiptHashes() const;
};
} // namespace ovra::project
