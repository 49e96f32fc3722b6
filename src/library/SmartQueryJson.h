#pragma once

#include "library/MatchScore.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace ovra::library
{
// A smart collection's stored search (column query_json): a filter (search text, tempo, key and
// duration ranges, favourites, sort order) or a match (the sounds most like a seed sample).
struct SmartQuery
{
    int kind = 0; // 0 filter, 1 match
    juce::String search;
    std::optional<double> bpmMin;
    std::optional<double> bpmMax;
    std::optional<int> keyPc;
    std::optional<int> keyMode;
    std::optional<double> durMin; // seconds
    std::optional<double> durMax;
    bool fav = false;
    int sortField = 0; // the library query's sort field codes, 0..4
    bool sortDesc = false;
    int64_t seedId = -1;
    MatchOptions match;
    std::optional<int64_t> seedHash; // written as decimal text so that all 64 bits survive

    bool operator==(const SmartQuery& other) const;
};

// The longest text and the deepest nesting the reader accepts; anything beyond is refused
// before it is parsed. The longest search text written: each of its bytes takes at most six in
// the JSON text, so that every text the writer makes is one the reader takes.
inline constexpr int kMaxSmartQueryJsonBytes = 1024 * 1024;
inline constexpr int kMaxSmartQueryJsonDepth = 16;
inline constexpr int kMaxSmartQuerySearchBytes = 128 * 1024;

// One line of JSON: "v", "kind", then the keys of the query's kind in a fixed order. Texts are
// written as the stores write them (platform/WritableJson.h); a search text longer than
// kMaxSmartQuerySearchBytes is written up to the last whole character that fits.
juce::String writeSmartQueryJson(const SmartQuery& query);

// Nothing when the text is not a stored query this version reads: not an object, "v" not 1,
// "kind" neither "filter" nor "match", a sort field or preset out of range, a number that is
// not finite or does not fit its field, a seed hash that is not a decimal 64-bit integer, or
// text over the size or nesting limits.
std::optional<SmartQuery> readSmartQueryJson(const juce::String& text);
} // namespace ovra::library
