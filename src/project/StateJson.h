#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra::project
{
// The one JSON form of the project's state tree, and the canonical writer behind every JSON
// text of the project format: equal values always give equal bytes.
//
// A node is an object {"type", "props", "children"} in that order; binary property values
// travel as {"$b64": base64}. Integers are written without fraction, doubles always with a
// ".", an exponent or as null when not finite, so a reader can tell the two apart.
//
// All functions are free, keep no state and run on any thread.

// The deepest nesting read or written: JSON text deeper than this is refused, and a state
// tree read from a value goes no deeper than this many node levels.
inline constexpr int maxJsonNestingDepth = 512;

juce::var treeToVar(const juce::ValueTree& tree);

// An invalid tree when the value is not a readable node. Children that cannot be read are
// dropped with their subtree; properties with an empty name are skipped. A value nested
// deeper than maxJsonNestingDepth node levels is refused as a whole (invalid tree, and the
// reason in `error` when given).
juce::ValueTree treeFromVar(const juce::var& value);
juce::ValueTree treeFromVar(const juce::var& value, juce::String* error);

juce::var propertyToVar(const juce::MemoryBlock& block);
bool isBinaryWrapper(const juce::var& value);

juce::String toCanonicalJson(const juce::var& value, bool indented);
void writeCanonicalJson(juce::OutputStream& out, const juce::var& value, bool indented, int depth);
void writeJsonNumber(juce::OutputStream& out, double value);
void writeJsonString(juce::OutputStream& out, const juce::String& text);

// Parses JSON text with the framework's parser after checking that its objects and arrays
// nest no deeper than maxJsonNestingDepth, that no object has more than
// platform::maxJsonObjectMembers members and that no integer exceeds the 64-bit range. On failure
// `out` is void and the result says why.
juce::Result parseJsonText(const juce::String& text, juce::var& out);

// Parse and read a state tree in one step; on failure an invalid tree and the reason.
juce::ValueTree stateTreeFromJson(const juce::String& text, juce::String* error);
// The same from raw bytes (a file entry), refusing bytes that are not valid UTF-8 or hold NUL.
juce::ValueTree stateTreeFromJsonBytes(const void* data, size_t size, juce::String* error);
} // namespace ovra::project
