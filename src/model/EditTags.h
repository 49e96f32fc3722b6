#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// The tags that a derived sample's id carries after its source's id, one per edit step, oldest
// first ("#norm", "#ts:1500-c", ...): their grammar, the parser and the writer. The project file,
// the disk images and the pad edits all read and write sample ids through these functions only.
namespace ovra
{
struct EditStep
{
    // Numbered in this order; the names are those under which the project file stores steps.
    enum class Kind : int
    {
        norm = 0,  // "#norm"
        rev = 1,   // "#rev"
        ig = 2,    // "#ig" then db
        nomk = 3,  // "#nomk", a marker written right after an input-gain step
        ts = 4,    // "#ts:" then permille, "-v" or "-c", optionally "-c" cycleMs, optionally "-m"
        trunc = 5, // "#trunc:" then s "-" e
        trim = 6,  // "#trim:" then s "-" e
        chop = 7,  // "#chop" then i ":" s "-" e
        rs = 8,    // "#rs", or "#rs" then gen
    };

    Kind kind = Kind::norm;
    int32_t db = 0;                   // ig: input gain in dB
    int32_t permille = 1000;          // ts: new length in tenths of a percent of the source
    bool algo = false;                // ts: true for the vintage method ("v"), false for clean ("c")
    std::optional<int32_t> cycleMs{}; // ts: piece length of the vintage method
    bool mono = false;                // ts: piece length from the sound's pitch
    int32_t i = 1;                    // chop: its number, from 1
    int32_t s = 0;                    // trunc, trim, chop: first sample
    int32_t e = 0;                    // trunc, trim, chop: end sample
    int32_t gen = 0;                  // rs: 0 for the first resample, then 2, 3, ...

    // Two steps are equal when they write the same tag: only the fields of the kind count.
    friend bool operator==(const EditStep& a, const EditStep& b) noexcept;
};

struct EditTags
{
    juce::String baseName;       // the text before the first recognised tag
    std::vector<EditStep> steps; // oldest (leftmost) first
};

struct TagRange
{
    int32_t first = 0;
    int32_t second = 0;
    bool valid = false;
};

// Two runs of decimal digits joined by the first "-"; invalid when either is empty, holds
// anything but digits or does not fit a 32-bit int.
TagRange parseTagRange(const juce::String& operand);

// Reads the tags from the right and stops at the first text that is not a well-formed tag,
// which stays in the base name with everything to its left. Never fails.
EditTags parseEditTags(const juce::String& text);

// The tag of one step. Negative values are written with "-", which the parser does not read.
juce::String editStepTag(const EditStep& step);

// The base name followed by the tag of every step in order.
juce::String withEditTags(const juce::String& baseName, const std::vector<EditStep>& steps);

// The steps up to and including the last time-stretch step; without one, up to and including
// the last truncate, trim, chop or resample step; without either, none.
std::vector<EditStep> stepsThroughLastStretch(const std::vector<EditStep>& steps);

// The base name with the tags of stepsThroughLastStretch: the id of the sample on which an
// input gain is applied.
juce::String tagsThroughLastStretch(const EditTags& tags);

// The base name with the tags before the unbroken run of stretch steps that ends with the last
// one (the id a new stretch starts from, so that stretches never stack); without a stretch
// step, the base name with all tags.
juce::String editsThroughLastStretch(const EditTags& tags);

// The id of the next resample: a trailing resample step advances its gen (0 becomes 2, n
// becomes n + 1); otherwise "#rs" is appended.
juce::String withResampleTag(const EditTags& tags);
} // namespace ovra
