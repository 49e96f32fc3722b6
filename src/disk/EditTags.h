#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// The tags that a derived sample's id carries after its source's id, one per edit step, oldest
// first ("#norm", "#ts:1500-c", ...): their grammar, parser and writer.
namespace ovra::disk
{
struct EditStep
{
    // Numbered in this order; the names are those under which steps are stored.
    enum class Kind
    {
        norm,
        rev,
        ig,
        nomk,
        ts,
        trunc,
        trim,
        chop,
        rs
    };

    Kind kind = Kind::norm;
    int32_t db = 0;                 // ig: input gain in dB
    int32_t permille = 1000;        // ts: new length in tenths of a percent of the source
    char algo = 'c';                // ts: 'v' vintage or 'c' clean
    std::optional<int32_t> cycleMs; // ts: piece length of the vintage method
    bool mono = false;              // ts: piece length from the sound's pitch
    int32_t s = 0;                  // trunc, trim, chop: first sample
    int32_t e = 0;                  // trunc, trim, chop: end sample
    int32_t i = 0;                  // chop: its number
    int32_t gen = 0;                // rs: 0 for the first resample, then 2, 3, ...

    bool operator==(const EditStep&) const = default;
};

struct EditTags
{
    juce::String baseName;
    std::vector<EditStep> steps; // oldest (leftmost) first
};

struct TagRange
{
    int32_t first = 0;
    int32_t second = 0;
    bool valid = false;
};

// Two decimal numbers joined by "-"; invalid when either is empty, holds a non-digit or does
// not fit a 32-bit int.
TagRange parseTagRange(const juce::String& operand);

// Reads the tags from the right and stops at the first text that is not a tag. Never fails.
EditTags parseEditTags(const juce::String& text);

juce::String editStepTag(const EditStep& step);
juce::String withEditTags(const juce::String& baseName, const std::vector<EditStep>& steps);
juce::String tagsThroughLastStretch(const EditTags& tags);
juce::String editsThroughLastStretch(const EditTags& tags);
juce::String withResampleTag(const EditTags& tags);
} // namespace ovra::disk
