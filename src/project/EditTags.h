#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::project
{
// One step of a pad's edit list, as its sample id's trailing tag carries it.
enum class EditKind : int
{
    normalize = 0,  // "#norm"
    reverse = 1,    // "#rev"
    inputGain = 2,  // "#ig" and its value
    noMakeup = 3,   // "#nomk"
    timeStretch = 4, // "#ts:" and its parameters
    truncate = 5,   // "#trunc:" and two bounds joined by "-"
    trim = 6,       // "#trim:" and two bounds joined by "-"
    chop = 7,       // "#chop" and its parameters
    resample = 8,   // "#rs" and its value
};

struct EditStep
{
    EditKind kind = EditKind::normalize;
    juce::String tag; // the whole tag text, "#" included

    // Two steps are equal when their tag texts are.
    bool operator==(const EditStep& other) const { return tag == other.tag; }
    bool isStructural() const { return static_cast<int>(kind) >= static_cast<int>(EditKind::timeStretch); }
};

using EditList = std::vector<EditStep>;

struct ParsedSampleId
{
    juce::String base; // the id without its trailing edit tags
    EditList edits;
};

// Splits a sample id into its base text and the edit list of its trailing tags. Text that is
// not a well-formed tag ends the list (it stays in the base).
ParsedSampleId parseEditTags(const juce::String& sampleId);

// The key followed by the tag texts of the list's steps.
juce::String withEditTags(const juce::String& key, const EditList& edits);

// The steps up to and including the last time-stretch step; without one, up to and including
// the last step of kind truncate or above; without either, no steps.
EditList tagsThroughLastStretch(const EditList& edits);

// True when `prefix` is the start of `list` (equal tags, position by position).
bool isEditPrefix(const EditList& prefix, const EditList& list);
} // namespace ovra::project
