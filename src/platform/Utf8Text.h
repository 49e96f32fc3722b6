#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace ovra::platform
{
// The one door from outside bytes to text. Every text that comes from outside the process (a
// file, a chunk of a sound file, another process, the command line, the environment) becomes
// a juce::String here and nowhere else: the framework's text functions (tokenising, splitting
// lines, its XML and JSON parsers) assume valid UTF-8 and read past the end of anything else.

// The text of the bytes, or nothing when they are not UTF-8 text: a zero byte, an invalid,
// overlong or cut sequence, a surrogate half, or more than a string can hold.
std::optional<juce::String> utf8TextFromBytes(const void* data, size_t size);

// Whether the bytes are UTF-8 text as utf8TextFromBytes takes it, without making the string.
bool isUtf8Text(const void* data, size_t size);

// The same for a string the framework made from outside bytes without checking them (the
// command line it hands the program, a message it passed on): nothing when its bytes are not
// valid UTF-8.
std::optional<juce::String> checkedText(const juce::String& unchecked);

// The same text when its bytes are well-formed UTF-8; otherwise its bytes with each one that
// starts no well-formed sequence replaced by U+FFFD. For a label or name shown of text the
// framework took in unchecked (a file name, a path, a name a plug-in or a device gave).
juce::String wellFormedText(const juce::String& unchecked);

// The same for bytes that never were a string (a name or a path as the system gives it): the
// text of the bytes with each byte that starts no well-formed sequence (and each zero byte)
// shown as U+FFFD.
juce::String wellFormedTextOfBytes(const void* data, size_t size);

// A file's text, or nothing when it cannot be read or is not UTF-8 text.
std::optional<juce::String> utf8TextOfFile(const juce::File& file);
} // namespace ovra::platform
