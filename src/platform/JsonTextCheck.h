#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::platform
{
// What makes JSON text unsafe for the framework's parser before it reads a byte of it: objects
// and arrays nested deeper than a limit (its reader recurses once per level), an integer whose
// digits exceed the 64-bit range, an exponent of more than four digits (its number reader
// overflows an int on either), or a minus sign that no digit follows (its reader takes the next
// character for a digit and sums what comes after it, quotes or not), or a "\u" escape of half
// a surrogate pair without its other half (the reader writes the half as a character of its
// own, which is not UTF-8 text). Brackets and digits inside strings do not count; the reader
// takes strings in single quotes too.
//
// An object of more than maxJsonObjectMembers members is refused as well: the reader adds each
// member after a search through those before it, so its time grows with the square of their
// number (80,000 members take seconds, 300,000 half a minute). So is a text of more than
// maxJsonDistinctNames distinct member names in all its objects: the reader makes each name an
// identifier of the framework's pool, a sorted array that moves every name after a new one
// (130,000 names took 7.5 s, growing with the square of their number). Names are told apart as
// they are spelled, escapes and all. And so is a text whose objects, each within the limit of
// members, would make the reader search more than maxJsonMemberSearches members in all: a
// thousand objects of 4,000 members each (33 MB) took 8.4 s.
enum class JsonTextProblem
{
    none,
    nestedTooDeep,
    numberOutOfRange,
    unpairedSurrogate,
    tooManyMembers,
    tooManyNames,
    costlyMembers,
};

// The most members one object of a JSON text may have. Every object of our JSON files has a
// fixed set of members, and the largest, a node's properties in the project state, holds some of
// the few hundred names the project tree has; sixteen times that leaves room for the names of
// later versions and still reads in milliseconds.
inline constexpr int maxJsonObjectMembers = 4096;

// The most distinct member names a JSON text may have: a project's state has the few hundred
// names of its tree, a controller map a few dozen.
inline constexpr int maxJsonDistinctNames = 16384;

// The most members the reader may search through, adding each member after those before it in
// its object: an object of m members costs m (m - 1) / 2. A project's state costs a few million
// (its pads and its settings have a few hundred members each, its events a handful); this is a
// few tenths of a second of the reader's time.
inline constexpr std::int64_t maxJsonMemberSearches = std::int64_t{1} << 27;

JsonTextProblem checkJsonText(const juce::String& text, int maxNestingDepth);
} // namespace ovra::platform
