#pragma once

#include "platform/WritableJson.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace ovra
{
// The JSON files kept for the user beside the settings file (controller maps, the connect
// acknowledgements): written in the multi-line layout (two-space indent, CR LF line ends, no
// line end after the last bracket, UTF-8 with only quotes, backslashes and control characters
// escaped: platform/WritableJson.h), read with limits on size and nesting, and replaced
// atomically.
namespace userjson
{
inline constexpr int64_t maxFileBytes = 16 * 1024 * 1024;
inline constexpr int maxNesting = 32;

// The text of an object, array, string, integer or boolean value (objects keep their member
// order). Other numbers are written as integers, truncated toward zero.
juce::String write(const juce::var& value);

// The value of the text, or nothing (logged under the area) when it is longer than
// maxFileBytes, nested deeper than maxNesting, holds an object of more members than
// platform::maxJsonObjectMembers or a number the parser cannot take, or is not JSON. An escape
// of half a character, as earlier versions wrote, reads as U+FFFD.
std::optional<juce::var> parse(const juce::String& text, const char* area);

// The same for a file that is a list (an array, or an object of arrays): a member or element
// that cannot be read is left out, to `depth` levels of containers, named in `leftOut` and
// logged under the area (platform::parseJsonTextLeavingOut).
std::optional<juce::var> parseLeavingOut(const juce::String& text, const char* area, int depth,
                                         std::vector<platform::LeftOutJson>& leftOut);

// The text of the file, or nothing (logged) when it is missing, a folder, larger than
// maxFileBytes or not UTF-8 text.
std::optional<juce::String> readFile(const juce::File& file, const char* area);

// Replaces the file's content atomically, creating its folder. A file that is there but that
// isReadable refuses is moved aside first as "<name>.unreadable" (and logged), so that a
// damaged file is never lost to the save. False (logged) when the folder or the write fails,
// the previous file then staying as it was, or when what was written does not read back
// (isReadable refuses it).
bool replaceFile(const juce::File& file, const juce::String& text, const char* area,
                 const std::function<bool(const juce::String&)>& isReadable);
} // namespace userjson
} // namespace ovra
