#pragma once

#include "library/LibraryStore.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace ovra::library
{
// How alike two analysed sounds are, between 0 and 1, for "match" lists: a weighted mean of the
// key, tempo, brightness (centroid) and energy terms that both sides have, with a small bonus
// for sounds imported from the same folder.

// The analysis of one row that the score reads.
struct MatchFeatures
{
    std::optional<double> bpm;
    std::optional<int> keyPc;
    std::optional<int> keyMode; // 1 minor, anything else major
    std::optional<int> tonal;
    std::optional<double> keyConfidence;
    std::optional<double> centroid;
    std::optional<double> energy;
    juce::String sampleClass;
    juce::String tagGroup; // the imported folder's name: the first non-empty part of the tags
};

struct MatchOptions
{
    int preset = 2;            // 0 drums (timbre), 1 tonal (key and tempo), 2 anything
    bool strictKey = false;    // only the identical key agrees
    bool includeLoops = false; // read by the candidate query, not by the score
};

MatchFeatures makeMatchFeatures(const LibraryStore::Record& record);

double matchScore(const MatchFeatures& seed, const MatchFeatures& candidate, const MatchOptions& options);
} // namespace ovra::library
