#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ovra::platform
{
// The one JSON writer of the program's stores, and the one reader of what they wrote.
//
// Every string is written under the rule of platform/WritableText.h (only well-formed UTF-8:
// each byte that starts no well-formed sequence becomes U+FFFD), as itself: only the quote, the
// backslash and the control characters are escaped. The framework's writer spells every
// character past ASCII as "\u" escapes, and a half of a surrogate pair as an escape of its own
// ("\udcff") that is no text: a file holding one was refused whole at the next start.

enum class JsonLayout
{
    oneLine,   // {"a": 1, "b": [true, "x"]}, spaced as the framework spells one line
    lines,     // one member or element a line, two spaces a level, "\n" line ends
    linesCrLf, // the same with "\r\n" line ends
};

// The text of a string value, quotes included.
void writeJsonString(juce::OutputStream& out, const juce::String& text);

// The text of a value: objects keep their member order, integers are written without fraction,
// doubles as the framework's writer spells them (always with a "." or an exponent, in the C
// locale whatever the process locale), or as null when not finite; void,
// methods and binary data are written as null, and so is anything nested deeper than
// maxWrittenJsonDepth (a value in memory may refer to itself).
inline constexpr int maxWrittenJsonDepth = 512;
juce::String jsonText(const juce::var& value, JsonLayout layout);

// The value of JSON text a store wrote, or nothing (and the reason, when asked) when it is
// longer than maxBytes, nested deeper than maxNestingDepth, holds an object of more than
// platform::maxJsonObjectMembers members or a number the framework's parser cannot take, or is
// no JSON. An escape of a half of a surrogate pair, as earlier versions wrote one, reads as
// U+FFFD; an escaped pair reads as the character it stands for.
std::optional<juce::var> parseJsonText(const juce::String& text, int maxNestingDepth, std::int64_t maxBytes,
                                       juce::String* reason = nullptr);

// What a reader of a stored list could not take: where it stood ("entry 3", "bindings, entry
// 2") and why.
struct LeftOutJson
{
    juce::String where;
    juce::String reason;
};

// Reads a store's JSON text part by part. When the whole reads, its value; when it does not,
// and it is an object or an array, each member or element is read on its own, to `depth`
// levels of containers, and the ones that cannot be read are left out of the value and named
// in `leftOut`. Nothing when not even the outermost container can be told (no JSON object or
// array at all). What is read whole is exactly what parseJsonText gives.
std::optional<juce::var> parseJsonTextLeavingOut(const juce::String& text, int maxNestingDepth, std::int64_t maxBytes,
                                                 int depth, std::vector<LeftOutJson>& leftOut);

// The names of the left-out parts, for a log line: "entry 3 (a number out of range), ...".
juce::String describeLeftOut(const std::vector<LeftOutJson>& leftOut);
} // namespace ovra::platform
